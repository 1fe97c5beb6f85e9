#pragma once

#include "efc/tap_reading.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qsplot {

// The default largest asymmetry taken as rounding: far above the rounding of taps written to
// 17 significant digits (about 1e-16 of the largest), far below one step of 32-bit quantised
// taps (about 5e-10).
inline constexpr long double DefaultSymmetryTolerance = 1e-12L;

// How the taps of an input become a half list.
struct ConversionSettings {
    bool half = false;                 // the taps are c(0) .. c(L-1), centre tap first, not h(0) .. h(M)
    std::optional<long double> scale;  // every value is divided by it: finite, not 0
    bool unitDc = false;               // the half list is scaled to gain 1 at 0 Hz
    // The largest |h(M/2 - n) - h(M/2 + n)|, relative to the largest |h(k)|, taken as
    // symmetric: 0 and up.
    long double tolerance = DefaultSymmetryTolerance;
};

// A filter's half list as an efc file holds it.
struct HalfList {
    std::vector<long double> coefficients;  // c(0) .. c(L-1), L from 1 to MaxCoefficients
    std::string note;                       // how it was made, one line for the header
};

// The half list of the filter whose taps are `taps`: the full response h(0) .. h(M) of odd
// length, symmetric within the tolerance, each c(n) the mean of h(M/2 - n) and h(M/2 + n);
// or, with `half`, the taps as they are. Then divided by the scale, then scaled to unit gain
// at 0 Hz. Refused: no taps, an even length, more than MaxCoefficients coefficients, an
// asymmetry beyond the tolerance (naming the worst pair), a value the scaling makes too large,
// a gain of 0 at 0 Hz to be made 1. `name` is the input as messages show it.
std::variant<HalfList, Refusal> ConvertToHalfList(InputTaps taps, const ConversionSettings& settings,
                                                   const std::string& name);

}  // namespace qsplot
