#include "chart/chart_raster.h"

#include "chart/font_face_name.h"
#include "chart/huge_page_image.h"
#include "core/platform_error.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRawFont>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace qsplot {

namespace {

// Line geometry needs headroom beyond 64 bits: products of two 33-bit spans and a doubling.
__extension__ using Wide = __int128;

constexpr int ChartFontPixels = 12;

QRgb ToQRgb(Rgb colour) { return qRgb(colour.red, colour.green, colour.blue); }

// The chart's positions were laid out for digits and minus signs 6 px wide, which the fixed
// pitch IPAGothic gives at 12 px; the fallbacks keep Japanese paths readable. The face is the
// same whatever the user's locale, so a chart looks the same everywhere.
struct ChartFace {
    const char* family;          // as the font database is asked for it
    const char* postScriptName;  // as the face names itself, in every language
};

constexpr std::array<ChartFace, 3> ChartFaces = {{
    {"IPAGothic", "IPAGothic"},
    {"IPAPGothic", "IPAPGothic"},
    {"Noto Sans CJK JP", "NotoSansCJKjp-Regular"},
}};

QFont ChartFont()
{
    QStringList families;
    for (const auto& face : ChartFaces) families.append(face.family);
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(ChartFontPixels);
    font.setStyleStrategy(QFont::NoAntialias);
    // Hinted as fontconfig hints the face by default, and so whatever the desktop's scale:
    // left to Qt, hinting is dropped wherever the screen is scaled, and the labels change.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

constexpr std::string_view NoChartFontMessage = "チャートのフォント (IPAGothic) を読み込めません";

Wide FloorDiv(Wide a, Wide b)
{
    const Wide q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

Wide CeilDiv(Wide a, Wide b) { return -FloorDiv(-a, b); }

// Pixel i of a line (0 <= i < n, n the larger of |dx| and |dy|) lies i steps along the major
// axis and round(i |d| / n), halves away from the start, along the minor one. Each pixel is a
// function of i alone, so clipping picks a range of i and never changes a pixel.
struct MinorAxis {
    Wide n;
    Wide d;  // |minor delta|, 0..n

    Wide Offset(Wide i) const { return (2 * i * d + n) / (2 * n); }
    // The first i whose offset is at least `lo`, and the last whose offset is at most `hi`.
    Wide FirstAtLeast(Wide lo) const { return d == 0 ? (lo <= 0 ? 0 : n) : CeilDiv(2 * n * lo - n, 2 * d); }
    Wide LastAtMost(Wide hi) const { return d == 0 ? (hi >= 0 ? n : -1) : FloorDiv(2 * n * (hi + 1) - n - 1, 2 * d); }
};

// The offsets from `start` in direction `step` (+1 or -1) that stay within [0, size).
struct OffsetRange {
    Wide lo;
    Wide hi;
};

OffsetRange InsideOffsets(Wide start, int step, int size)
{
    return step > 0 ? OffsetRange{-start, size - 1 - start} : OffsetRange{start - (size - 1), start};
}

}  // namespace

void ChartRaster::CopyFrom(const QImage& picture)
{
    // Row by row into the raster's own pixels: no conversion, no new image that could be null.
    const auto rowBytes = static_cast<std::size_t>(Width) * sizeof(QRgb);
    for (int y = 0; y < Height; ++y) std::memcpy(image_.scanLine(y), picture.constScanLine(y), rowBytes);
}

void LoadChartFont()
{
    // Without one of its own faces Qt paints with whatever it finds, or boxes.
    const QFont font = ChartFont();
    const QString face = PostScriptName(QRawFont::fromFont(font));
    const bool found = std::ranges::any_of(ChartFaces, [&face](const ChartFace& f) { return face == f.postScriptName; });
    if (!found || !QFontMetrics(font).inFont(QLatin1Char('0'))) throw PlatformError(std::string(NoChartFontMessage));
}

ChartRaster::ChartRaster() : image_(HugePageImage(Width, Height)), font_(ChartFont())
{
    if (image_.isNull()) throw PlatformError("システム リソースが足りません");
    image_.fill(ToQRgb(White));
}

void ChartRaster::MoveTo(int x, int y) { position_ = {x, y}; }

void ChartRaster::LineTo(int x, int y)
{
    const Wide dx = Wide{x} - position_.x;
    const Wide dy = Wide{y} - position_.y;
    const Wide adx = dx < 0 ? -dx : dx;
    const Wide ady = dy < 0 ? -dy : dy;
    const bool xMajor = adx >= ady;
    const Wide n = xMajor ? adx : ady;
    const Wide majorStart = xMajor ? position_.x : position_.y;
    const Wide minorStart = xMajor ? position_.y : position_.x;
    const int majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const int majorSize = xMajor ? Width : Height;
    const int minorSize = xMajor ? Height : Width;
    position_ = {x, y};
    if (n == 0) return;

    const MinorAxis minor{n, xMajor ? ady : adx};
    const auto majorInside = InsideOffsets(majorStart, majorStep, majorSize);
    const auto minorInside = InsideOffsets(minorStart, minorStep, minorSize);
    const Wide first = std::max({Wide{0}, majorInside.lo, minor.FirstAtLeast(minorInside.lo)});
    const Wide last = std::min({n - 1, majorInside.hi, minor.LastAtMost(minorInside.hi)});
    for (Wide i = first; i <= last; ++i) {
        const auto major = static_cast<int>(majorStart + majorStep * i);
        const auto other = static_cast<int>(minorStart + minorStep * minor.Offset(i));
        xMajor ? Paint(major, other, pen_) : Paint(other, major, pen_);
    }
}

void ChartRaster::SetPixel(int x, int y, Rgb colour) { Paint(x, y, colour); }

void ChartRaster::TextOut(int x, int y, std::string_view text)
{
    const QString qtext = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QFontMetrics metrics(font_, &image_);
    QPainter painter(&image_);
    painter.setFont(font_);
    painter.fillRect(x, y, metrics.horizontalAdvance(qtext), metrics.height(), ToQRgb(White));
    painter.setPen(ToQRgb(Black));
    painter.drawText(x, y + metrics.ascent(), qtext);
}

void ChartRaster::FillRect(int left, int top, int right, int bottom)
{
    const int x0 = std::max(left, 0);
    const int x1 = std::min(right, Width);
    for (int y = std::max(top, 0); y < std::min(bottom, Height) && x0 < x1; ++y) {
        std::fill(reinterpret_cast<QRgb*>(image_.scanLine(y)) + x0,
                  reinterpret_cast<QRgb*>(image_.scanLine(y)) + x1, ToQRgb(White));
    }
}

Rgb ChartRaster::Pixel(int x, int y) const
{
    const QRgb pixel = image_.pixel(x, y);
    return {static_cast<std::uint8_t>(qRed(pixel)), static_cast<std::uint8_t>(qGreen(pixel)),
            static_cast<std::uint8_t>(qBlue(pixel))};
}

void ChartRaster::Paint(int x, int y, Rgb colour)
{
    if (x < 0 || x >= Width || y < 0 || y >= Height) return;
    reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = ToQRgb(colour);
}

}  // namespace qsplot
