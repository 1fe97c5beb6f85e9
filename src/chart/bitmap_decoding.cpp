/*
 * Reads a bitmap file from memory into a pixel grid, or says in words why it will not. The header
 * fields are read first, then checked for the kind of bitmap, the picture size and the byte
 * counts, each check relying on those before it. Pixels are copied only once every check has
 * passed, so a refused file leaves the grid as it was.
 */
#include "chart/bitmap_decoding.h"

#include "chart/bitmap_layout.h"

namespace qsplot {

namespace {

// Starts at the last byte, the most significant: 36 00 00 00 in hexadecimal gives 54. The caller
// must make sure that offset + size lies within `bytes`, as nothing is checked here.
std::uint32_t LittleEndian(std::span<const std::uint8_t> bytes, std::size_t offset, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[offset + static_cast<std::size_t>(i)];
    return value;
}

struct InfoHeader {
    std::uint32_t size;
    std::int32_t width;
    std::int32_t height;  // negative: the top row first
    std::uint32_t planes;
    std::uint32_t bitsPerPixel;
    std::uint32_t compression;
};

// Why the header describes another kind of bitmap than qsplot writes, if it does.
std::optional<std::string> KindRefusal(const InfoHeader& info)
{
    // The header size comes first because the other fields lie at the offsets they were read from
    // only in a header of this layout.
    if (info.size != BitmapInfoHeaderSize) {
        return "is a BMP with a " + std::to_string(info.size) + "-byte info header; qsplot writes 40 bytes";
    }
    if (info.planes != 1) return "is a BMP of " + std::to_string(info.planes) + " planes; qsplot writes one";
    if (info.bitsPerPixel != BitmapBitsPerPixel) {
        return "is a " + std::to_string(info.bitsPerPixel) + "-bit BMP; qsplot writes 24 bits per pixel";
    }
    if (info.compression != 0) return "is a compressed BMP; qsplot writes none";
    if (info.height < 0) return "is a BMP with the top row first; qsplot writes the bottom row first";
    return std::nullopt;
}

}  // namespace

bool LooksLikeBitmap(std::span<const std::uint8_t> file) { return file.size() >= 2 && file[0] == 'B' && file[1] == 'M'; }

std::optional<std::string> DecodeChartBitmap(std::span<const std::uint8_t> file, const PixelGrid& grid)
{
    if (!LooksLikeBitmap(file)) return "is not a BMP picture";
    // Must come before the field reads below, which index the headers unchecked.
    if (file.size() < BitmapHeadersSize) {
        return "is cut short: " + std::to_string(file.size()) + " bytes, less than the headers of a BMP";
    }
    const std::uint32_t promised = LittleEndian(file, 2, 4);
    const std::uint32_t pixelsAt = LittleEndian(file, 10, 4);
    const InfoHeader info{LittleEndian(file, 14, 4),
                          static_cast<std::int32_t>(LittleEndian(file, 18, 4)),
                          static_cast<std::int32_t>(LittleEndian(file, 22, 4)),
                          LittleEndian(file, 26, 2),
                          LittleEndian(file, 28, 2),
                          LittleEndian(file, 30, 4)};
    if (auto refusal = KindRefusal(info)) return refusal;
    if (info.width != grid.width || info.height != grid.height) return SizeRefusal(info.width, info.height, grid);

    const std::size_t rowBytes = BitmapRowBytes(grid.width);
    // Summed as std::size_t, since the offset comes from the file and could wrap a 32-bit sum. A
    // grid 5 wide and 2 high has rows of 16 bytes, so pixels starting at 54 end at 86.
    const std::size_t pixelsEnd = std::size_t{pixelsAt} + rowBytes * static_cast<std::size_t>(grid.height);
    // The pixels may start later than right after the headers, but not inside them.
    if (pixelsAt < BitmapHeadersSize || promised < pixelsEnd) {
        return "is damaged: its header promises " + std::to_string(promised) + " bytes, too few for its pixels";
    }
    if (file.size() < promised) {
        return "is cut short: " + std::to_string(file.size()) + " of the " + std::to_string(promised) +
               " bytes its header promises";
    }
    // Past this test the file's size equals the promised one, which covers the end of the pixels,
    // so the loop below stays inside `file`.
    if (file.size() > promised) {
        return "holds " + std::to_string(file.size()) + " bytes, more than the " + std::to_string(promised) +
               " its header promises";
    }
    const std::uint8_t* row = file.data() + pixelsAt;
    // The first row in the file is the lowest of the picture, so y counts down while `row` moves
    // forward. Stepping by `rowBytes` skips the padding.
    for (int y = grid.height - 1; y >= 0; --y, row += rowBytes) {
        for (int x = 0; x < grid.width; ++x) grid.Set(x, y, row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    }
    return std::nullopt;
}

}  // namespace qsplot
