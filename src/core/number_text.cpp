/*
 * Formats numbers through std::to_chars, which ignores the locale; each public function hands
 * CharsOf its own format, and FixedText alone edits the result.
 */
#include "core/number_text.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace qsplot {

namespace {

template <typename... Format>
std::string CharsOf(long double value, Format... format)
{
    char text[128];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, format...);
    // Fixed notation can outgrow the buffer: 1e200 needs 201 digits before the point.
    if (error != std::errc()) throw std::invalid_argument("a figure too long to write");
    return std::string(text, end);
}

}  // namespace

std::string FixedText(long double value, int decimals)
{
    std::string text = CharsOf(value, std::chars_format::fixed, decimals);
    // -0.001 at two decimals gives "-0.00" and loses its sign; "-0.01" keeps it.
    if (text.starts_with('-') && std::ranges::all_of(text, [](char c) { return c == '-' || c == '0' || c == '.'; })) {
        text.erase(0, 1);
    }
    return text;
}

std::string ExactText(long double value) { return CharsOf(value); }

std::string SignificantText(long double value, int digits) { return CharsOf(value, std::chars_format::general, digits); }

std::string ScientificText(long double value) { return CharsOf(value, std::chars_format::scientific, 20); }

}  // namespace qsplot
