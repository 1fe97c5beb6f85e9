/*
 * Paints the fixed parts of a chart: frames, dot grid, axes, title and stage captions. The span in
 * fs of the profile sets the horizontal extent, from which GeometryOf derives the right edges and
 * the caption positions, while the vertical positions are constants. DrawChartLayout calls the
 * drawing helpers in an order that matters, since later strokes and the white cells behind text
 * cover earlier ones. It does not clear the raster; ClearChartRaster is a separate step for the
 * caller.
 */
#include "chart/chart_layout.h"

#include "core/chart_scale.h"

#include <array>
#include <string>

namespace qsplot {

namespace {

constexpr int PlotLeft = ColumnOfFrequency(0);
constexpr int PlotTop = RowOfLevel(20);
constexpr int PlotBottom = RowOfLevel(-200);
constexpr int OuterLeft = 40;
constexpr int OuterTop = 20;
constexpr int OuterBottom = 550;
constexpr int LevelRows = 11;     // 0 dB to -200 dB every 20 dB
constexpr int TextLeft = 40;
constexpr int TitleRow = 580;
constexpr int CaptionRowStep = 20;

constexpr std::array<std::string_view, MaxStages> StageCaptionPrefixes = {
    "1stStage : ", "2ndStage : ", "3rdStage : ", "4thStage : "};

// Where the label of `fs` starts: its one or two digits centred under the tick.
int FrequencyLabelColumn(int fs) { return ColumnOfFrequency(fs) - (fs <= 9 ? 2 : 5); }

// LineTo leaves out its end pixel, so each corner is painted as the start of the next side, and
// the fourth side ends on the pixel the first began with. The colour is the raster's current pen.
void DrawRectangle(ChartRaster& raster, int left, int top, int right, int bottom)
{
    raster.MoveTo(left, top);
    raster.LineTo(left, bottom);
    raster.LineTo(right, bottom);
    raster.LineTo(right, top);
    raster.LineTo(left, top);
}

void DrawDotGrid(ChartRaster& raster, int span)
{
    // A dot on every other column of each 20 dB row, on every dB of each whole fs, and on
    // every other dB of each half fs.
    for (int i = 0; i < LevelRows; ++i) {
        // 50 dots per fs, two columns apart, fill the 100 columns of one fs; the <= adds the dot
        // on the right edge.
        for (int j = 0; j <= 50 * span; ++j) raster.SetPixel(PlotLeft + 2 * j, RowOfLevel(-20 * i), Blue);
    }
    for (int j = 0; j <= span; ++j) {
        for (int k = -20; k <= 200; ++k) raster.SetPixel(ColumnOfFrequency(j), RowOfLevel(-k), Blue);
    }
    // The bound is < span because each half lies to the right of its whole fs: a span of 2 has
    // halves at 0.5 and 1.5. Steps of 2 dB from k = -10 to 100 run from 20 dB down to -200 dB.
    for (int j = 0; j < span; ++j) {
        for (int k = -10; k <= 100; ++k) raster.SetPixel(ColumnOfFrequency(j) + ColumnsPerFs / 2, RowOfLevel(-2 * k), Blue);
    }
}

// Ticks to the left of the plot frame, each label ending at column 95 beside its tick in a
// font with 6 px digits.
void DrawLevelAxis(ChartRaster& raster)
{
    for (int i = 0; i < LevelRows; ++i) {
        raster.MoveTo(PlotLeft, RowOfLevel(-20 * i));
        raster.LineTo(95, RowOfLevel(-20 * i));
    }
    raster.TextOut(75, 75, "(dB)");
    for (int i = 0; i < LevelRows; ++i) {
        const std::string label = i == 0 ? "0" : std::to_string(-20 * i);
        // The label is right-aligned by its length: "-200" is 4 * 6 = 24 px wide and starts at
        // column 71, "0" starts at column 89. The 5 rows upward set the text beside its tick
        // instead of below it.
        raster.TextOut(95 - 6 * static_cast<int>(label.size()), RowOfLevel(-20 * i) - 5, label);
    }
}

// Ticks under the plot frame at every whole fs, each number centred under its tick.
void DrawFrequencyAxis(ChartRaster& raster, int span, int fsLabelColumn)
{
    for (int k = 0; k <= span; ++k) {
        raster.MoveTo(ColumnOfFrequency(k), PlotBottom);
        raster.LineTo(ColumnOfFrequency(k), 505);
    }
    for (int k = 0; k <= span; ++k) {
        raster.TextOut(FrequencyLabelColumn(k), 507, std::to_string(k));
    }
    raster.TextOut(fsLabelColumn, 507, "(fs)");
}

void DrawStageCaptions(ChartRaster& raster, std::span<const std::string> stagePaths, int stages)
{
    // Stops at the shorter of the two counts, so neither a missing path nor an unused stage is
    // read. Captions go at rows 600, 620, 640 and 660, all above the raster's bottom at 700.
    for (std::size_t n = 0; n < stagePaths.size() && n < static_cast<std::size_t>(stages); ++n) {
        raster.TextOut(TextLeft, TitleRow + CaptionRowStep * static_cast<int>(n + 1),
                       StageCaption(static_cast<int>(n), stagePaths[n]));
    }
}

}  // namespace

// `stage` counts from 0 and indexes the prefixes unchecked, so callers must keep it below
// MaxStages.
std::string StageCaption(int stage, const std::string& path)
{
    return std::string(StageCaptionPrefixes[static_cast<std::size_t>(stage)]) + path;
}

ChartGeometry GeometryOf(const MultipleProfile& profile)
{
    const int span = profile.spanFs;
    const int plotRight = ColumnOfFrequency(span);
    const int outerRight = plotRight + 50;
    const int lastLabelColumn = FrequencyLabelColumn(span);
    // The gap after the last label is 2 px: one digit takes 6 px, hence 8, and two take 12, hence
    // 14. For a span of 16 the outer right edge is 1700 + 50 = 1750, so the caption reads 1750 -
    // 40 + 1 = 1711 by 550 - 20 + 1 = 531.
    return {plotRight, outerRight, lastLabelColumn + (span <= 9 ? 8 : 14),
            std::to_string(outerRight - OuterLeft + 1) + "x" +
                std::to_string(OuterBottom - OuterTop + 1)};
}

std::string RateChangeName(const MultipleProfile& profile, ConversionMode mode)
{
    return IsInterpolation(mode) ? std::string(profile.interpolationLabel) + " interpolation"
                                 : std::string(profile.decimationLabel) + " decimation";
}

std::string ChartTitle(const MultipleProfile& profile, ConversionMode mode)
{
    return "■■■ " + RateChangeName(profile, mode) + " ■■■";
}

void ClearChartRaster(ChartPicture& picture)
{
    picture.Raster().FillRect(0, 0, ChartRaster::Width, ChartRaster::Height);
}

void DrawChartLayout(ChartRaster& raster, const MultipleProfile& profile, ConversionMode mode,
                     std::span<const std::string> stagePaths)
{
    const auto geometry = GeometryOf(profile);
    const int span = profile.spanFs;
    DrawRectangle(raster, OuterLeft, OuterTop, geometry.outerRight, OuterBottom);
    raster.TextOut(geometry.plotRight, 555, geometry.sizeCaption);
    DrawDotGrid(raster, span);
    // Drawn after the dots, so that the frame's solid lines replace the blue dots that fall on its
    // edges.
    DrawRectangle(raster, PlotLeft, PlotTop, geometry.plotRight, PlotBottom);
    DrawLevelAxis(raster);
    DrawFrequencyAxis(raster, span, geometry.fsLabelColumn);
    raster.TextOut(TextLeft, TitleRow, ChartTitle(profile, mode));
    DrawStageCaptions(raster, stagePaths, profile.stagesInUse);
}

}  // namespace qsplot
