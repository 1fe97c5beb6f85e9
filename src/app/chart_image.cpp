/*
 * Shows the chart without uneven pixels: the widget's size and the painted image's scale both come
 * from the same rounded ratio, so the picture fills the widget.
 */
#include "app/chart_image.h"

#include <algorithm>
#include <cmath>

namespace qsplot {

int WholePixelScale(qreal devicePixelRatio) { return std::max(1, static_cast<int>(std::lround(devicePixelRatio))); }

QSize ShownPictureSize(QSize picture, qreal devicePixelRatio)
{
    // At ratio 1.5 the scale is 2, so a picture pixel takes 2 / 1.5 = 1.33 widget pixels; 100 of
    // them need 133.3, rounded up to 134 so that no edge is cut off.
    const qreal shown = WholePixelScale(devicePixelRatio) / devicePixelRatio;
    return {static_cast<int>(std::ceil(picture.width() * shown)), static_cast<int>(std::ceil(picture.height() * shown))};
}

void PaintAtWholePixels(QPainter& painter, const QImage& picture, qreal devicePixelRatio)
{
    QImage shown = picture;  // shares the pixels
    // At 1.5 the image gets ratio 0.75, and the painter's own 1.5 then enlarges each pixel to 1.5
    // / 0.75 = 2.
    shown.setDevicePixelRatio(devicePixelRatio / WholePixelScale(devicePixelRatio));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QPointF(0, 0), shown);
}

ChartImage::ChartImage(const ChartPicture& picture, QWidget* parent) : QWidget(parent), picture_(&picture)
{
    FitToScreen();
}

// Sized for the screen the window stands on; moved to a screen of another scale, the next
// repaint sizes it again.
void ChartImage::FitToScreen()
{
    sizedFor_ = devicePixelRatioF();
    setFixedSize(ShownPictureSize({ChartRaster::Width, ChartRaster::Height}, sizedFor_));
}

void ChartImage::paintEvent(QPaintEvent*)
{
    if (devicePixelRatioF() != sizedFor_) FitToScreen();
    if (const ChartRaster* raster = picture_->Existing()) {
        QPainter painter(this);
        PaintAtWholePixels(painter, raster->Image(), devicePixelRatioF());
    }
}

}  // namespace qsplot
