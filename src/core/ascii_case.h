#pragma once

#include "core/file_path.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace qsplot {

// The text with its ASCII capitals made small, for names compared in any case (extensions,
// keys); other bytes stay as they are.
inline std::string AsciiLowercase(std::string_view text)
{
    std::string lower(text);
    std::ranges::transform(lower, lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

// Whether the file name of `path` (after its last "/") ends in `extension` (".npy", say),
// whatever the case of its ASCII letters.
inline bool HasExtensionInAnyCase(std::string_view path, std::string_view extension)
{
    return AsciiLowercase(FileNameOf(path)).ends_with(extension);
}

}  // namespace qsplot
