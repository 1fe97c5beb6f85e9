/*
 * Turns the chart picture into the bytes of a PNG or BMP file and saves the BMP under its fixed
 * name. Saving encodes the raster, hands the bytes to the output writer together with the stage
 * files to be protected, and turns a clash with one of them into a message for the user. The
 * bitmap is put together by hand, field by field, in the layout the decoder expects.
 */
#include "chart/chart_export.h"

#include "chart/bitmap_layout.h"
#include "core/platform_error.h"
#include "output/checked_write.h"
#include "output/output_file.h"

#include <QBuffer>
#include <QImageWriter>

#include <algorithm>
#include <filesystem>
#include <iterator>

namespace qsplot {

namespace {

constexpr std::uint32_t PixelsPerMetre = 3780;  // 96 dpi

// Puts out the lowest byte first: 54 in 4 bytes becomes 36 00 00 00 in hexadecimal. Bytes of
// `value` above the given count are dropped.
void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}


// The writer fills `bytes` through the buffer, and the result is a copy of them. A failed encoding
// throws PlatformError instead of returning a partial picture.
std::vector<std::uint8_t> EncodePng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) throw PlatformError(std::string(StreamWriteError));
    return {bytes.begin(), bytes.end()};
}

}  // namespace

// An image 5 wide and 2 high has 15 bytes of colour in a row, padded to 16, so 32 bytes of pixels
// and a file of 86 bytes. The order of the writes below is the file format itself: moving or
// resizing one shifts every field after it.
std::vector<std::uint8_t> EncodeBitmap(const QImage& image)
{
    const int width = image.width();
    const int height = image.height();
    const auto rowBytes = static_cast<std::uint32_t>(BitmapRowBytes(width));
    const std::uint32_t pixelBytes = rowBytes * static_cast<std::uint32_t>(height);
    std::vector<std::uint8_t> out;
    out.reserve(BitmapHeadersSize + pixelBytes);

    out.push_back('B');
    out.push_back('M');
    PutLittleEndian(out, BitmapHeadersSize + pixelBytes, 4);
    PutLittleEndian(out, 0, 4);  // reserved
    PutLittleEndian(out, BitmapHeadersSize, 4);

    PutLittleEndian(out, BitmapInfoHeaderSize, 4);
    PutLittleEndian(out, static_cast<std::uint32_t>(width), 4);
    PutLittleEndian(out, static_cast<std::uint32_t>(height), 4);  // positive: bottom row first
    PutLittleEndian(out, 1, 2);                                   // planes
    PutLittleEndian(out, BitmapBitsPerPixel, 2);
    PutLittleEndian(out, 0, 4);  // no compression
    PutLittleEndian(out, pixelBytes, 4);
    PutLittleEndian(out, PixelsPerMetre, 4);
    PutLittleEndian(out, PixelsPerMetre, 4);
    PutLittleEndian(out, 0, 4);  // colours used: all
    PutLittleEndian(out, 0, 4);  // important colours: all

    // The rows straight into their place, bottom row first, each padded to 4 bytes.
    const std::size_t headers = out.size();
    // The zero fill also supplies the padding, which the loop below never writes.
    out.resize(headers + pixelBytes, 0);
    std::uint8_t* row = out.data() + headers;
    for (int y = height - 1; y >= 0; --y, row += rowBytes) {
        // Reading a scan line as QRgb needs an image with 32 bits per pixel; any other depth would
        // give wrong colours or run past the line.
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<std::uint8_t>(qBlue(pixels[x]));
            row[3 * x + 1] = static_cast<std::uint8_t>(qGreen(pixels[x]));
            row[3 * x + 2] = static_cast<std::uint8_t>(qRed(pixels[x]));
        }
    }
    return out;
}

std::vector<std::uint8_t> EncodePicture(const QImage& image, PictureFormat format)
{
    return format == PictureFormat::Png ? EncodePng(image) : EncodeBitmap(image);
}

// Tells the user, in Japanese, that the path cannot be saved to because it is the coefficient file
// `stage`.
std::string StageFileSaveMessage(const std::string& shownPath, const std::string& stage)
{
    return "\"" + shownPath + "\" は係数ファイル \"" + stage + "\" なので保存できません。";
}

std::optional<std::string> SaveChartBitmap(const ChartPicture& picture, const std::string& workingFolder,
                                           std::span<const std::string> stagePaths)
{
    const ChartRaster* raster = picture.Existing();
    // With no picture nothing is written, and the result is the same as after a successful save.
    if (!raster) return std::nullopt;
    std::vector<std::string> named;
    // Stages without a file have an empty path, which names nothing to protect.
    std::ranges::copy_if(stagePaths, std::back_inserter(named), [](const std::string& path) { return !path.empty(); });
    WriteOptions options;
    // The full path serves for messages, while the writer is given the bare file name.
    options.shownPath = (std::filesystem::path(workingFolder) / ChartBitmapName).string();
    // A returned value is the stage file that the output would have overwritten, and it goes into
    // the message.
    const auto stage = WriteOutputFile(EncodeBitmap(raster->Image()), ChartBitmapName, ProtectedFiles(named), options);
    if (!stage) return std::nullopt;
    return StageFileSaveMessage(options.shownPath, *stage);
}

}  // namespace qsplot
