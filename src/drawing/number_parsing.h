#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qsplot {

// An integer as header values are written: optional leading spaces, an optional sign, then
// decimal digits within the signed 32-bit range or a hexadecimal value of at most 32 bits
// after "$", "x", "X", "0x" or "0X"; nothing may follow. Throws PlatformError
// "'text' は整数ではありません" for anything else (a text of over 200 bytes is quoted by its
// beginning and "...").
std::int32_t ParseInteger(std::string_view text);

// A real as coefficient lines are written: optional leading spaces, an optional sign, digits
// with at most one `decimalSeparator` among them, an optional exponent (E or e, optional sign,
// digits), optional trailing spaces. The value is rounded to nearest into the extended format;
// one too large for it is no number, a tiny one underflows silently. Throws PlatformError
// "'text' は浮動小数点数ではありません" for anything else (quoted as ParseInteger does).
long double ParseFloat(std::string_view text, char decimalSeparator);

// The text in single quotes as a message quotes it: whole up to `bytes`, otherwise its
// beginning, ending on a whole UTF-8 character, and "...".
std::string QuotedForMessage(std::string_view text, std::size_t bytes);

// The value ParseFloat gives `text`, or nothing where it throws.
std::optional<long double> FloatValue(std::string_view text, char decimalSeparator);

}  // namespace qsplot
