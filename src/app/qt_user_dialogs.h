#pragma once

#include "app/open_file_dialog.h"
#include "app/user_dialogs.h"

#include <QPointer>

#include <memory>

namespace qsplot {

// The dialogs as the user sees them: message boxes centred on the screen, titled with the
// application title and showing the arrow cursor, and one open-file dialog kept for the whole
// run. The dialog belongs to this object alone (it has no Qt parent, only a window it stands
// over), so the window and this object may be destroyed in either order.
class QtUserDialogs final : public UserDialogs {
public:
    explicit QtUserDialogs(QString title);

    // The window the file dialog is modal over.
    void SetOwner(QWidget* owner) { owner_ = owner; }

    void ShowMessage(const QString& text) override;
    void ShowError(const QString& text) override;
    std::optional<QString> ChooseOpenFile(const QString& folder, const QString& fileName) override;

private:
    OpenFileDialog& FileDialog();

    QString title_;
    QPointer<QWidget> owner_;
    std::unique_ptr<OpenFileDialog> fileDialog_;
};

}  // namespace qsplot
