#include "output/output_place.h"

#include "core/file_path.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

namespace qsplot {

namespace {

// Symbolic links followed before the path counts as a loop (the system's own limit).
constexpr int MaxLinks = 40;

bool NamesAFolderItself(std::string_view name) { return name.empty() || name == "." || name == ".."; }

// The identity of what `path` ("-": standard output) opens as now.
std::optional<FileIdentity> IdentityOfOutput(const std::string& path)
{
    return path == StandardOutputName ? IdentityOfOpen(STDOUT_FILENO) : IdentityOfPath(path);
}

// An output is known by the file it lands in, or by its folder and name while it is new.
struct Landing {
    FileIdentity identity;
    std::string name;  // empty for a file that exists

    bool operator==(const Landing&) const = default;
};

std::optional<Landing> LandingOf(const std::string& path)
{
    if (const auto existing = IdentityOfOutput(path)) return Landing{*existing, {}};
    if (path == StandardOutputName) return std::nullopt;
    const auto found = FindOutputPlace(path);
    const auto* place = std::get_if<OutputPlace>(&found);
    if (!place) return std::nullopt;  // the write reports why
    const auto folder = IdentityOfOpen(place->folder.Get());
    if (!folder) return std::nullopt;
    return Landing{*folder, place->name};
}

}  // namespace

std::variant<OutputPlace, int> FindOutputPlace(const std::string& path)
{
    std::string current = path;
    for (int followed = 0; followed <= MaxLinks; ++followed) {
        OutputPlace place;
        place.name = std::string(FileNameOf(current));
        if (NamesAFolderItself(place.name)) {
            struct stat status {};
            return ::stat(current.c_str(), &status) == 0 ? EISDIR : errno;
        }
        const std::string folder = FolderOf(current);
        place.folder = FileDescriptor(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!place.folder.IsOpen()) return errno;
        struct stat folderStatus {};
        if (::fstat(place.folder.Get(), &folderStatus) != 0) return errno;
        if (folderStatus.st_nlink == 0) return ENOENT;  // a folder removed while it is the working one
        struct stat status {};
        if (::fstatat(place.folder.Get(), place.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) return errno;
            return place;
        }
        if (!S_ISLNK(status.st_mode)) {
            place.status = status;
            return place;
        }
        std::string target(static_cast<std::size_t>(PATH_MAX), '\0');
        const ssize_t length = ::readlinkat(place.folder.Get(), place.name.c_str(), target.data(), target.size());
        if (length < 0) return errno;
        target.resize(static_cast<std::size_t>(length));
        current = target.starts_with('/') ? target : folder + "/" + target;
    }
    return ELOOP;
}

std::optional<std::string> ProtectedFileAt(const std::string& path, const ProtectedFiles& never)
{
    const auto identity = IdentityOfOutput(path);
    return identity ? never.Find(*identity) : std::nullopt;
}

bool LandInOneFile(const std::string& a, const std::string& b)
{
    const auto landing = LandingOf(a);
    return landing && landing == LandingOf(b);
}

}  // namespace qsplot
