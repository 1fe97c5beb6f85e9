#include "output/output_file.h"

#include "core/file_descriptor.h"
#include "core/file_path.h"
#include "core/platform_error.h"
#include "output/checked_write.h"

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qsplot {

namespace {

// Symbolic links followed before the name is taken as it stands (the system's own limit).
constexpr int MaxLinks = 40;
constexpr std::string_view HiddenNamePattern = ".qsplot-XXXXXX";

// The hidden name that exists while a picture is being put in place, for the signal handlers.
std::array<char, PATH_MAX + 1> pendingName{};
volatile std::sig_atomic_t pendingNameSet = 0;

extern "C" void RemovePendingNameAndEnd(int signal)
{
    if (pendingNameSet) ::unlink(pendingName.data());
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Registers a hidden name for removal by the signal handlers while this lives.
class PendingName {
public:
    explicit PendingName(const std::string& name)
    {
        if (name.size() >= pendingName.size()) return;
        std::memcpy(pendingName.data(), name.c_str(), name.size() + 1);
        pendingNameSet = 1;
    }
    ~PendingName() { pendingNameSet = 0; }
    PendingName(const PendingName&) = delete;
    PendingName& operator=(const PendingName&) = delete;
};

// The full path the creation error names.
std::string ShownPath(const std::string& path)
{
    std::error_code noFolder;
    const auto absolute = std::filesystem::absolute(path, noFolder);
    return noFolder ? path : absolute.string();
}

// The name the links at `path` end in, read as text: where a link's target does not exist yet,
// the name it will have.
std::string ThroughLinks(std::string path)
{
    for (int followed = 0; followed < MaxLinks; ++followed) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) break;
        std::string target(static_cast<std::size_t>(PATH_MAX), '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0) break;
        target.resize(static_cast<std::size_t>(length));
        path = target.starts_with('/') ? target : FolderOf(path) + "/" + target;
    }
    return path;
}

// The file's own path, through every link (the system's links to open files among them).
std::string RealPath(const std::string& path)
{
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : ThroughLinks(path);
}

[[noreturn]] void ThrowCreationError(const std::string& shownPath, int error)
{
    throw PlatformError(FileCreationError(shownPath, error));
}

// A fresh hidden name in `folder` for the attempt'th try, drawn without taking a file
// descriptor.
std::string HiddenNameIn(const std::string& folder, int attempt)
{
    constexpr std::string_view Letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::array<unsigned char, 6> random{};
    if (::getrandom(random.data(), random.size(), 0) != static_cast<ssize_t>(random.size())) {
        random = {static_cast<unsigned char>(attempt), static_cast<unsigned char>(::getpid())};
    }
    std::string name = folder + "/" + std::string(HiddenNamePattern.substr(0, HiddenNamePattern.size() - random.size()));
    for (const unsigned char byte : random) name += Letters[byte % Letters.size()];
    return name;
}

// Permission bits of a file the user creates.
mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A file in `folder` that has no name until it is put in place: an unnamed O_TMPFILE where the
// file system has them, otherwise a short hidden name (short, so that any output name the
// folder takes fits beside it), removed unless it was renamed into place.
class Replacement {
public:
    explicit Replacement(const std::string& folder) : folder_(folder)
    {
        file_ = FileDescriptor(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
        if (file_.IsOpen()) return;
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            error_ = errno;
            return;
        }
        std::string name = folder + "/" + std::string(HiddenNamePattern);
        file_ = FileDescriptor(::mkostemp(name.data(), O_CLOEXEC));
        if (!file_.IsOpen()) {
            error_ = errno;
            return;
        }
        hiddenName_ = name;
        pending_.emplace(hiddenName_);
    }
    ~Replacement()
    {
        if (!hiddenName_.empty()) ::unlink(hiddenName_.c_str());
    }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // 0 when the file was made, or why it could not be.
    int Error() const { return error_; }
    int Fd() const { return file_.Get(); }

    // Gives the written file the name `path`, replacing what was there.
    void PutInPlace(const std::string& path, const std::string& shownPath)
    {
        if (hiddenName_.empty()) LinkUnnamedFile(shownPath);
        CloseWrittenFile(file_);
        if (std::rename(hiddenName_.c_str(), path.c_str()) != 0) ThrowCreationError(shownPath, errno);
        hiddenName_.clear();
    }

private:
    // Names the unnamed file by a hidden name beside its destination, for the rename.
    void LinkUnnamedFile(const std::string& shownPath)
    {
        const std::string procPath = "/proc/self/fd/" + std::to_string(file_.Get());
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = HiddenNameIn(folder_, attempt);
            pending_.emplace(name);
            if (::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                hiddenName_ = name;
                return;
            }
            const int error = errno;
            pending_.reset();
            if (error != EEXIST) ThrowCreationError(shownPath, error);
        }
        ThrowCreationError(shownPath, EEXIST);
    }

    std::string folder_;
    FileDescriptor file_;
    int error_ = 0;
    std::string hiddenName_;
    std::optional<PendingName> pending_;
};

bool RefusesNewNames(int error) { return error == EACCES || error == EPERM || error == EROFS; }

void WriteInPlace(FileDescriptor file, std::span<const std::uint8_t> bytes)
{
    WriteAllBytes(file.Get(), bytes);
    CloseWrittenFile(file);
}

}  // namespace

std::optional<std::string> StageFileAt(const std::string& output, std::span<const std::string> stagePaths)
{
    struct stat target {};
    if (::stat(output.c_str(), &target) != 0) return std::nullopt;
    for (const auto& stage : stagePaths) {
        struct stat status {};
        if (::stat(stage.c_str(), &status) == 0 && status.st_dev == target.st_dev && status.st_ino == target.st_ino) {
            return stage;
        }
    }
    return std::nullopt;
}

void WriteOutputFile(std::span<const std::uint8_t> bytes, const std::string& outputPath)
{
    if (outputPath == StandardOutputName) {
        WriteInPlace(FileDescriptor(::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0)), bytes);
        return;
    }
    const auto shownPath = ShownPath(outputPath);
    struct stat status {};
    const bool exists = ::stat(outputPath.c_str(), &status) == 0;

    FileDescriptor existing;
    if (exists) {
        // Opened first, so that a file the user may not write is refused as the window's save
        // refuses it; devices and FIFOs are then written where they are.
        existing = FileDescriptor(::open(outputPath.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
        if (!existing.IsOpen()) ThrowCreationError(shownPath, errno);
        if (!S_ISREG(status.st_mode)) return WriteInPlace(std::move(existing), bytes);
    }
    const auto path = exists ? RealPath(outputPath) : ThroughLinks(outputPath);
    Replacement replacement(FolderOf(path));
    if (replacement.Error() != 0) {
        if (!exists || !RefusesNewNames(replacement.Error())) ThrowCreationError(shownPath, replacement.Error());
        if (::ftruncate(existing.Get(), 0) != 0) ThrowCreationError(shownPath, errno);
        return WriteInPlace(std::move(existing), bytes);
    }
    ::fchmod(replacement.Fd(), exists ? status.st_mode & 0777 : NewFileMode());
    WriteAllBytes(replacement.Fd(), bytes);
    replacement.PutInPlace(path, shownPath);
}

void GuardOutputAgainstSignals()
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, RemovePendingNameAndEnd);
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace qsplot
