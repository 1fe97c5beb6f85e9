#include "drawing/stage_file.h"

#include "core/file_path.h"
#include "core/platform_error.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qsplot {

namespace {

std::string IoError(int error) { return "I/O エラー (" + std::to_string(error) + ")"; }

bool IsFolder(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The text for a failure to open `path` with the system's error number `error`.
std::string OpenErrorMessage(const std::string& path, int error)
{
    switch (error) {
    case ENOENT:
        return IsFolder(FolderOf(path)) ? "ファイルが見つかりません" : "ファイル名の指定が間違っています";
    case ENOTDIR: return "ファイル名の指定が間違っています";
    case EMFILE:
    case ENFILE: return "オープンしたファイルが多すぎます";
    case EACCES:
    case EPERM:
    case EISDIR: return "ファイルへのアクセスが拒否されました";
    case ENXIO: return "通常のファイルではありません";  // a FIFO, a device, a socket
    default: return IoError(error);
    }
}

// Opens `path` for reading; a folder opens for reading here, and is refused as a file it is
// no access to. Opening does not wait (a FIFO would wait for a writer); what is not a regular
// file (FIFO, device) is refused before a byte is read.
int OpenForReading(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw PlatformError(OpenErrorMessage(path, errno));
    struct stat status {};
    const int error = ::fstat(fd, &status) != 0 ? errno
                      : S_ISDIR(status.st_mode) ? EISDIR
                      : !S_ISREG(status.st_mode) ? ENXIO
                                                 : 0;
    if (error != 0) {
        ::close(fd);
        throw PlatformError(OpenErrorMessage(path, error));
    }
    return fd;
}

}  // namespace

StageFile::StageFile(const std::string& path) : fd_(OpenForReading(path)) {}

StageFile::StageFile(StageFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

StageFile::~StageFile()
{
    if (fd_ >= 0) ::close(fd_);
}

std::size_t StageFile::Read(std::span<char> buffer)
{
    for (;;) {
        const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) throw PlatformError(IoError(errno));
    }
}

void StageFile::Close()
{
    const int fd = fd_;
    fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0) throw PlatformError(IoError(errno));
}

}  // namespace qsplot
