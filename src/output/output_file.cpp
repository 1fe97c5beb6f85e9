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

// The file already at the output's name, opened for writing as the system resolves the name,
// so that a file the user may not write is refused as the window's save refuses it.
struct ExistingFile {
    FileDescriptor file;
    struct stat status {};
};

std::optional<ExistingFile> OpenExisting(const std::string& path, const std::string& shownPath)
{
    ExistingFile existing{FileDescriptor(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC))};
    if (!existing.file.IsOpen()) {
        if (errno == ENOENT) return std::nullopt;
        ThrowCreationError(shownPath, errno);
    }
    if (::fstat(existing.file.Get(), &existing.status) != 0) ThrowCreationError(shownPath, errno);
    return existing;
}

// Whether the file the system opened may be replaced by a new one under the name the links
// lead to: it must be that very file (not one reached through a link of /proc), and not one
// that must stay the same file.
bool MayReplace(const ExistingFile& existing, const OutputPlace& place)
{
    return place.status && IdentityOf(*place.status) == IdentityOf(existing.status) &&
           !MustStayTheSameFile(existing.status, place.folder.Get());
}

// Gives the replacement the permission bits and the group of the file it replaces (a new
// file's permission bits when there is none); false when the group cannot be had.
bool TakeOver(int replacement, const std::optional<ExistingFile>& existing)
{
    if (!existing) {
        ::fchmod(replacement, NewFileMode());
        return true;
    }
    const struct stat& old = existing->status;
    struct stat made {};
    const bool groupKept = ::fstat(replacement, &made) == 0 &&
                           (made.st_gid == old.st_gid || ::fchown(replacement, -1, old.st_gid) == 0);
    ::fchmod(replacement, old.st_mode & 0777);
    return groupKept;
}

// Writes a new file beside the output's name and puts it in place of what the name leads to
// once it is whole, after a last look at what that is.
std::optional<std::string> Replace(std::span<const std::uint8_t> bytes, const std::string& path, const OutputPlace& place,
                                   std::optional<ExistingFile> existing, const ProtectedFiles& never,
                                   const WriteOptions& options, const std::string& shownPath)
{
    Replacement replacement(place.folder.Get());
    if (replacement.Error() != 0) {
        if (!existing || !RefusesNewNames(replacement.Error())) ThrowCreationError(shownPath, replacement.Error());
        return WriteInPlace(std::move(existing->file), bytes, never, options, InPlace::ByItsName);
    }
    if (!TakeOver(replacement.Fd(), existing)) return WriteInPlace(std::move(existing->file), bytes, never, options, InPlace::ByItsName);
    WriteAllBytes(replacement.Fd(), bytes);

    if (options.beforeLastCheck) options.beforeLastCheck();
    const auto target = PlaceOrCreationError(path, shownPath);
    if (target.status) {
        if (auto stage = never.Find(IdentityOf(*target.status))) return stage;
    }
    replacement.PutInPlace(target, shownPath);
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
    auto existing = OpenExisting(path, shownPath);
    if (existing) {
        if (auto stage = never.Find(IdentityOf(existing->status))) return stage;
        // Devices and FIFOs are written where they are.
        if (!S_ISREG(existing->status.st_mode)) {
            return WriteInPlace(std::move(existing->file), bytes, never, options, InPlace::ByItsName);
        }
    }
    const auto place = PlaceOrCreationError(path, shownPath);
    if (existing && !MayReplace(*existing, place)) {
        return WriteInPlace(std::move(existing->file), bytes, never, options, InPlace::ByItsName);
    }
    return Replace(bytes, path, place, std::move(existing), never, options, shownPath);
}

}  // namespace qsplot
