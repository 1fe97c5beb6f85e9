#pragma once

#include "drawing/band_figures.h"

#include <optional>
#include <string>
#include <vector>

namespace qsplot {

// Limits a design must meet, for scripts and CI.
struct BandLimits {
    std::optional<long double> maxRippleDb;     // the pass band's ripple is at most this, in dB (>= 0)
    std::optional<long double> minRejectionDb;  // every image band's worst level is at least this far below 0 dB

    bool Any() const { return maxRippleDb || minRejectionDb; }
};

// What the figures fail of the limits, one sentence each; none when every limit is met. The
// refined figures decide.
std::vector<std::string> UnmetLimits(const BandFigures& figures, const BandLimits& limits);

}  // namespace qsplot
