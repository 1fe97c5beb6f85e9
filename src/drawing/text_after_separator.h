#pragma once

#include <string_view>

namespace qsplot {

// The text after the first `separator`, or from the second character on when there is none,
// stripped of leading and trailing spaces and tabs (nothing else is trimmed). Header values
// are taken with ":", path extensions with ".".
std::string_view TextAfterSeparator(std::string_view text, char separator);

}  // namespace qsplot
