#pragma once

#include "efc/tap_reading.h"

#include <string>
#include <string_view>

namespace qsplot {

// The start of every NumPy .npy file.
inline constexpr std::string_view NpyMagic = "\x93NUMPY";

// The taps of a NumPy .npy file (format versions 1 to 3): a one-dimensional array, or one
// column or one row, of float64, float32, longdouble ("f16": the x87 80-bit format in 16
// bytes, as NumPy stores it on x86-64) or integers of 1 to 8 bytes, in either byte order.
// Structured, complex, object and other arrays are refused, as is a file whose size does not
// match its shape. `name` is the file as messages show it.
TapReading ReadNpyTaps(std::string_view bytes, const std::string& name);

}  // namespace qsplot
