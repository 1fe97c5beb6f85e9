// qsplot [FILE.efc ...]: the window, drawing the one to four stage files it is given.

#include "app/application_title.h"
#include "app/no_saved_settings.h"
#include "app/qt_user_dialogs.h"
#include "app/tform1.h"
#include "output/pending_name.h"

#include <QApplication>

int main(int argc, char** argv)
{
    qsplot::GuardOutputAgainstSignals();
    QApplication application(argc, argv);
    qsplot::KeepNoSavedSettings();
    qsplot::QtUserDialogs dialogs(qsplot::ApplicationTitle(QCoreApplication::applicationFilePath()));
    qsplot::TForm1 Form1(dialogs);
    dialogs.SetOwner(&Form1);
    Form1.show();
    // The window first opens as it always does; then it takes the files it was started with.
    QMetaObject::invokeMethod(
        &Form1, [&Form1, files = std::vector<std::string>(argv + 1, argv + argc)] { Form1.OpenFromCommandLine(files); },
        Qt::QueuedConnection);
    return application.exec();
}
