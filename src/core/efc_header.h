#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qsplot {

// The seven header lines of an efc file, as qsplot reads them: a title, the filter's order, its
// phase, a note, the number of coefficients and two more notes. The order, the phase and the
// count are the values after the ":" of their lines. The coefficients follow, one a line, the
// centre tap first.
struct EfcHeader {
    std::string title;
    std::string order;
    std::string phase = "zero";
    std::string designNote;
    std::string count;
    std::string countNote;
    std::string separatorLine;
};

// The line under the count in the files qsplot's tools write.
inline constexpr std::string_view EfcSeparatorLine = "--------";

inline std::string EfcHeaderText(const EfcHeader& header)
{
    return header.title + "\norder: " + header.order + "\nphase: " + header.phase + "\n" + header.designNote +
           "\ncoefficients: " + header.count + "\n" + header.countNote + "\n" + header.separatorLine + "\n";
}

// The note under the count of a half list of `count` coefficients (1 or more): which tap comes
// where.
std::string EfcColumnNote(std::int32_t count);

// A coefficient line: the value to 21 significant digits, which read back to the same extended
// value, with `decimalSeparator` as the point; "-" for a negative sign, zero included.
std::string EfcCoefficientLine(long double coefficient, char decimalSeparator);

// A whole efc file: the header, then one line per coefficient, c(0) first.
std::string EfcFileText(const EfcHeader& header, std::span<const long double> coefficients, char decimalSeparator);

}  // namespace qsplot
