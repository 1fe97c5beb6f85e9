#pragma once

#include "drawing/band_figures.h"
#include "render/band_limits.h"

#include <string>

namespace qsplot {

// The figures as one JSON object for scripts: frequencies in fs, levels in dB, each written so
// that it reads back to the extended value; an edge never reached is null. Every refined
// figure has its grid figure beside it ("grid_..."), "..._refined" when it was found beyond
// the grid's, "..._floored" when it lies at the -200 dB floor. "limits" holds the limits asked
// for (null when not) and whether the figures meet them.
std::string BandJsonText(const BandFigures& figures, const BandLimits& limits);

}  // namespace qsplot
