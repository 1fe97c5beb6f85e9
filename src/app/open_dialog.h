#pragma once

#include "app/user_dialogs.h"

#include <QString>

#include <optional>

namespace qsplot {

// The window's one open-file dialog: it starts in the folder it was given, and after every
// confirmed choice at the file chosen last (its folder, its name filled in).
class OpenDialog {
public:
    explicit OpenDialog(UserDialogs& dialogs) : dialogs_(&dialogs) {}

    void SetInitialFolder(const QString& folder) { initialFolder_ = folder; }

    // The chosen file's full path, or nothing when the user cancelled.
    std::optional<QString> Execute();
    // The next opening starts at `file` (a full path), as after it was chosen here.
    void Remember(const QString& file) { fileName_ = file; }

private:
    UserDialogs* dialogs_;
    QString initialFolder_;
    QString fileName_;
};

}  // namespace qsplot
