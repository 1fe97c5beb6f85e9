#pragma once

#include "efc/tap_reading.h"

#include <string>
#include <string_view>

namespace qsplot {

// The taps of an FPGA coefficient file (.coe): statements "key = value;" with keys in any
// case, "radix = 10;" and "coefdata = v0, v1, ...;" (or memory_initialization_radix and
// memory_initialization_vector), the values decimal numbers separated by commas or white
// space; a line that starts with ";" is a comment; statements with other keys are skipped.
// Other radices are refused: their values are two's complement words of a width the file
// does not give. `name` is the file as messages show it.
TapReading ReadCoeTaps(std::string_view text, const std::string& name);

// True for a text that has the statement of a coefficient file's values.
bool LooksLikeCoe(std::string_view text);

}  // namespace qsplot
