#pragma once

#include "efc/tap_reading.h"

#include <cstddef>
#include <string>
#include <variant>

namespace qsplot {

// The input name that means standard input.
inline constexpr const char* StandardInputName = "-";

// The largest input read: far more than the text of the longest filter, with comments, needs.
inline constexpr std::size_t MaxInputBytes = 64 << 20;

// The bytes of the input file `path`, "-" standing for standard input, or the refusal of one
// larger than MaxInputBytes. A failure to open or read it throws PlatformError naming the file
// and the system's reason.
std::variant<std::string, Refusal> ReadInputFile(const std::string& path);

// The input as messages and the efc title name it.
std::string InputName(const std::string& path);

}  // namespace qsplot
