#pragma once

#include "chart/chart_raster.h"
#include "chart/trace_points.h"

#include <cstdint>

namespace qsplot {

// The pen colour of a trace: 0 black, 1 red, 2 blue, 3 lime, any other index (4, or -1 when
// no colour is chosen) aqua.
Rgb TraceColour(std::int32_t colourIndex);

// One polyline from the start point through the point of every sample, in the colour of
// `colourIndex`, each point drawn as soon as it is computed. The pen is black again
// afterwards, also when computing a point fails.
void DrawResponseTrace(ChartRaster& raster, std::int32_t colourIndex, const TracePoints& points);

}  // namespace qsplot
