/*
 * Turns files given on the command line or in a drop into the paths the window works with: a list
 * is checked for its count and for options, a drag's URLs are decoded, and a path is made
 * absolute. Paths stay byte strings; QString serves for the message and the URLs.
 */
#include "app/stage_file_list.h"

#include "core/file_path.h"
#include "core/stage_limits.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace qsplot {

namespace {

const QString RefusalText = "qsplot が開けるのは 1 から %1 個の係数ファイルだけです: %2";

std::string CurrentFolder()
{
    // Given a null buffer, getcwd allocates the result itself, so it must be freed.
    const std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
    return folder ? std::string(folder.get()) : std::string(".");
}

// The folder `path` names, with every link and ".." resolved; nothing where there is none.
std::optional<std::string> RealFolder(const std::string& path)
{
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real) return std::nullopt;
    return std::string(real.get());
}

}  // namespace

std::optional<QString> RefusalOfStageFiles(const std::vector<std::string>& given)
{
    // A leading '-' counts as an option even in a file's name: "-a.efc" is refused, "./-a.efc" is
    // not.
    const bool option = std::ranges::any_of(given, [](const std::string& word) { return word.starts_with('-'); });
    // An empty list is not refused; the caller tests for it.
    if (given.size() <= static_cast<std::size_t>(MaxStages) && !option) return std::nullopt;
    QStringList quoted;
    for (const std::string& word : given) quoted.append('"' + QFile::decodeName(word.c_str()) + '"');
    // The names go in last, so a "%1" inside one is not taken for a place marker.
    return RefusalText.arg(MaxStages).arg(quoted.join(' '));
}

std::optional<std::vector<std::string>> LocalFilesOf(const QMimeData& data)
{
    std::vector<std::string> files;
    for (const QUrl& url : data.urls()) {
        // One remote URL rejects the whole drag, since skipping it would shift later files to
        // other stages.
        if (!url.isLocalFile()) return std::nullopt;
        // From the encoded path, so that a name's bytes stay what they are, UTF-8 or not.
        files.push_back(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
    }
    if (files.empty()) return std::nullopt;
    return files;
}

std::string FullStagePath(const std::string& path)
{
    if (path.empty()) return path;
    const std::string absolute = path.starts_with('/') ? path : CurrentFolder() + "/" + path;
    // Just the folder is resolved; a file that is itself a link keeps its given name.
    const auto folder = RealFolder(FolderOf(absolute));
    if (!folder) return absolute;
    // The root already ends in a slash, and joining it as it stands would give "//a.efc".
    return (*folder == "/" ? std::string() : *folder) + "/" + std::string(FileNameOf(absolute));
}

}  // namespace qsplot
