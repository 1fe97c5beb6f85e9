/*
 * Checks the scaling of a picture for screens of several device pixel ratios. One test paints a
 * small picture on an image that plays the screen and counts device pixels by colour; the other
 * compares the size given to the widget.
 */
#include "app/chart_image.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <map>
#include <string>

namespace qsplot {
namespace {

TEST(ChartImageTest, EveryPicturePixelBecomesASquareOfWholeDevicePixels)
{
    // Each pixel of a small picture in a colour of its own.
    QImage picture(20, 10, QImage::Format_RGB32);
    // Red reaches 12 * 19 = 228 and green 25 * 9 = 225, so no component overflows, and blue 128
    // keeps every colour apart from the white ground.
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(12 * x, 25 * y, 128));
    }
    const struct {
        qreal ratio;
        int scale;
    } screens[] = {{1, 1}, {1.25, 1}, {1.5, 2}, {1.75, 2}, {2, 2}, {3, 3}};
    for (const auto& screen : screens) {
        for (const int offset : {0, 1, 3}) {  // where the widget stands, in its own pixels
            SCOPED_TRACE("device pixel ratio " + std::to_string(screen.ratio) + ", offset " + std::to_string(offset));
            ASSERT_EQ(WholePixelScale(screen.ratio), screen.scale);
            // Room for the largest case: offset 3 at ratio 3 is 9 device pixels, plus 20 * 3 is 69
            // of 100.
            QImage device(100, 60, QImage::Format_RGB32);
            device.fill(Qt::white);
            device.setDevicePixelRatio(screen.ratio);
            {
                QPainter painter(&device);
                painter.translate(offset, offset);
                PaintAtWholePixels(painter, picture, screen.ratio);
            }
            std::map<QRgb, int> area;
            for (int y = 0; y < device.height(); ++y) {
                for (int x = 0; x < device.width(); ++x) ++area[device.pixel(x, y)];
            }
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    // A blended or cut off pixel would leave its colour short of this area.
                    ASSERT_EQ(area[picture.pixel(x, y)], screen.scale * screen.scale) << "pixel " << x << ", " << y;
                }
            }
        }
    }
}

TEST(ChartImageTest, TheWidgetTakesTheSizeOfThePictureAsShown)
{
    // At 1.5 the scale is 2: 1800 * 2 / 1.5 = 2400, and 700 * 2 / 1.5 = 933.3 becomes 934.
    const struct {
        qreal ratio;
        QSize size;
    } screens[] = {{1, {1800, 700}}, {1.25, {1440, 560}}, {1.5, {2400, 934}}, {2, {1800, 700}}, {3, {1800, 700}}};
    for (const auto& screen : screens) {
        EXPECT_EQ(ShownPictureSize({1800, 700}, screen.ratio), screen.size) << "device pixel ratio " << screen.ratio;
    }
}

}  // namespace
}  // namespace qsplot
