/*
 * Paints lines, pixels, rectangles and text on a fresh raster and collects the pixels of one
 * colour as a set. Lines are compared with short hand-written sets, with a slow reference
 * algorithm, or by pixel count where the coordinates are too large to walk. Rectangles and text
 * are painted over lime, because their white would not show on a new raster.
 */
#include "chart/chart_raster.h"

#include "support/raster_probe.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace qsplot {
namespace {

using testing::Pixels;
using testing::PixelsOf;

// The line by classic incremental Bresenham over its whole length, unclipped: minor steps are
// taken when the accumulated error passes half a pixel, halves stepping away from the start.
// Only the pixels inside the raster are kept.
Pixels ReferenceLine(long long x0, long long y0, long long x1, long long y1)
{
    const long long dx = std::llabs(x1 - x0);
    const long long dy = std::llabs(y1 - y0);
    const long long sx = x1 < x0 ? -1 : 1;
    const long long sy = y1 < y0 ? -1 : 1;
    // An exact diagonal counts as x-major, but there both axes advance together, so the choice
    // changes no pixel.
    const bool xMajor = dx >= dy;
    const long long n = xMajor ? dx : dy;
    const long long d = xMajor ? dy : dx;
    Pixels pixels;
    long long minor = 0;
    // Starting at n, half of the threshold 2n, makes the minor step round at half a pixel. For 4
    // across and 2 down, the error reaches 8 at i = 1 and i = 3, giving minor steps 0, 1, 1, 2. A
    // zero-length line has n = 0 and never enters the loop.
    long long error = n;  // 2 i d + n - 2 n minor
    for (long long i = 0; i < n; ++i) {
        const long long x = xMajor ? x0 + sx * i : x0 + sx * minor;
        const long long y = xMajor ? y0 + sy * minor : y0 + sy * i;
        if (x >= 0 && x < ChartRaster::Width && y >= 0 && y < ChartRaster::Height) {
            pixels.insert({static_cast<int>(x), static_cast<int>(y)});
        }
        error += 2 * d;
        // Since d is at most n, this takes at most one minor step per pixel.
        while (error >= 2 * n) {
            error -= 2 * n;
            ++minor;
        }
    }
    return pixels;
}

Pixels PaintedLine(int x0, int y0, int x1, int y1)
{
    ChartRaster raster;
    raster.SetPenColour(Red);
    raster.MoveTo(x0, y0);
    raster.LineTo(x1, y1);
    // The pen must arrive at the end point even when clipping painted little or nothing of the
    // line. The extra parentheses keep the macro from splitting the braces at their comma.
    EXPECT_EQ(raster.Position(), (TracePoint{x1, y1}));
    return PixelsOf(raster, Red);
}

TEST(ChartRaster, StartsWhiteWithABlackPen)
{
    const ChartRaster raster;
    EXPECT_EQ(raster.Image().width(), 1800);
    EXPECT_EQ(raster.Image().height(), 700);
    EXPECT_EQ(PixelsOf(raster, White).size(), 1800u * 700u);
    EXPECT_EQ(raster.PenColour(), Black);
}

TEST(ChartRaster, LinePaintsItsStartButNotItsEnd)
{
    // The last two cases show that direction matters: ties round away from the start, so the
    // reversed line passes through (13, 11) where the forward one has (13, 12).
    const struct {
        const char* name;
        int x0, y0, x1, y1;
        Pixels pixels;
    } cases[] = {
        {"zero length", 10, 10, 10, 10, {}},
        {"one step", 10, 10, 11, 10, {{10, 10}}},
        {"vertical tick", 100, 500, 100, 505, {{100, 500}, {100, 501}, {100, 502}, {100, 503}, {100, 504}}},
        {"leftwards tick", 100, 100, 95, 100, {{100, 100}, {99, 100}, {98, 100}, {97, 100}, {96, 100}}},
        {"diagonal", 5, 5, 8, 2, {{5, 5}, {6, 4}, {7, 3}}},
        {"halves step away from the start", 10, 10, 14, 12, {{10, 10}, {11, 11}, {12, 11}, {13, 12}}},
        {"the same line backwards", 14, 12, 10, 10, {{14, 12}, {13, 11}, {12, 11}, {11, 10}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PaintedLine(c.x0, c.y0, c.x1, c.y1), c.pixels);
    }
}

TEST(ChartRaster, LinesFollowOneRuleInEveryDirectionAndClipWithoutChangingIt)
{
    // A clipped line must keep the slope and error of the full one. Cutting it at the edge and
    // redrawing from the rounded crossing point would shift pixels, most visibly on long, nearly
    // vertical or flat lines.
    const struct {
        int x0, y0, x1, y1;
    } lines[] = {
        // every octant from the middle
        {900, 350, 1000, 377}, {900, 350, 927, 450}, {900, 350, 873, 450}, {900, 350, 800, 377},
        {900, 350, 800, 323}, {900, 350, 873, 250}, {900, 350, 927, 250}, {900, 350, 1000, 323},
        // from inside to far outside: a trace point of an absurd gain, and every edge
        {850, 300, 851, -190000}, {850, 300, 900, -190000}, {1700, 420, -5000, 421},
        {10, 10, 400000, 699}, {1799, 0, 1800, 700}, {0, 699, -1, 1000},
        // both ends outside, crossing the raster
        {-300, -200, 2100, 900}, {-1000000, 350, 1000000, 351}, {700, -20000, 740, 20000},
        // outside all the way
        {-10, -10, -500, 800}, {0, -1, 1799, -1}, {1800, 0, 1800, 699},
    };
    for (const auto& l : lines) {
        SCOPED_TRACE(std::to_string(l.x0) + "," + std::to_string(l.y0) + " -> " + std::to_string(l.x1) +
                     "," + std::to_string(l.y1));
        EXPECT_EQ(PaintedLine(l.x0, l.y0, l.x1, l.y1), ReferenceLine(l.x0, l.y0, l.x1, l.y1));
    }
}

TEST(ChartRaster, LinesBetweenExtremeCoordinatesStayInside)
{
    // The distance between these ends is 4294967295, which does not fit in an int. Walking it in
    // the reference line would take over four billion steps, so the visible pixels are counted
    // instead.
    EXPECT_EQ(PaintedLine(INT_MIN, 350, INT_MAX, 350).size(), 1800u);
    EXPECT_EQ(PaintedLine(900, INT_MIN, 900, INT_MAX).size(), 700u);
    // The raster is wider than high, so the diagonal leaves at the bottom after 700 pixels.
    const auto corner = PaintedLine(0, 0, INT_MAX, INT_MAX);
    EXPECT_EQ(corner.size(), 700u);
    EXPECT_TRUE(corner.contains({699, 699}));
}

TEST(ChartRaster, PixelsAndRectanglesClipAtTheEdges)
{
    ChartRaster raster;
    for (const auto& [x, y] : {std::pair{0, 0}, {1799, 699}, {-1, 5}, {5, -1}, {1800, 5}, {5, 700}}) {
        raster.SetPixel(x, y, Blue);
    }
    EXPECT_EQ(PixelsOf(raster, Blue), (Pixels{{0, 0}, {1799, 699}}));
    // SetPixel takes its own colour and must leave the pen's alone.
    EXPECT_EQ(raster.PenColour(), Black);

    testing::Underpaint(raster, Lime);
    // The right and bottom bounds are exclusive. The first rectangle is cut to 10 by 10 pixels;
    // the second, from -5 to 2 and -5 to 3, leaves columns 0 and 1 of rows 0 to 2.
    raster.FillRect(1790, 690, 1900, 800);
    raster.FillRect(-5, -5, 2, 3);
    raster.FillRect(50, 50, 50, 60);  // empty
    Pixels expected;
    for (int y = 690; y < 700; ++y) {
        for (int x = 1790; x < 1800; ++x) expected.insert({x, y});
    }
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 2; ++x) expected.insert({x, y});
    }
    EXPECT_EQ(PixelsOf(raster, White), expected);
}

TEST(ChartRaster, TextSitsOnWhiteCellsFromItsTopLeftCorner)
{
    ChartRaster raster;
    testing::Underpaint(raster, Lime);
    raster.TextOut(71, 295, "-100");
    raster.TextOut(40, 600, "1stStage : /home/フィルタ/lp.efc");
    raster.TextOut(1790, 690, "cut off at the edges");

    const auto label = testing::CellAt(raster, 71, 295, Lime);
    EXPECT_EQ(label.width, 24);  // digits and minus 6 px wide, so the label ends beside its tick
    EXPECT_EQ(label.height, 13);
    EXPECT_EQ(raster.Pixel(70, 300), Lime);
    EXPECT_EQ(raster.Pixel(71, 294), Lime);
    EXPECT_EQ(raster.Pixel(71 + label.width, 300), Lime);

    int glyphPixels = 0;
    int otherPixels = 0;
    for (int y = 295; y < 295 + label.height; ++y) {
        for (int x = 71; x < 71 + label.width; ++x) {
            // Pixels that are neither black nor white would be the grey or coloured edges of
            // smoothed glyphs.
            const auto pixel = raster.Pixel(x, y);
            glyphPixels += pixel == Black;
            otherPixels += pixel != Black && pixel != White;
        }
    }
    EXPECT_GT(glyphPixels, 20);
    EXPECT_EQ(otherPixels, 0) << "text must be painted without anti-aliasing";

    const auto caption = testing::CellAt(raster, 40, 600, Lime);
    // Only a lower bound is given, since the width of the Japanese glyphs is left open; the height
    // must still be 13.
    EXPECT_GT(caption.width, 6 * 20);
    EXPECT_EQ(caption.height, 13);
    // The cell is clipped at the right edge: 1800 - 1790 leaves 10 columns.
    EXPECT_EQ(testing::CellAt(raster, 1790, 690, Lime).width, 10);
}

}  // namespace
}  // namespace qsplot
