#pragma once

#include "drawing/cascade_response.h"

#include <span>
#include <string>

namespace qsplot {

// The response as text, one header line and one line per sample k = 0..N, tab-separated: k,
// the frequency in fs and the level in dB as extended values to 21 significant digits (they
// read back to the same values), the row and the column of the trace's point, and 1 where the
// floor raised the magnitude, else 0.
std::string ResponseDataText(std::span<const SampleLevel> levels);

}  // namespace qsplot
