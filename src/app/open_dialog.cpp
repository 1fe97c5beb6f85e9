/*
 * Asks for a file and keeps the last confirmed choice; a cancel leaves it unchanged, so the next
 * opening starts in the same place.
 */
#include "app/open_dialog.h"

#include <QFileInfo>

namespace qsplot {

std::optional<QString> OpenDialog::Execute()
{
    const QString folder = fileName_.isEmpty() ? initialFolder_ : QFileInfo(fileName_).absolutePath();
    auto chosen = dialogs_->ChooseOpenFile(folder, fileName_.isEmpty() ? QString() : QFileInfo(fileName_).fileName());
    if (chosen) fileName_ = *chosen;
    return chosen;
}

}  // namespace qsplot
