#pragma once

#include "core/stage_limits.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qsplot {

// Why qsplot-efc converts nothing: one line that says what is wrong where (the file, the line
// and column or the tap, the value).
struct Refusal {
    std::string message;
};

// The numbers of one input file in the order it holds them, and how it held them.
struct InputTaps {
    std::vector<long double> values;
    std::string form;  // for the header: "a text column", "a NumPy float64 array", ...
};

using TapReading = std::variant<InputTaps, Refusal>;

// The most numbers an input may hold: the taps of the longest filter qsplot draws.
inline constexpr std::size_t MaxInputValues = 2 * MaxCoefficients - 1;

// "name: more than 4001 numbers, ...": an input longer than any filter qsplot draws.
Refusal TooManyValues(const std::string& name);

// A number as filter design tools write them: an optional sign, digits with at most one "."
// among them, an optional exponent; nothing around it. Nothing for any other text, a value
// too large for the extended format among them ("inf", "nan" and hexadecimal are no numbers).
std::optional<long double> TapValue(std::string_view text);

// "name:line:column", the place of a byte in a text file; lines and columns count from 1.
std::string PlaceIn(const std::string& name, std::size_t line, std::size_t column);

// "place: 'text' is not a finite number"; a long text is quoted by its beginning.
Refusal NotANumber(const std::string& place, std::string_view text);

}  // namespace qsplot
