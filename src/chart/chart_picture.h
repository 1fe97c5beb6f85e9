#pragma once

#include "chart/chart_raster.h"

#include <memory>

namespace qsplot {

// The window's picture: no raster until the first clear or layout asks for one, then the same
// raster for the life of the window.
class ChartPicture {
public:
    // The raster, created white on first use.
    ChartRaster& Raster();
    // The raster if one exists, else nullptr.
    const ChartRaster* Existing() const { return raster_.get(); }

private:
    std::unique_ptr<ChartRaster> raster_;
};

}  // namespace qsplot
