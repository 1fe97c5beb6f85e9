#include "chart/chart_layout.h"

#include <array>
#include <string>

namespace qsplot {

namespace {

// Scales shared with the trace: f fs on column 100 + 100 f, L dB on row 100 - 2 L.
constexpr int PlotLeft = 100;
constexpr int PlotTop = 60;       // +20 dB
constexpr int PlotBottom = 500;   // -200 dB
constexpr int OuterLeft = 40;
constexpr int OuterTop = 20;
constexpr int OuterBottom = 550;
constexpr int LevelRows = 11;     // 0 dB to -200 dB every 20 dB
constexpr int RowsPer20dB = 40;
constexpr int ColumnsPerFs = 100;
constexpr int TextLeft = 40;
constexpr int TitleRow = 580;
constexpr int CaptionRowStep = 20;

constexpr std::array<std::string_view, 4> StageCaptionPrefixes = {
    "1stStage : ", "2ndStage : ", "3rdStage : ", "4thStage : "};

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
    for (int i = 0; i < LevelRows; ++i) {
        for (int j = 0; j <= 50 * span; ++j) raster.SetPixel(PlotLeft + 2 * j, 100 + RowsPer20dB * i, Blue);
    }
    for (int j = 0; j <= span; ++j) {
        for (int k = -20; k <= 200; ++k) raster.SetPixel(PlotLeft + ColumnsPerFs * j, 100 + 2 * k, Blue);
    }
    for (int j = 0; j < span; ++j) {
        for (int k = -10; k <= 100; ++k) raster.SetPixel(150 + ColumnsPerFs * j, 100 + 4 * k, Blue);
    }
}

// Ticks to the left of the plot frame, each label ending at column 95 beside its tick in a
// font with 6 px digits.
void DrawLevelAxis(ChartRaster& raster)
{
    for (int i = 0; i < LevelRows; ++i) {
        raster.MoveTo(PlotLeft, 100 + RowsPer20dB * i);
        raster.LineTo(95, 100 + RowsPer20dB * i);
    }
    raster.TextOut(75, 75, "(dB)");
    for (int i = 0; i < LevelRows; ++i) {
        const std::string label = i == 0 ? "0" : std::to_string(-20 * i);
        raster.TextOut(95 - 6 * static_cast<int>(label.size()), 95 + RowsPer20dB * i, label);
    }
}

// Ticks under the plot frame at every whole fs, each number centred under its tick.
void DrawFrequencyAxis(ChartRaster& raster, int span, int fsLabelColumn)
{
    for (int k = 0; k <= span; ++k) {
        raster.MoveTo(PlotLeft + ColumnsPerFs * k, PlotBottom);
        raster.LineTo(PlotLeft + ColumnsPerFs * k, 505);
    }
    for (int k = 0; k <= span; ++k) {
        raster.TextOut((k <= 9 ? 98 : 95) + ColumnsPerFs * k, 507, std::to_string(k));
    }
    raster.TextOut(fsLabelColumn, 507, "(fs)");
}

void DrawStageCaptions(ChartRaster& raster, std::span<const std::string> stagePaths, int stages)
{
    for (std::size_t n = 0; n < stagePaths.size() && n < static_cast<std::size_t>(stages); ++n) {
        raster.TextOut(TextLeft, TitleRow + CaptionRowStep * static_cast<int>(n + 1),
                       std::string(StageCaptionPrefixes[n]) + stagePaths[n]);
    }
}

}  // namespace

ChartGeometry GeometryOf(RateMultiple multiple)
{
    const int span = ProfileOf(multiple).spanFs;
    const int plotRight = PlotLeft + ColumnsPerFs * span;
    const int outerRight = plotRight + 50;
    const int lastLabelColumn = (span <= 9 ? 98 : 95) + ColumnsPerFs * span;
    return {plotRight, outerRight, lastLabelColumn + (span <= 9 ? 8 : 14),
            std::to_string(outerRight - OuterLeft + 1) + "x" +
                std::to_string(OuterBottom - OuterTop + 1)};
}

std::string ChartTitle(RateMultiple multiple, ConversionMode mode)
{
    const auto profile = ProfileOf(multiple);
    const auto words = IsInterpolation(mode)
                           ? std::string(profile.interpolationLabel) + " interpolation"
                           : std::string(profile.decimationLabel) + " decimation";
    return "■■■ " + words + " ■■■";
}

void ClearChartRaster(ChartPicture& picture)
{
    picture.Raster().FillRect(0, 0, ChartRaster::Width, ChartRaster::Height);
}

void DrawChartLayout(ChartPicture& picture, RateMultiple multiple, ConversionMode mode,
                     std::span<const std::string> stagePaths)
{
    auto& raster = picture.Raster();
    const auto geometry = GeometryOf(multiple);
    const int span = ProfileOf(multiple).spanFs;
    DrawRectangle(raster, OuterLeft, OuterTop, geometry.outerRight, OuterBottom);
    raster.TextOut(geometry.plotRight, 555, geometry.sizeCaption);
    DrawDotGrid(raster, span);
    DrawRectangle(raster, PlotLeft, PlotTop, geometry.plotRight, PlotBottom);
    DrawLevelAxis(raster);
    DrawFrequencyAxis(raster, span, geometry.fsLabelColumn);
    raster.TextOut(TextLeft, TitleRow, ChartTitle(multiple, mode));
    DrawStageCaptions(raster, stagePaths, ProfileOf(multiple).stagesInUse);
}

}  // namespace qsplot
