#pragma once

#include <cstdint>

namespace qsplot {

// The chart's scale, shared by the layout that draws the grid and the response plotted on it:
// f fs on column 100 + 100 f, L dB on row 100 - 2 L.
inline constexpr std::int32_t ZeroFsColumn = 100;
inline constexpr std::int32_t ColumnsPerFs = 100;
inline constexpr std::int32_t ZeroDbRow = 100;
inline constexpr std::int32_t RowsPerDb = 2;

constexpr std::int32_t ColumnOfFrequency(std::int32_t fs) { return ZeroFsColumn + ColumnsPerFs * fs; }
constexpr std::int32_t RowOfLevel(std::int32_t dB) { return ZeroDbRow - RowsPerDb * dB; }

}  // namespace qsplot
