#pragma once

#include "core/stage_limits.h"

#include <array>
#include <cstdint>

namespace qsplot {

// One stage's zero-phase FIR filter for one drawing, as its half list: the centre tap c0 and
// the taps c(n) at distance n on both sides of it.
struct StageFilter {
    static constexpr std::int32_t Capacity = MaxCoefficients;

    // Taps in use: L as read from the file (at most Capacity), or 0 for a flat stage. The
    // centre tap counts even when L is 0 or less, so an unread stage is 0 at every frequency.
    std::int32_t count = 0;
    std::array<long double, Capacity> coefficients{};  // [n] = c(n); unread taps stay 0

    // The stage passes everything unchanged; the taps read from the file stay, unused.
    void MakeFlat()
    {
        count = 0;
        coefficients[0] = 1.0L;
    }
};

}  // namespace qsplot
