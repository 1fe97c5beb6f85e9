#pragma once

#include "drawing/band_figures.h"

#include <string>

namespace qsplot {

// The figures as a table a person reads at a glance: one line for each figure, the refined
// figure with its level and frequency, then the grid's, aligned under headings with units;
// refined figures found between the samples are marked "*", floored ones "F".
std::string BandTableText(const BandFigures& figures);

}  // namespace qsplot
