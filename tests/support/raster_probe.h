#pragma once

#include "chart/chart_raster.h"

#include <set>
#include <utility>

namespace qsplot::testing {

using Pixels = std::set<std::pair<int, int>>;

// Every pixel of the raster in `colour`.
inline Pixels PixelsOf(const ChartRaster& raster, Rgb colour)
{
    Pixels pixels;
    for (int y = 0; y < ChartRaster::Height; ++y) {
        for (int x = 0; x < ChartRaster::Width; ++x) {
            if (raster.Pixel(x, y) == colour) pixels.insert({x, y});
        }
    }
    return pixels;
}

// Paints the whole raster in `colour` with the pen, so that the white cells of text painted
// afterwards stand out; the pen is black again afterwards.
inline void Underpaint(ChartRaster& raster, Rgb colour)
{
    raster.SetPenColour(colour);
    for (int y = 0; y < ChartRaster::Height; ++y) {
        raster.MoveTo(0, y);
        raster.LineTo(ChartRaster::Width, y);
    }
    raster.SetPenColour(Black);
}

// The extent of the text cell whose top-left corner is (x, y) on an underpainted raster: how
// far the pixels that are not `under` run right along row y and down column x.
struct Cell {
    int width;
    int height;
};

inline Cell CellAt(const ChartRaster& raster, int x, int y, Rgb under)
{
    Cell cell{0, 0};
    while (x + cell.width < ChartRaster::Width && raster.Pixel(x + cell.width, y) != under) ++cell.width;
    while (y + cell.height < ChartRaster::Height && raster.Pixel(x, y + cell.height) != under) ++cell.height;
    return cell;
}

}  // namespace qsplot::testing
