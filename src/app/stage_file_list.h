#pragma once

#include <QMimeData>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace qsplot {

// Stage files given to the window all at once, on its command line or in a drop: one to four,
// in stage order, and nothing else. Paths are the bytes the system names the files by, whatever
// their encoding (a name made on another system need not be UTF-8).

// The message that refuses `given` when it is more than that or holds an option, naming what
// was given; nothing when the window can take them.
std::optional<QString> RefusalOfStageFiles(const std::vector<std::string>& given);

// The paths of the files a drag carries, when it carries files and they are all local.
std::optional<std::vector<std::string>> LocalFilesOf(const QMimeData& data);

// The full path the window shows for a file given as `path`, relative to the working
// directory or not, as the file dialog would give it: in its folder as the system finds it
// (links and ".." resolved), or as given where that folder does not exist. An empty path
// stays empty.
std::string FullStagePath(const std::string& path);

}  // namespace qsplot
