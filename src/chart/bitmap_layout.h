#pragma once

#include <cstddef>
#include <cstdint>

namespace qsplot {

// The Windows bitmap as qsplot writes and reads it: a 14-byte file header, the 40-byte info
// header, then rows of 24-bit pixels (blue, green, red), the bottom row first, each padded to
// a multiple of 4 bytes.
inline constexpr std::uint32_t BitmapFileHeaderSize = 14;
inline constexpr std::uint32_t BitmapInfoHeaderSize = 40;
inline constexpr std::uint32_t BitmapHeadersSize = BitmapFileHeaderSize + BitmapInfoHeaderSize;
inline constexpr std::uint16_t BitmapBitsPerPixel = 24;

constexpr std::size_t BitmapRowBytes(int width) { return (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4; }

}  // namespace qsplot
