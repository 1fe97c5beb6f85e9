#pragma once

#include "chart/chart_picture.h"

#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

namespace qsplot {

inline constexpr const char* ChartBitmapName = "qsPlot.bmp";

// The picture as a 24-bit Windows bitmap: file header, 40-byte info header, rows bottom first.
std::vector<std::uint8_t> EncodeBitmap(const QImage& image);

// The text for a failure to create the picture file `shownPath`, with the system's error number.
std::string BitmapCreationError(const std::string& shownPath, int error);

// Writes the raster as a bitmap to `path`, replacing any file there. `shownPath` names the
// file in the creation error. Throws PlatformError when the file cannot be created or a write
// fails; a file that was created is closed either way and keeps what was written.
void WriteChartBitmap(const ChartRaster& raster, const std::string& path, const std::string& shownPath);

// Saves the picture as qsPlot.bmp in the working directory, whose path as it was last set is
// `workingFolder`: the creation error names the file by it, even when the folder is gone.
// Without a raster, nothing.
void SaveChartBitmap(const ChartPicture& picture, const std::string& workingFolder);

}  // namespace qsplot
