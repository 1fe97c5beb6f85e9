#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace qsplot {

// Where a picture file is decoded to: width x height pixels, row after row from the top, each
// 0xffRRGGBB as a 32-bit RGB image holds them.
struct PixelGrid {
    std::span<std::uint32_t> pixels;
    int width = 0;
    int height = 0;

    void Set(int x, int y, std::uint8_t red, std::uint8_t green, std::uint8_t blue) const
    {
        pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
            0xff000000u | std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue;
    }
};

// Why a picture of `width` x `height` pixels does not fit the grid: "is 640 x 480, not 1800 x 700".
inline std::string SizeRefusal(std::int64_t width, std::int64_t height, const PixelGrid& grid)
{
    return "is " + std::to_string(width) + " x " + std::to_string(height) + ", not " + std::to_string(grid.width) +
           " x " + std::to_string(grid.height);
}

}  // namespace qsplot
