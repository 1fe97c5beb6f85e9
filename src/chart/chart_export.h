#pragma once

#include "chart/chart_picture.h"

#include <QImage>

#include <cstdint>
#include <optional>
#include <span>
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

// What the window says when its picture would be saved over the stage file `stage`.
std::string StageFileSaveMessage(const std::string& shownPath, const std::string& stage);

// Saves the picture as qsPlot.bmp in the working directory, whose path as it was last set is
// `workingFolder`: errors name the file by it, even when the folder is gone. Written as every
// output is (WriteOutputFile), never into one of the files of `stagePaths` (empty ones are
// unused): then nothing is written and the message to show is returned. Without a raster,
// nothing. Throws PlatformError when the file cannot be created or written.
[[nodiscard]] std::optional<std::string> SaveChartBitmap(const ChartPicture& picture, const std::string& workingFolder,
                                                         std::span<const std::string> stagePaths);

}  // namespace qsplot
