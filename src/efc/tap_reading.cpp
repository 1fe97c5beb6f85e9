#include "efc/tap_reading.h"

#include "drawing/number_parsing.h"

namespace qsplot {

namespace {

// Enough of a value to recognise it; the line and column say where the rest is.
constexpr std::size_t QuotedBytes = 40;

}  // namespace

std::optional<long double> TapValue(std::string_view text)
{
    if (text.empty() || text.front() == ' ' || text.back() == ' ') return std::nullopt;
    return FloatValue(text, '.');
}

Refusal TooManyValues(const std::string& name)
{
    return {name + ": more than " + std::to_string(MaxInputValues) + " numbers; qsplot draws filters of at most " +
            std::to_string(MaxInputValues) + " taps (" + std::to_string(MaxCoefficients) + " coefficients)"};
}

std::string PlaceIn(const std::string& name, std::size_t line, std::size_t column)
{
    return name + ":" + std::to_string(line) + ":" + std::to_string(column);
}

Refusal NotANumber(const std::string& place, std::string_view text)
{
    return {place + ": " + QuotedForMessage(text, QuotedBytes) + " is not a finite number"};
}

}  // namespace qsplot
