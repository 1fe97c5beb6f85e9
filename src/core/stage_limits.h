#pragma once

#include <cstdint>

namespace qsplot {

// A cascade has one stage per doubling of the rate, at most four (x16).
inline constexpr int MaxStages = 4;

// Taps of one stage's half list: a filter of order up to 4000.
inline constexpr std::int32_t MaxCoefficients = 2001;

}  // namespace qsplot
