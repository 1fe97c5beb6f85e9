/*
 * Reads a whole input, a named file or standard input, into a string. A failure of the system is
 * thrown as PlatformError, while an input over the size limit comes back as a Refusal.
 */
#include "efc/input_file.h"

#include "core/file_descriptor.h"
#include "core/platform_error.h"
#include "core/whole_file.h"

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
    // A duplicate is opened, so that closing it leaves the process's own standard input open.
    if (path == StandardInputName) return FileDescriptor(::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0));
    // O_NOCTTY keeps a terminal given as the input from becoming the controlling terminal.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC));
    if (!file.IsOpen()) ThrowReadError(path, errno);
    return file;
}

}  // namespace

std::string InputName(const std::string& path) { return path == StandardInputName ? "standard input" : path; }

std::variant<std::string, Refusal> ReadInputFile(const std::string& path)
{
    const FileDescriptor file = OpenInput(path);
    auto read = ReadWholeFile(file.Get(), MaxInputBytes);
    if (const int* error = std::get_if<int>(&read)) ThrowReadError(path, *error);
    if (std::holds_alternative<FileTooLarge>(read)) {
        // The shift turns bytes into MiB: 64 << 20 gives 64.
        return Refusal{InputName(path) + ": larger than " + std::to_string(MaxInputBytes >> 20) +
                       " MiB, far more than any filter qsplot draws needs"};
    }
    return std::get<std::string>(std::move(read));
}

}  // namespace qsplot
