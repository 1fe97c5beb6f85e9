/*
 * Saves a picture so that a half-written one never stands under its final name.
 * SaveRenderedPicture writes to a TemporaryFile beside the target and renames it over the target
 * as the last step, which replaces an existing file in one go. If something throws before that,
 * the TemporaryFile's destructor removes the partial file and the target stays as it was.
 */
#include "render/output_file.h"

#include "chart/chart_export.h"
#include "chart/platform_error.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qsplot {

namespace {

// The full path the creation error names.
std::string ShownPath(const std::string& path)
{
    std::error_code noFolder;
    const auto absolute = std::filesystem::absolute(path, noFolder);
    // If the absolute path cannot be found, the message shows the path as it was given.
    return noFolder ? path : absolute.string();
}

// A new empty file beside `path`, removed again unless it is renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& path, const std::string& shownPath)
    {
        std::vector<char> name(path.begin(), path.end());
        // The suffix follows the full path, so the file lands in the target's folder and the
        // rename stays within one file system. mkstemp replaces the X's in place, which is why the
        // name is a writable buffer.
        const std::string suffix = ".partial-XXXXXX";
        name.insert(name.end(), suffix.begin(), suffix.end());
        name.push_back('\0');
        const int fd = ::mkstemp(name.data());
        if (fd < 0) throw PlatformError(BitmapCreationError(shownPath, errno));
        // The picture gets the permissions of any file the user creates, not mkstemp's 0600.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
        ::close(fd);
        name_ = name.data();
    }
    ~TemporaryFile()
    {
        if (!name_.empty()) std::remove(name_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& Name() const { return name_; }
    void RenameTo(const std::string& path, const std::string& shownPath)
    {
        if (std::rename(name_.c_str(), path.c_str()) != 0) throw PlatformError(BitmapCreationError(shownPath, errno));
        // An empty name tells the destructor that there is nothing left to remove.
        name_.clear();
    }

private:
    std::string name_;
};

bool IsPngName(const std::string& path) { return path.ends_with(".png"); }

}  // namespace

void SaveRenderedPicture(const ChartRaster& raster, const std::string& path)
{
    const auto shownPath = ShownPath(path);
    TemporaryFile temporary(path, shownPath);
    if (IsPngName(path)) {
        // The format is passed explicitly because the temporary name's ending does not tell it to
        // Qt.
        if (!raster.Image().save(QString::fromStdString(temporary.Name()), "PNG")) {
            throw PlatformError("ストリームへの書き込みエラー");
        }
    } else {
        WriteChartBitmap(raster, temporary.Name(), shownPath);
    }
    temporary.RenameTo(path, shownPath);
}

}  // namespace qsplot
