#include "app/chart_image.h"

#include <QPainter>

namespace qsplot {

ChartImage::ChartImage(const ChartPicture& picture, QWidget* parent) : QWidget(parent), picture_(&picture)
{
    setFixedSize(ChartRaster::Width, ChartRaster::Height);
}

void ChartImage::paintEvent(QPaintEvent*)
{
    if (const ChartRaster* raster = picture_->Existing()) QPainter(this).drawImage(0, 0, raster->Image());
}

}  // namespace qsplot
