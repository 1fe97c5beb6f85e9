/*
 * Writes and closes output files so that a failure at either step surfaces as the same
 * PlatformError text.
 */
#include "output/checked_write.h"

#include "core/platform_error.h"

#include <cerrno>
#include <system_error>
#include <unistd.h>

namespace qsplot {

std::string FileCreationError(const std::string& shownPath, int error)
{
    return "ファイル \"" + shownPath + "\". " + std::system_category().message(error) + " を作成できません";
}

void WriteAllBytes(int fd, std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // A return of 0 with bytes still left counts as failure too, since retrying it could loop
        // forever.
        if (n <= 0) throw PlatformError(std::string(StreamWriteError));
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
}

void CloseWrittenFile(FileDescriptor& file)
{
    if (file.Close() != 0) throw PlatformError(std::string(StreamWriteError));
}

}  // namespace qsplot
