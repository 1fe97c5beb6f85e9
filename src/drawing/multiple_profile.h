#pragma once

#include <cstdint>

namespace qsplot {

// The item index of the " mode " group: 0 interpolation, any other value decimation.
using ConversionMode = std::int32_t;

// The item index of the " multiple number " group: 0 x16, 1 x8, 2 x4, 3 x2; any other value is
// handled as 3.
using RateMultiple = std::int32_t;

constexpr bool IsInterpolation(ConversionMode mode) { return mode == 0; }

// What a drawing needs to know of its rate change.
struct MultipleProfile {
    int stagesInUse;  // stages 1..stagesInUse are read and evaluated: 4, 3, 2 or 1
    int spanFs;       // the chart's frequency axis runs from 0 to spanFs x fs: 16, 8, 4 or 2
};

MultipleProfile ProfileOf(RateMultiple multiple);

}  // namespace qsplot
