#pragma once

#include <string>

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

}  // namespace qsplot
