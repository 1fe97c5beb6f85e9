/*
 * Feeds synthetic sample points to DrawResponseTrace and inspects the pixels it leaves. The points
 * come from a row formula passed to a small TracePoints implementation, which also counts requests
 * and can throw at a chosen sample. The tests cover colour by index, line ends, clipping, overlap
 * and an error halfway, and check in several places that the pen is black again afterwards.
 */
#include "chart/response_trace.h"

#include "core/platform_error.h"
#include "support/raster_probe.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace qsplot {
namespace {

using testing::Pixels;
using testing::PixelsOf;

// Points from a formula: sample k on column 100 + k / 40 (rounded), row row(k).
class FormulaPoints final : public TracePoints {
public:
    // The default failAt of -1 matches no sample, so the source throws only when a test asks for
    // it.
    FormulaPoints(std::int32_t last, std::function<std::int32_t(std::int32_t)> row, std::int32_t failAt = -1)
        : last_(last), row_(std::move(row)), failAt_(failAt)
    {
    }
    std::int32_t LastSampleIndex() const override { return last_; }
    TracePoint StartPoint() const override { return {100, row_(0)}; }
    TracePoint PointAt(std::int32_t k) const override
    {
        if (k == failAt_) throw PlatformError("浮動小数点数のオーバーフロー");
        ++asked_;
        // Adding 20 before the division rounds to the nearest column: sample 19 stays on column
        // 100 and sample 20 moves to 101. About 40 samples therefore share a column.
        return {100 + (k + 20) / 40, row_(k)};
    }
    // Mutable because PointAt is const. StartPoint is not counted, nor is a request that throws.
    mutable int asked_ = 0;

private:
    std::int32_t last_;
    std::function<std::int32_t(std::int32_t)> row_;
    std::int32_t failAt_;
};

TEST(ResponseTrace, ColourComesFromTheIndex)
{
    const struct {
        std::int32_t index;
        Rgb colour;
    } cases[] = {
        {0, Black}, {1, Red}, {2, Blue}, {3, Lime}, {4, Aqua}, {-1, Aqua}, {5, Aqua}, {INT_MIN, Aqua},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("index " + std::to_string(c.index));
        EXPECT_EQ(TraceColour(c.index), c.colour);
        ChartRaster raster;
        // 8000 samples reach column 300, so the probe at column 150 lies on the line.
        DrawResponseTrace(raster, c.index, FormulaPoints(8000, [](auto) { return 100; }));
        EXPECT_EQ(raster.Pixel(150, 100), c.colour);
        EXPECT_EQ(raster.PenColour(), Black);
    }
}

TEST(ResponseTrace, AFlatResponseIsOneLineEndingOnePixelShortOfTheLastPoint)
{
    for (const std::int32_t last : {8000, 64000}) {
        SCOPED_TRACE("N = " + std::to_string(last));
        ChartRaster raster;
        const FormulaPoints points(last, [](auto) { return 100; });
        DrawResponseTrace(raster, 1, points);
        Pixels expected;
        // For 8000 samples the last point is on column 300 and the final line omits its end,
        // leaving columns 100 to 299. The request count below shows that sample 0 is asked for as
        // well.
        for (int x = 100; x < 100 + last / 40; ++x) expected.insert({x, 100});
        EXPECT_EQ(PixelsOf(raster, Red), expected);
        EXPECT_EQ(points.asked_, last + 1);
        EXPECT_EQ(raster.Position(), (TracePoint{100 + last / 40, 100}));
    }
}

TEST(ResponseTrace, RowsAboveTheRasterAreClippedAndTheRestIsDrawn)
{
    ChartRaster raster;
    // +50 dB and beyond between 1 fs and 1.25 fs: up to row -190000 and back.
    DrawResponseTrace(raster, 2, FormulaPoints(8000, [](std::int32_t k) {
                          // Samples 3999 and 4000 both fall on column 200, and 5000 and 5001 on
                          // 225, so the jumps are vertical lines.
                          return k >= 4000 && k <= 5000 ? -190000 : 300;
                      }));
    EXPECT_EQ(raster.Pixel(150, 300), Blue);
    EXPECT_EQ(raster.Pixel(250, 300), Blue);
    for (int y = 0; y < 300; ++y) {
        EXPECT_EQ(raster.Pixel(200, y), Blue) << "up at 1 fs, row " << y;
        EXPECT_EQ(raster.Pixel(225, y), Blue) << "down at 1.25 fs, row " << y;
    }
    EXPECT_EQ(raster.Pixel(210, 0), White);  // the part far above the raster
    EXPECT_EQ(raster.PenColour(), Black);
}

TEST(ResponseTrace, LaterTracesLieOverEarlierOnesAndAnErrorKeepsWhatWasDrawn)
{
    ChartRaster raster;
    DrawResponseTrace(raster, 1, FormulaPoints(8000, [](auto) { return 200; }));
    // The row rises with the column, so this diagonal meets the flat trace at (200, 200), where
    // the later colour must win.
    DrawResponseTrace(raster, 3, FormulaPoints(8000, [](std::int32_t k) { return 100 + k / 40; }));
    EXPECT_EQ(raster.Pixel(200, 200), Lime);  // the crossing
    EXPECT_EQ(raster.Pixel(250, 200), Red);

    // Sample 3999 is on column 200, whose pixel is left out as the end of the last line, so the
    // blue stops at 199. The exception must reach the caller with the pen already restored.
    const FormulaPoints failing(8000, [](auto) { return 400; }, 4000);
    EXPECT_THROW(DrawResponseTrace(raster, 2, failing), PlatformError);
    Pixels drawnBeforeTheError;
    for (int x = 100; x < 200; ++x) drawnBeforeTheError.insert({x, 400});  // up to sample 3999
    EXPECT_EQ(PixelsOf(raster, Blue), drawnBeforeTheError);
    EXPECT_EQ(raster.PenColour(), Black);
}

}  // namespace
}  // namespace qsplot
