#pragma once

#include "chart/chart_picture.h"

#include <QImage>
#include <QPainter>
#include <QSize>
#include <QWidget>

namespace qsplot {

// Device pixels per picture pixel on a screen of `devicePixelRatio` (1, 1.5, 2 ...): the nearest
// whole number, at least 1, so that every pixel of the chart shows as a square of equal size
// and a one-pixel line stays one width all along.
int WholePixelScale(qreal devicePixelRatio);

// The size, in the widget's own pixels, of a picture shown at that whole scale.
QSize ShownPictureSize(QSize picture, qreal devicePixelRatio);

// Paints `picture` with its top-left corner at (0, 0), each of its pixels a square of
// WholePixelScale device pixels, on a painter whose device has `devicePixelRatio`.
void PaintAtWholePixels(QPainter& painter, const QImage& picture, qreal devicePixelRatio);

// Shows the window's picture from its top-left corner, at a whole number of device pixels per
// picture pixel, and nothing before the picture exists.
class ChartImage : public QWidget {
    Q_OBJECT
public:
    ChartImage(const ChartPicture& picture, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void FitToScreen();

    const ChartPicture* picture_;
    qreal sizedFor_ = 0;  // the device pixel ratio the widget's size was set for
};

}  // namespace qsplot
