#pragma once

#include "chart/pixel_grid.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace qsplot {

// True for the bytes a Windows bitmap file begins with.
bool LooksLikeBitmap(std::span<const std::uint8_t> file);

// Decodes a bitmap of the one kind qsplot writes into `grid`, whose size it must have: a
// 40-byte info header, one plane, 24 bits per pixel, no compression, the bottom row first, and
// exactly the size its file header promises. Returns why a file was refused ("is cut short:
// ..."), or nothing.
std::optional<std::string> DecodeChartBitmap(std::span<const std::uint8_t> file, const PixelGrid& grid);

}  // namespace qsplot
