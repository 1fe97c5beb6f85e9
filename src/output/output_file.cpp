#include "output/output_file.h"

#include "core/file_descriptor.h"
#include "core/platform_error.h"
#include "output/checked_write.h"
#include "output/pending_name.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qsplot {

namespace {

constexpr std::string_view HiddenNamePrefix = ".qsplot-";
constexpr int HiddenNameTries = 100;

// The full path the creation error names.
std::string ShownPath(const std::string& path)
{
    std::error_code noFolder;
    const auto absolute = std::filesystem::absolute(path, noFolder);
    return noFolder ? path : absolute.string();
}

[[noreturn]] void ThrowCreationError(const std::string& shownPath, int error)
{
    throw PlatformError(FileCreationError(shownPath, error));
}

[[noreturn]] void ThrowStreamError() { throw PlatformError(std::string(StreamWriteError)); }

OutputPlace PlaceOrCreationError(const std::string& path, const std::string& shownPath)
{
    auto found = FindOutputPlace(path);
    if (const int* error = std::get_if<int>(&found)) ThrowCreationError(shownPath, *error);
    return std::move(std::get<OutputPlace>(found));
}

// A short hidden name (short, so that any output name the folder takes fits beside it), fresh
// for each try, drawn without taking a file descriptor.
std::string HiddenName(int attempt)
{
    constexpr std::string_view Letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::array<unsigned char, 6> random{};
    if (::getrandom(random.data(), random.size(), 0) != static_cast<ssize_t>(random.size())) {
        random = {static_cast<unsigned char>(attempt), static_cast<unsigned char>(::getpid())};
    }
    std::string name(HiddenNamePrefix);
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

// A file in a folder that has no name until it is put in place: an unnamed O_TMPFILE where the
// file system has them, otherwise a hidden name, removed unless it was renamed into place.
class Replacement {
public:
    explicit Replacement(int folder) : folder_(folder)
    {
        file_ = FileDescriptor(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
        if (file_.IsOpen()) return;
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            error_ = errno;
            return;
        }
        error_ = NameHidden([this](const std::string& name) {
            file_ = FileDescriptor(::openat(folder_, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600));
            return file_.IsOpen();
        });
    }
    ~Replacement()
    {
        if (!hiddenName_.empty()) ::unlinkat(folder_, hiddenName_.c_str(), 0);
    }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // 0 when the file was made, or why it could not be.
    int Error() const { return error_; }
    int Fd() const { return file_.Get(); }

    // Gives the written file the name of `place`, replacing what is there.
    void PutInPlace(const OutputPlace& place, const std::string& shownPath)
    {
        if (hiddenName_.empty()) {
            const std::string procPath = "/proc/self/fd/" + std::to_string(file_.Get());
            const int error = NameHidden([&](const std::string& name) {
                return ::linkat(AT_FDCWD, procPath.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
            });
            if (error != 0) ThrowCreationError(shownPath, error);
        }
        CloseWrittenFile(file_);
        if (::renameat(folder_, hiddenName_.c_str(), place.folder.Get(), place.name.c_str()) != 0) {
            ThrowCreationError(shownPath, errno);
        }
        hiddenName_.clear();
        pending_.reset();
    }

private:
    // Gives the file a fresh hidden name by `create`, which fails with EEXIST when the name is
    // taken: 0, or why it could not.
    template <typename Create>
    int NameHidden(const Create& create)
    {
        for (int attempt = 0; attempt < HiddenNameTries; ++attempt) {
            const std::string name = HiddenName(attempt);
            pending_.emplace(folder_, name);
            if (create(name)) {
                hiddenName_ = name;
                return 0;
            }
            const int error = errno;
            pending_.reset();
            if (error != EEXIST) return error;
        }
        return EEXIST;
    }

    int folder_;  // held open by the caller
    FileDescriptor file_;
    int error_ = 0;
    std::string hiddenName_;
    std::optional<PendingName> pending_;
};

bool RefusesNewNames(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// A file whose replacement would not be the same file to others: one with other hard links or
// another owner, or one in a folder where only owners may rename.
bool MustStayTheSameFile(const struct stat& file, int folder)
{
    struct stat folderStatus {};
    const bool sticky = ::fstat(folder, &folderStatus) == 0 && (folderStatus.st_mode & S_ISVTX) != 0;
    return file.st_nlink > 1 || file.st_uid != ::geteuid() || sticky;
}

// Room for `size` bytes in the regular file `fd` before any of it is overwritten, where the
// file system can promise it; a file-size limit is seen before it cuts the file.
void ReserveRoom(int fd, std::size_t size)
{
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && size > limit.rlim_cur) {
        ThrowStreamError();
    }
    int result = 0;
    do {
        result = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size));
    } while (result != 0 && errno == EINTR);
    if (result != 0 && errno != EOPNOTSUPP && errno != ENOSYS) ThrowStreamError();
}

enum class InPlace {
    Stream,     // standard output: from where it stands
    ByItsName,  // a regular file from its start, cut to the new length; anything else as a stream
};

// Writes into the open file itself, after a last look at what it is.
std::optional<std::string> WriteInPlace(FileDescriptor file, std::span<const std::uint8_t> bytes,
                                        const ProtectedFiles& never, const WriteOptions& options, InPlace how)
{
    if (options.beforeLastCheck) options.beforeLastCheck();
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0) ThrowStreamError();
    if (auto stage = never.Find(IdentityOf(status))) return stage;
    const bool regular = S_ISREG(status.st_mode) && how == InPlace::ByItsName;
    if (regular) ReserveRoom(file.Get(), bytes.size());
    WriteAllBytes(file.Get(), bytes);
    if (regular && ::ftruncate(file.Get(), static_cast<off_t>(bytes.size())) != 0) ThrowStreamError();
    CloseWrittenFile(file);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> WriteOutputFile(std::span<const std::uint8_t> bytes, const std::string& path,
                                           const ProtectedFiles& never, const WriteOptions& options)
{
    if (path == StandardOutputName) {
        return WriteInPlace(FileDescriptor(::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0)), bytes, never, options, InPlace::Stream);
    }
    const auto shownPath = options.shownPath.empty() ? ShownPath(path) : options.shownPath;

    // Opened first, as the system resolves the name, so that a file the user may not write is
    // refused as the window's save refuses it; devices and FIFOs are then written where they are.
    FileDescriptor existing(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (!existing.IsOpen() && errno != ENOENT) ThrowCreationError(shownPath, errno);
    struct stat status {};
    if (existing.IsOpen()) {
        if (::fstat(existing.Get(), &status) != 0) ThrowCreationError(shownPath, errno);
        if (auto stage = never.Find(IdentityOf(status))) return stage;
        if (!S_ISREG(status.st_mode)) return WriteInPlace(std::move(existing), bytes, never, options, InPlace::ByItsName);
    }
    const auto place = PlaceOrCreationError(path, shownPath);
    // A name the links do not lead to as the system opened it (a link of /proc) is written in
    // place; so is a file that must stay the same file.
    if (existing.IsOpen() && (!place.status || IdentityOf(*place.status) != IdentityOf(status) ||
                              MustStayTheSameFile(status, place.folder.Get()))) {
        return WriteInPlace(std::move(existing), bytes, never, options, InPlace::ByItsName);
    }

    Replacement replacement(place.folder.Get());
    if (replacement.Error() != 0) {
        if (!existing.IsOpen() || !RefusesNewNames(replacement.Error())) ThrowCreationError(shownPath, replacement.Error());
        return WriteInPlace(std::move(existing), bytes, never, options, InPlace::ByItsName);
    }
    if (existing.IsOpen()) {
        struct stat made {};
        const bool groupKept = ::fstat(replacement.Fd(), &made) == 0 &&
                               (made.st_gid == status.st_gid || ::fchown(replacement.Fd(), -1, status.st_gid) == 0);
        if (!groupKept) return WriteInPlace(std::move(existing), bytes, never, options, InPlace::ByItsName);
    }
    ::fchmod(replacement.Fd(), existing.IsOpen() ? status.st_mode & 0777 : NewFileMode());
    WriteAllBytes(replacement.Fd(), bytes);

    if (options.beforeLastCheck) options.beforeLastCheck();
    const auto target = PlaceOrCreationError(path, shownPath);
    if (target.status) {
        if (auto stage = never.Find(IdentityOf(*target.status))) return stage;
    }
    replacement.PutInPlace(target, shownPath);
    return std::nullopt;
}

}  // namespace qsplot
