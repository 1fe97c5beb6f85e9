#include "core/efc_header.h"

#include <algorithm>
#include <cstdio>
#include <locale.h>

namespace qsplot {

std::string EfcColumnNote(std::int32_t count)
{
    if (count == 1) return "the centre tap c(0) alone";
    return "centre tap c(0) first, then c(1) .. c(" + std::to_string(count - 1) + ")";
}

std::string EfcCoefficientLine(long double coefficient, char decimalSeparator)
{
    // 21 digits tell every 64-bit significand apart. Printed in the C locale on this thread,
    // whatever locale the program runs in (Qt sets the user's), so that "." is the point.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const locale_t previous = uselocale(c);
    char text[64];
    const int length = std::snprintf(text, sizeof text, "%.20Le\n", coefficient);
    uselocale(previous);
    std::string line(text, static_cast<std::size_t>(length));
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
