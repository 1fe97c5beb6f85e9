#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qsplot {

// What a file is, whatever names lead to it.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    bool operator==(const FileIdentity&) const = default;
};

inline FileIdentity IdentityOf(const struct stat& status) { return {status.st_dev, status.st_ino}; }

// The file `path` names through every link, or an open file; none when there is none.
std::optional<FileIdentity> IdentityOfPath(const std::string& path);
std::optional<FileIdentity> IdentityOfOpen(int fd);

// The files no output may be written into (the input files of a run), known both by what they
// were when this was made and by what their paths name when asked.
class ProtectedFiles {
public:
    ProtectedFiles() = default;
    explicit ProtectedFiles(std::span<const std::string> paths);

    // The path of the protected file that `identity` is, if any.
    std::optional<std::string> Find(const FileIdentity& identity) const;

private:
    struct File {
        std::string path;
        std::optional<FileIdentity> identity;
    };
    std::vector<File> files_;
};

}  // namespace qsplot
