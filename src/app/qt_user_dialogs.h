#pragma once

#include "app/user_dialogs.h"

#include <QFileDialog>
#include <QPointer>

#include <memory>

namespace qsplot {

// The dialogs as the user sees them: message boxes centred on the screen and titled with the
// application title, and one open-file dialog kept for the whole run.
class QtUserDialogs final : public UserDialogs {
public:
    explicit QtUserDialogs(QString title);

    // The window the file dialog is modal over.
    void SetOwner(QWidget* owner) { owner_ = owner; }

    void ShowMessage(const QString& text) override;
    void ShowError(const QString& text) override;
    std::optional<QString> ChooseOpenFile(const QString& folder, const QString& fileName) override;

private:
    QString title_;
    QPointer<QWidget> owner_;
    std::unique_ptr<QFileDialog> fileDialog_;
};

}  // namespace qsplot
