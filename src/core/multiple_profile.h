#pragma once

#include <cstdint>
#include <string_view>

namespace qsplot {

// The item index of the " mode " group: 0 interpolation, any other value decimation.
using ConversionMode = std::int32_t;

// The item index of the " multiple number " group: 0 x16, 1 x8, 2 x4, 3 x2; any other value is
// handled as 3.
using RateMultiple = std::int32_t;

constexpr bool IsInterpolation(ConversionMode mode) { return mode == 0; }

// What depends on the rate change alone.
struct MultipleProfile {
    int stagesInUse;  // stages 1..stagesInUse are read, evaluated and captioned: 4, 3, 2 or 1
    int spanFs;       // the frequency axis runs from 0 to spanFs x fs: 16, 8, 4 or 2
    std::string_view interpolationLabel;  // "x16" .. "x2"
    std::string_view decimationLabel;     // "1/16" .. "1/2"
};

// Decoded once per drawing and handed to whatever depends on the rate change.
MultipleProfile ProfileOf(RateMultiple multiple);

// 200 x the clock of `stage` (1..stagesInUse) in fs: 400, 800, 1600 or 3200. In interpolation
// stage 1 runs at 2 fs and each further stage at twice the clock before it; in decimation
// stage 1 runs at the input rate and each further stage at half.
std::int32_t ClockDivisor(const MultipleProfile& profile, ConversionMode mode, int stage);

}  // namespace qsplot
