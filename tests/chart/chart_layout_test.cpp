/*
 * Draws chart layouts over a lime raster and probes single pixels to find frames, grid dots, ticks
 * and text cells. A table of expected geometry for four rate changes drives most checks, with
 * coordinates computed from its right edges and span. Other tests compare the two modes pixel by
 * pixel and follow a picture from having no raster through overlaid charts to a cleared one.
 */
#include "chart/chart_layout.h"

#include "support/raster_probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qsplot {
namespace {

using testing::CellAt;
using testing::Underpaint;

const std::vector<std::string> Paths = {"/filters/one.efc", "/filters/two.efc", "/filters/three.efc",
                                        "/filters/four.efc"};

// The horizontal figures follow from the span at 100 pixels per fs: the plot runs from column 100
// to 100 + 100 * span, and the outer frame ends 50 further right. Span 4 gives 500 and 550. They
// are written out as numbers so that the code under test is not checked against its own formula.
struct Profile {
    RateMultiple multiple;
    int span;
    int outerRight;
    int plotRight;
    std::string sizeCaption;
    // Starts 2 pixels after the last frequency label. For span 16 the label "16" begins at 1695
    // and is 12 wide, giving 1709; for span 8 the single digit begins at 898 and is 6 wide, giving
    // 906.
    int fsColumn;
    std::string interpolationTitle;
    std::string decimationTitle;
    // Four paths are passed for each profile, but only this many stage captions may appear.
    int stages;
};

const Profile Profiles[] = {
    {0, 16, 1750, 1700, "1711x531", 1709, "■■■ x16 interpolation ■■■", "■■■ 1/16 decimation ■■■", 4},
    {1, 8, 950, 900, "911x531", 906, "■■■ x8 interpolation ■■■", "■■■ 1/8 decimation ■■■", 3},
    {2, 4, 550, 500, "511x531", 506, "■■■ x4 interpolation ■■■", "■■■ 1/4 decimation ■■■", 2},
    {3, 2, 350, 300, "311x531", 306, "■■■ x2 interpolation ■■■", "■■■ 1/2 decimation ■■■", 1},
};

// A chart drawn over a lime raster, so that every white text cell stands out.
ChartPicture UnderpaintedChart(RateMultiple multiple, ConversionMode mode)
{
    ChartPicture picture;
    Underpaint(picture.Raster(), Lime);
    DrawChartLayout(picture.Raster(), ProfileOf(multiple), mode, Paths);
    return picture;
}

void ExpectCellAt(const ChartRaster& raster, int x, int y, const std::string& what)
{
    // Lime marks what the layout left unpainted. The corner must be painted while the neighbours
    // to the left and above are still lime, which pins the cell to this exact position; a mere hit
    // inside the text would not.
    SCOPED_TRACE(what + " at " + std::to_string(x) + "," + std::to_string(y));
    EXPECT_NE(raster.Pixel(x, y), Lime);
    EXPECT_EQ(raster.Pixel(x - 1, y + 6), Lime) << "the cell starts further left";
    EXPECT_EQ(raster.Pixel(x + 2, y - 1), Lime) << "the cell starts higher";
    EXPECT_EQ(CellAt(raster, x, y, Lime).height, 13);
}

TEST(ChartLayout, GeometryAndTitlesOfEveryRateChange)
{
    for (const auto& p : Profiles) {
        SCOPED_TRACE("multiple " + std::to_string(p.multiple));
        const auto geometry = GeometryOf(ProfileOf(p.multiple));
        EXPECT_EQ(geometry.outerRight, p.outerRight);
        EXPECT_EQ(geometry.plotRight, p.plotRight);
        EXPECT_EQ(geometry.sizeCaption, p.sizeCaption);
        EXPECT_EQ(geometry.fsLabelColumn, p.fsColumn);
        EXPECT_EQ(ChartTitle(ProfileOf(p.multiple), 0), p.interpolationTitle);
        EXPECT_EQ(ChartTitle(ProfileOf(p.multiple), 1), p.decimationTitle);
        // Mode 0 alone selects interpolation; other values, negative ones included, give the
        // decimation title.
        EXPECT_EQ(ChartTitle(ProfileOf(p.multiple), -7), p.decimationTitle);
    }
    // A multiple outside the table falls back to the x2 geometry.
    EXPECT_EQ(GeometryOf(ProfileOf(12)).plotRight, 300);
}

TEST(ChartLayout, FramesGridAndTicksLieOnTheirPixels)
{
    for (const auto& p : Profiles) {
        SCOPED_TRACE("multiple " + std::to_string(p.multiple));
        const auto picture = UnderpaintedChart(p.multiple, 0);
        const auto& r = *picture.Existing();
        const int W = p.outerRight;
        const int R = p.plotRight;

        // Naming std::pair in the first element fixes the type of the list, so the rest can be
        // plain braces. The corners matter because a line leaves out its end pixel: the outline
        // closes only if the next side starts there.
        for (const auto& [x, y] : {std::pair{40, 20}, {W, 20}, {40, 550}, {W, 550}, {40, 300}, {W, 300},
                                   {W / 3, 20}, {W / 2, 550}}) {
            EXPECT_EQ(r.Pixel(x, y), Black) << "outer frame at " << x << "," << y;
        }
        EXPECT_EQ(r.Pixel(W + 1, 300), Lime);
        EXPECT_EQ(r.Pixel(39, 300), Lime);
        for (const auto& [x, y] : {std::pair{100, 60}, {R, 60}, {100, 500}, {R, 500}, {100, 333}, {R, 333},
                                   {R - 1, 60}, {R - 1, 500}}) {
            EXPECT_EQ(r.Pixel(x, y), Black) << "plot frame at " << x << "," << y;
        }

        // Dot grid: level rows every second column, whole fs every second row, half fs every fourth.
        EXPECT_EQ(r.Pixel(102, 100), Blue);
        EXPECT_EQ(r.Pixel(103, 100), Lime);
        EXPECT_EQ(r.Pixel(R - 2, 460), Blue);
        EXPECT_EQ(r.Pixel(R + 2, 460), Lime);
        EXPECT_EQ(r.Pixel(200, 62), Blue);
        EXPECT_EQ(r.Pixel(200, 63), Lime);
        EXPECT_EQ(r.Pixel(150, 64), Blue);
        EXPECT_EQ(r.Pixel(150, 62), Lime);
        EXPECT_EQ(r.Pixel(R - 50, 496), Blue);
        EXPECT_EQ(r.Pixel(R + 25, 496), Lime);
        // (100, 100) is a dot of the level row and the 0 fs column, under the frame and the tick.
        EXPECT_EQ(r.Pixel(100, 100), Black);

        for (int i = 0; i <= 10; ++i) {
            // Level rows lie 40 pixels apart for 20 dB, so i = 9 is row 460 at -180 dB.
            const int row = 100 + 40 * i;
            for (int x = 96; x <= 100; ++x) EXPECT_EQ(r.Pixel(x, row), Black) << "level tick " << x << "," << row;
            EXPECT_NE(r.Pixel(95, row), Black) << "level tick ends at 96, row " << row;
        }
        // The bound is inclusive because both ends of the axis have a tick: span 16 has 17 of
        // them.
        for (int k = 0; k <= p.span; ++k) {
            const int column = 100 + 100 * k;
            for (int y = 500; y <= 504; ++y) EXPECT_EQ(r.Pixel(column, y), Black) << "fs tick " << column << "," << y;
            EXPECT_EQ(r.Pixel(column, 505), Lime);
        }
    }
}

TEST(ChartLayout, TextsLandAtTheirCorners)
{
    for (const auto& p : Profiles) {
        SCOPED_TRACE("multiple " + std::to_string(p.multiple));
        const auto picture = UnderpaintedChart(p.multiple, 0);
        const auto& r = *picture.Existing();

        ExpectCellAt(r, p.plotRight, 555, "size caption");
        ExpectCellAt(r, 75, 75, "(dB)");
        ExpectCellAt(r, 89, 95, "0");
        for (int i = 1; i <= 10; ++i) {
            // Labels are right-aligned to column 95 with characters 6 pixels wide. "-80" takes 18
            // pixels and starts at 77; from i = 5 on, "-100" takes 24 and starts at 71.
            const int column = i < 5 ? 77 : 71;
            ExpectCellAt(r, column, 95 + 40 * i, "level label " + std::to_string(-20 * i));
            EXPECT_EQ(CellAt(r, column, 95 + 40 * i, Lime).width, 95 - column) << "label ends beside its tick";
        }
        for (int k = 0; k <= p.span; ++k) {
            // From 10 on the label has two digits and starts 3 pixels further left, which keeps it
            // about its tick: "9" begins at 998 for the tick at 1000, "10" at 1095 for the tick at
            // 1100.
            ExpectCellAt(r, (k <= 9 ? 98 : 95) + 100 * k, 507, "frequency label " + std::to_string(k));
        }
        ExpectCellAt(r, p.fsColumn, 507, "(fs)");
        ExpectCellAt(r, 40, 580, "title");
        for (int n = 1; n <= 4; ++n) {
            SCOPED_TRACE("stage " + std::to_string(n));
            if (n <= p.stages) {
                ExpectCellAt(r, 40, 580 + 20 * n, "stage caption");
            } else {
                EXPECT_EQ(r.Pixel(40, 580 + 20 * n), Lime);
            }
        }
        // With one stage the last caption occupies rows 600 to 612, so nothing may be painted from
        // 620 down to the raster's edge.
        if (p.stages == 1) {
            for (int y = 620; y < 700; ++y) EXPECT_EQ(r.Pixel(45, y), Lime) << "row " << y;
        }
    }
}

TEST(ChartLayout, ModesDifferOnlyInTheTitleLine)
{
    for (const RateMultiple multiple : {0, 3}) {
        SCOPED_TRACE("multiple " + std::to_string(multiple));
        const auto interpolation = UnderpaintedChart(multiple, 0);
        const auto decimation = UnderpaintedChart(multiple, 1);
        const auto& a = interpolation.Existing()->Image();
        const auto& b = decimation.Existing()->Image();
        int differingOutsideTitle = 0;
        int differingInTitle = 0;
        for (int y = 0; y < 700; ++y) {
            for (int x = 0; x < 1800; ++x) {
                if (a.pixel(x, y) == b.pixel(x, y)) continue;
                (y >= 580 && y < 593) ? ++differingInTitle : ++differingOutsideTitle;
            }
        }
        EXPECT_EQ(differingOutsideTitle, 0);
        EXPECT_GT(differingInTitle, 0);
    }
}

TEST(ChartLayout, RasterComesWithTheFirstClearOrLayoutAndChartsOverlay)
{
    ChartPicture picture;
    EXPECT_EQ(picture.Existing(), nullptr);
    ClearChartRaster(picture);
    ASSERT_NE(picture.Existing(), nullptr);
    EXPECT_EQ(testing::PixelsOf(*picture.Existing(), White).size(), 1800u * 700u);

    ChartPicture layoutFirst;
    DrawChartLayout(layoutFirst.Raster(), ProfileOf(2), 0, Paths);
    ASSERT_NE(layoutFirst.Existing(), nullptr);
    EXPECT_EQ(layoutFirst.Existing()->Pixel(550, 20), Black);

    // The smaller x2 chart goes over the x16 chart without a clear between them. Columns 350 and
    // 300 are grid columns of the larger chart, so unbroken black there shows that the later
    // frames cover the earlier dots. Stepping by 7 probes both even and odd rows.
    DrawChartLayout(picture.Raster(), ProfileOf(0), 0, Paths);
    DrawChartLayout(picture.Raster(), ProfileOf(3), 1, Paths);
    const auto& r = *picture.Existing();
    for (int y = 21; y < 550; y += 7) EXPECT_EQ(r.Pixel(350, y), Black) << "x2 outer frame, row " << y;
    for (int y = 61; y < 500; y += 7) EXPECT_EQ(r.Pixel(300, y), Black) << "x2 plot frame, row " << y;
    EXPECT_EQ(r.Pixel(1750, 300), Black);  // the x16 chart stays
    // Column 1602 lies far right of the x2 plot, so only the x16 chart can have left this dot.
    EXPECT_EQ(r.Pixel(1602, 100), Blue);

    ClearChartRaster(picture);
    EXPECT_EQ(testing::PixelsOf(*picture.Existing(), White).size(), 1800u * 700u);
}

}  // namespace
}  // namespace qsplot
