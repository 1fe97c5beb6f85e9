#pragma once

#include <string>
#include <string_view>

namespace qsplot {

// The name of the file `path` names: what follows its last "/".
inline std::string_view FileNameOf(std::string_view path)
{
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The folder `path` names its file in: "." for a bare name, "/" for a file at the root.
inline std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace qsplot
