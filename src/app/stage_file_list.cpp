#include "app/stage_file_list.h"

#include "core/stage_limits.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace qsplot {

namespace {

const QString RefusalText = "qsplot が開けるのは 1 から %1 個の係数ファイルだけです: %2";

}  // namespace

std::optional<QString> RefusalOfStageFiles(const QStringList& given)
{
    const bool option = std::ranges::any_of(given, [](const QString& word) { return word.startsWith('-'); });
    if (given.size() <= MaxStages && !option) return std::nullopt;
    QStringList quoted;
    for (const QString& word : given) quoted.append('"' + word + '"');
    return RefusalText.arg(MaxStages).arg(quoted.join(' '));
}

std::optional<QStringList> LocalFilesOf(const QMimeData& data)
{
    QStringList files;
    for (const QUrl& url : data.urls()) {
        if (!url.isLocalFile()) return std::nullopt;
        files.append(url.toLocalFile());
    }
    if (files.isEmpty()) return std::nullopt;
    return files;
}

QString FullStagePath(const QString& path)
{
    if (path.isEmpty()) return path;
    const QString absolute = QDir::isAbsolutePath(path) ? path : QDir::currentPath() + '/' + path;
    // ".." is the folder above where the links lead, not above the name's text: the folder as
    // the system finds it, or the path untouched when there is no such folder.
    const QString folder = QFileInfo(QFileInfo(absolute).path()).canonicalFilePath();
    return folder.isEmpty() ? absolute : QDir(folder).filePath(QFileInfo(absolute).fileName());
}

}  // namespace qsplot
