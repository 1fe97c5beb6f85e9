#pragma once

#include "chart/chart_picture.h"

#include <optional>
#include <string>

namespace qsplot {

// Puts the picture in the file `path` on the raster, to be drawn over as the window draws over
// its chart when clearBeforeDraw is off. Only a chart qsplot could have written is taken: an
// 1800 x 700 BMP or PNG. Returns why a file was refused (the raster untouched), or nothing.
std::optional<std::string> LoadChartPicture(ChartPicture& picture, const std::string& path);

}  // namespace qsplot
