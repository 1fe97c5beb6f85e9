#include "core/efc_header.h"

#include "core/number_text.h"

#include <algorithm>

namespace qsplot {

namespace {

// The line under the count in the files qsplot's tools write.
constexpr std::string_view SeparatorLine = "--------";

// The note under the count of a half list of `count` coefficients (1 or more): which tap comes
// where.
std::string ColumnNote(std::int32_t count)
{
    if (count == 1) return "the centre tap c(0) alone";
    return "centre tap c(0) first, then c(1) .. c(" + std::to_string(count - 1) + ")";
}

}  // namespace

std::string EfcCoefficientLine(long double coefficient, char decimalSeparator)
{
    std::string line = ScientificText(coefficient) + "\n";
    std::ranges::replace(line, '.', decimalSeparator);
    return line;
}

std::string EfcFileText(const EfcHeader& header, std::span<const long double> coefficients, char decimalSeparator)
{
    std::string text = EfcHeaderText(header);
    for (const long double c : coefficients) text += EfcCoefficientLine(c, decimalSeparator);
    return text;
}

std::string EfcFileOf(const std::string& title, const std::string& designNote,
                      std::span<const long double> coefficients, char decimalSeparator)
{
    const auto count = static_cast<std::int32_t>(coefficients.size());
    const EfcHeader header{
        .title = title,
        .order = std::to_string(2 * (count - 1)),
        .designNote = designNote,
        .count = std::to_string(count),
        .countNote = ColumnNote(count),
        .separatorLine = std::string(SeparatorLine),
    };
    return EfcFileText(header, coefficients, decimalSeparator);
}

}  // namespace qsplot
