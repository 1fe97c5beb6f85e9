#pragma once

#include "chart/chart_raster.h"
#include "core/trace_colours.h"
#include "core/trace_points.h"

#include <cstdint>

namespace qsplot {

// One polyline from the start point through the point of every sample, in the colour of
// `colourIndex`, each point drawn as soon as it is computed. The pen is black again
// afterwards, also when computing a point fails.
void DrawResponseTrace(ChartRaster& raster, std::int32_t colourIndex, const TracePoints& points);

}  // namespace qsplot
