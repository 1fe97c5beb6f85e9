/*
 * Recognises files by device and inode, so different links to one file compare equal.
 */
#include "output/protected_files.h"

namespace qsplot {

std::optional<FileIdentity> IdentityOfPath(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return IdentityOf(status);
}

std::optional<FileIdentity> IdentityOfOpen(int fd)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0) return std::nullopt;
    return IdentityOf(status);
}

ProtectedFiles::ProtectedFiles(std::span<const std::string> paths)
{
    for (const auto& path : paths) files_.push_back({path, IdentityOfPath(path)});
}

std::optional<std::string> ProtectedFiles::Find(const FileIdentity& identity) const
{
    for (const auto& file : files_) {
        // The stored identity still matches a file renamed since; the fresh lookup matches one
        // that appeared at the path later. An empty optional equals no identity.
        if (file.identity == identity || IdentityOfPath(file.path) == identity) return file.path;
    }
    return std::nullopt;
}

}  // namespace qsplot
