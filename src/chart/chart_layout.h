#pragma once

#include "chart/chart_picture.h"
#include "core/multiple_profile.h"
#include "core/stage_limits.h"

#include <span>
#include <string>
#include <string_view>

namespace qsplot {

// Where the chart of a rate change puts what depends on its span S (in fs).
struct ChartGeometry {
    int plotRight;     // R = 100 + 100 S: the plot frame's right edge, S fs
    int outerRight;    // W = R + 50: the outer frame's right edge
    int fsLabelColumn; // "(fs)" just after the last frequency label
    std::string sizeCaption;  // the outer frame's size with both edges counted: "1711x531"
};

ChartGeometry GeometryOf(const MultipleProfile& profile);

// "x16 interpolation" or "1/16 decimation".
std::string RateChangeName(const MultipleProfile& profile, ConversionMode mode);

// "■■■ x16 interpolation ■■■" or "■■■ 1/16 decimation ■■■".
std::string ChartTitle(const MultipleProfile& profile, ConversionMode mode);

// The caption of stage 0..3 under the chart: "1stStage : " and its path.
std::string StageCaption(int stage, const std::string& path);

// Paints the whole raster white, creating it if need be.
void ClearChartRaster(ChartPicture& picture);

// Paints the chart of the rate change over whatever the raster holds: frames, dot grid, ticks,
// labels, the title of `mode` and a caption with the path of each stage in use (paths of
// stages beyond those are not shown), stage 1 first.
void DrawChartLayout(ChartRaster& raster, const MultipleProfile& profile, ConversionMode mode,
                     std::span<const std::string> stagePaths);

}  // namespace qsplot
