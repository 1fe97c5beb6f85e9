#pragma once

#include "efc/tap_reading.h"

#include <string>
#include <string_view>

namespace qsplot {

enum class InputForm {
    Text,   // numbers in a column or a row
    NumPy,  // a .npy array
    Coe,    // an FPGA coefficient file
};

// Which reader an input is for: a file that starts with the NumPy magic, or whose name ends in
// ".npy", is a NumPy file; one whose name ends in ".coe", or whose first statement is "radix ="
// or "coefdata =" (keys in any case), a coefficient file; anything else is text. `path` is the
// file's path ("-" for standard input, which has no extension).
InputForm InputFormOf(const std::string& path, std::string_view bytes);

// The taps of an input file read as its form says; `name` is the file as messages show it.
TapReading ReadInputTaps(const std::string& path, std::string_view bytes, const std::string& name);

}  // namespace qsplot
