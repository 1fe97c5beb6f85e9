#include "app/qt_user_dialogs.h"

#include <QMessageBox>

namespace qsplot {

namespace {

// Without a parent the box is centred on the screen; it is modal for the whole application.
void ShowBox(QMessageBox::Icon icon, const QString& title, const QString& text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok);
    box.exec();
}

}  // namespace

QtUserDialogs::QtUserDialogs(QString title) : title_(std::move(title)) {}

void QtUserDialogs::ShowMessage(const QString& text) { ShowBox(QMessageBox::NoIcon, title_, text); }

void QtUserDialogs::ShowError(const QString& text) { ShowBox(QMessageBox::Critical, title_, text); }

std::optional<QString> QtUserDialogs::ChooseOpenFile(const QString& folder, const QString& fileName)
{
    if (!fileDialog_) {
        fileDialog_ = std::make_unique<QFileDialog>(owner_.data());
        fileDialog_->setAcceptMode(QFileDialog::AcceptOpen);
        fileDialog_->setFileMode(QFileDialog::AnyFile);  // a file that does not exist may be named
    }
    fileDialog_->setDirectory(folder);
    fileDialog_->selectFile(fileName);
    if (fileDialog_->exec() != QDialog::Accepted || fileDialog_->selectedFiles().isEmpty()) return std::nullopt;
    return fileDialog_->selectedFiles().first();
}

}  // namespace qsplot
