#include "app/open_file_dialog.h"

#include <QApplication>

namespace qsplot {

OpenFileDialog::OpenFileDialog()
{
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::AnyFile);
}

void OpenFileDialog::done(int result)
{
    // Enter on a typed name closes the dialog while the name completer's popup is still up;
    // hidden with the dialog, the popup would stay open to Qt and swallow the next click on
    // the main window.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->hide();
    QFileDialog::done(result);
}

}  // namespace qsplot
