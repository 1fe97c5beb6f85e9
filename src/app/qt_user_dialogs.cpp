#include "app/qt_user_dialogs.h"

#include "app/centred_message_box.h"
#include "app/cursor_override.h"

#include <QWindow>

namespace qsplot {

namespace {

// Modal for the whole application; the arrow even while a drawing holds the busy cursor.
void ShowBox(QMessageBox::Icon icon, const QString& title, const QString& text)
{
    const CursorOverride arrow(Qt::ArrowCursor);
    CentredMessageBox box(icon, title, text);
    box.exec();
}

}  // namespace

QtUserDialogs::QtUserDialogs(QString title) : title_(std::move(title)) {}

void QtUserDialogs::ShowMessage(const QString& text) { ShowBox(QMessageBox::NoIcon, title_, text); }

void QtUserDialogs::ShowError(const QString& text) { ShowBox(QMessageBox::Critical, title_, text); }

OpenFileDialog& QtUserDialogs::FileDialog()
{
    if (!fileDialog_) fileDialog_ = std::make_unique<OpenFileDialog>();
    if (owner_ && owner_->windowHandle()) {
        fileDialog_->winId();  // the dialog's window, to stand over the owner's
        fileDialog_->windowHandle()->setTransientParent(owner_->windowHandle());
    }
    return *fileDialog_;
}

std::optional<QString> QtUserDialogs::ChooseOpenFile(const QString& folder, const QString& fileName)
{
    OpenFileDialog& dialog = FileDialog();
    dialog.setDirectory(folder);
    dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}

}  // namespace qsplot
