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

inline std::string EfcHeaderText(const EfcHeader& header)
{
    return header.title + "\norder: " + header.order + "\nphase: " + header.phase + "\n" + header.designNote +
           "\ncoefficients: " + header.count + "\n" + header.countNote + "\n" + header.separatorLine + "\n";
}

// A coefficient line: the value to 21 significant digits, which read back to the same extended
// value, with `decimalSeparator` as the point; "-" for a negative sign, zero included.
std::string EfcCoefficientLine(long double coefficient, char decimalSeparator);

// A whole efc file: the header, then one line per coefficient, c(0) first.
std::string EfcFileText(const EfcHeader& header, std::span<const long double> coefficients, char decimalSeparator);

// The efc file qsplot's tools write of a half list of one or more coefficients, c(0) first:
// its order, its count and the notes under the count follow from the coefficients.
std::string EfcFileOf(const std::string& title, const std::string& designNote,
                      std::span<const long double> coefficients, char decimalSeparator);

}  // namespace qsplot
