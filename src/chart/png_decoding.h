#pragma once

#include "chart/pixel_grid.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace qsplot {

// True for the eight bytes a PNG file begins with.
bool LooksLikePng(std::span<const std::uint8_t> file);

// Decodes a PNG of the kind qsplot writes into `grid`, whose size it must have: 8-bit RGB, not
// interlaced, every chunk whole and its check right, the image data exactly the rows. Chunks
// that only describe the picture are passed over. Returns why a file was refused ("is damaged:
// ..."), or nothing; throws std::bad_alloc when the inflater finds no memory.
std::optional<std::string> DecodeChartPng(std::span<const std::uint8_t> file, const PixelGrid& grid);

}  // namespace qsplot
