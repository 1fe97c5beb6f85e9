#include "efc/input_file.h"

#include "core/file_descriptor.h"
#include "core/platform_error.h"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace qsplot {

namespace {

[[noreturn]] void ThrowReadError(const std::string& path, int error)
{
    throw PlatformError("cannot read '" + InputName(path) + "': " + std::system_category().message(error));
}

FileDescriptor OpenInput(const std::string& path)
{
    if (path == StandardInputName) return FileDescriptor(::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0));
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC));
    if (!file.IsOpen()) ThrowReadError(path, errno);
    return file;
}

}  // namespace

std::string InputName(const std::string& path) { return path == StandardInputName ? "standard input" : path; }

std::variant<std::string, Refusal> ReadInputFile(const std::string& path)
{
    const FileDescriptor file = OpenInput(path);
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(file.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ThrowReadError(path, errno);
        if (n == 0) return bytes;
        if (bytes.size() + static_cast<std::size_t>(n) > MaxInputBytes) {
            return Refusal{InputName(path) + ": larger than " + std::to_string(MaxInputBytes >> 20) +
                           " MiB, far more than any filter qsplot draws needs"};
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace qsplot
