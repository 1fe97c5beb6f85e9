#pragma once

#include "drawing/stage_filter.h"

#include <random>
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

// A stage of `taps` random taps c(n) = scale x (-1..1) / (n + 1), as the benchmark and the
// picture tests draw them: a low-pass-like decay with every sign.
inline StageFilter RandomFilter(std::mt19937& random, int taps, long double scale = 1)
{
    std::uniform_real_distribution<long double> unit(-1.0L, 1.0L);
    std::vector<long double> c(static_cast<std::size_t>(taps));
    for (std::size_t n = 0; n < c.size(); ++n) c[n] = scale * unit(random) / static_cast<long double>(n + 1);
    return Filter(c);
}

}  // namespace qsplot::testing
