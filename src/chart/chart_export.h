#pragma once

#include "chart/chart_picture.h"

#include <QImage>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qsplot {

inline constexpr const char* ChartBitmapName = "qsPlot.bmp";

enum class PictureFormat {
    Bitmap,  // what the window saves
    Png,
};

// The picture as a 24-bit Windows bitmap: file header, 40-byte info header, rows bottom first.
std::vector<std::uint8_t> EncodeBitmap(const QImage& image);

// The picture's bytes in `format`, encoded in memory so that every write of them is checked.
std::vector<std::uint8_t> EncodePicture(const QImage& image, PictureFormat format);

// Writes the raster as a bitmap to `path`, replacing any file there. `shownPath` names the
// file in the creation error. Throws PlatformError when the file cannot be created or a write
// fails; a file that was created is closed either way and keeps what was written.
void WriteChartBitmap(const ChartRaster& raster, const std::string& path, const std::string& shownPath);

// Saves the picture as qsPlot.bmp in the working directory, whose path as it was last set is
// `workingFolder`: the creation error names the file by it, even when the folder is gone.
// Without a raster, nothing.
void SaveChartBitmap(const ChartPicture& picture, const std::string& workingFolder);

}  // namespace qsplot
