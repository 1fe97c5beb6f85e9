#pragma once

#include "chart/chart_raster.h"

#include <string>

namespace qsplot {

// Saves the picture to `path`: a PNG when the name ends in ".png", otherwise the bitmap the
// window saves. The file appears complete or not at all: on failure no file is created or
// changed. Throws PlatformError with the texts of the bitmap export.
void SaveRenderedPicture(const ChartRaster& raster, const std::string& path);

}  // namespace qsplot
