// qsplot: the window.

#include "app/application_title.h"
#include "app/qt_user_dialogs.h"
#include "app/tform1.h"
#include "output/pending_name.h"

#include <QApplication>

int main(int argc, char** argv)
{
    qsplot::GuardOutputAgainstSignals();
    QApplication application(argc, argv);
    qsplot::QtUserDialogs dialogs(qsplot::ApplicationTitle(QCoreApplication::applicationFilePath()));
    qsplot::TForm1 Form1(dialogs);
    dialogs.SetOwner(&Form1);
    Form1.show();
    return application.exec();
}
