/*
 * Creates the raster lazily; if its construction throws, raster_ stays empty and the next call
 * tries again.
 */
#include "chart/chart_picture.h"

namespace qsplot {

ChartRaster& ChartPicture::Raster()
{
    if (!raster_) raster_ = std::make_unique<ChartRaster>();
    return *raster_;
}

}  // namespace qsplot
