#pragma once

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

}  // namespace qsplot
