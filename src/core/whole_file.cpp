/*
 * Reads a descriptor into one growing string until the end, an error or the limit; the descriptor
 * stays open for the caller.
 */
#include "core/whole_file.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace qsplot {

namespace {

constexpr std::size_t FirstRoom = std::size_t{1} << 16;

}  // namespace

std::variant<std::string, int, FileTooLarge> ReadWholeFile(int fd, std::size_t limit)
{
    struct stat status {};
    const bool sized = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    // A 10-byte regular file gets 11 bytes, so the read that reports its end needs no growth.
    std::string bytes(sized ? std::min(static_cast<std::size_t>(status.st_size), limit) + 1 : std::min(FirstRoom, limit + 1), '\0');
    std::size_t length = 0;
    for (;;) {
        if (length == bytes.size()) {
            if (length > limit) return FileTooLarge{};
            // Capping at limit + 1 lets a single extra byte prove the file too long.
            bytes.resize(std::min(2 * length, limit + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + length, bytes.size() - length);
        // A signal interrupted the read before any data arrived, so it is retried.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) break;
        length += static_cast<std::size_t>(n);
    }
    bytes.resize(length);
    return bytes;
}

}  // namespace qsplot
