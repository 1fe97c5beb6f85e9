#pragma once

namespace qsplot {

// The window keeps nothing between runs. Qt's widgets would: the file dialog keeps its history,
// its last folder and its layout in the user's Qt settings file, and shows them at the next
// run. Called once, before any dialog exists, this leaves every per-user settings file of the
// process unread and unwritten.
void KeepNoSavedSettings();

}  // namespace qsplot
