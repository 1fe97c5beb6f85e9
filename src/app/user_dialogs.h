#pragma once

#include <QString>

#include <optional>

namespace qsplot {

// The modal boxes and the open-file dialog of the window, behind one seam so that tests can
// answer them without a modal loop.
class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    // The plain box of the program's own messages: the text, one "OK", no icon.
    virtual void ShowMessage(const QString& text) = 0;
    // The box of errors that end a handler, with the error icon.
    virtual void ShowError(const QString& text) = 0;
    // The open-file dialog, started in `folder` with `fileName` filled in; the chosen file's
    // full path, or nothing when the user cancelled.
    virtual std::optional<QString> ChooseOpenFile(const QString& folder, const QString& fileName) = 0;
};

}  // namespace qsplot
