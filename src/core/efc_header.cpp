#include "core/efc_header.h"

#include "core/number_text.h"

#include <algorithm>

namespace qsplot {

std::string EfcColumnNote(std::int32_t count)
{
    if (count == 1) return "the centre tap c(0) alone";
    return "centre tap c(0) first, then c(1) .. c(" + std::to_string(count - 1) + ")";
}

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

}  // namespace qsplot
