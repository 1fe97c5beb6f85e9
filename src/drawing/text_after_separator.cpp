/*
 * Finds the first separator and trims what follows, as a view into the caller's characters, which
 * must outlive the result.
 */
#include "drawing/text_after_separator.h"

namespace qsplot {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string_view TextAfterSeparator(std::string_view text, char separator)
{
    const auto found = text.find(separator);
    const auto start = found == std::string_view::npos ? 1 : found + 1;
    // Guards substr, which throws when start is past the end, as with an empty text.
    auto result = start < text.size() ? text.substr(start) : std::string_view{};
    while (!result.empty() && IsBlank(result.front())) result.remove_prefix(1);
    while (!result.empty() && IsBlank(result.back())) result.remove_suffix(1);
    return result;
}

}  // namespace qsplot
