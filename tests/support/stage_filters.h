#pragma once

#include "drawing/stage_filter.h"

#include <vector>

namespace qsplot::testing {

// A stage whose half list is `taps`, centre tap first.
inline StageFilter Filter(const std::vector<long double>& taps)
{
    StageFilter filter;
    filter.count = static_cast<std::int32_t>(taps.size());
    for (std::size_t n = 0; n < taps.size(); ++n) filter.coefficients[n] = taps[n];
    return filter;
}

// A stage marked flat.
inline StageFilter FlatFilter()
{
    StageFilter filter;
    filter.MakeFlat();
    return filter;
}

}  // namespace qsplot::testing
