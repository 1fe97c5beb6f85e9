#pragma once

#include "core/rgb.h"
#include "core/trace_points.h"

#include <QFont>
#include <QImage>

#include <string_view>

namespace qsplot {

// Loads the chart's font now. Throws PlatformError when none of its faces can be read (none
// installed, or no file descriptor left to open one), which would paint every label as boxes.
void LoadChartFont();

// The 1800 x 700 picture every chart and trace is painted on, with its pen, its white brush,
// its font and the current position of its pen. Every operation clips at the edges.
class ChartRaster {
public:
    static constexpr int Width = 1800;
    static constexpr int Height = 700;

    // All white, pen black at (0, 0). Throws PlatformError when the picture cannot be had.
    ChartRaster();

    void MoveTo(int x, int y);
    // Paints from the current position towards (x, y): the start pixel and every pixel up to,
    // but not including, (x, y); a zero-length line paints nothing. (x, y) becomes current.
    void LineTo(int x, int y);
    void SetPixel(int x, int y, Rgb colour);
    // One line of UTF-8 text whose first cell has its top-left corner at (x, y), on white cells
    // (the text's width by the font's cell height).
    void TextOut(int x, int y, std::string_view text);
    // Paints left <= x < right, top <= y < bottom white.
    void FillRect(int left, int top, int right, int bottom);
    // Takes every pixel of `picture`, a 32-bit RGB image of the raster's size.
    void CopyFrom(const QImage& picture);

    void SetPenColour(Rgb colour) { pen_ = colour; }
    Rgb PenColour() const { return pen_; }
    TracePoint Position() const { return position_; }

    Rgb Pixel(int x, int y) const;
    // The picture as 32-bit RGB, for display and export.
    const QImage& Image() const { return image_; }

private:
    void Paint(int x, int y, Rgb colour);

    QImage image_;
    QFont font_;
    Rgb pen_ = Black;
    TracePoint position_{0, 0};
};

}  // namespace qsplot
