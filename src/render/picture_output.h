#pragma once

#include "chart/chart_export.h"

#include <optional>
#include <string>

namespace qsplot {

// Where qsplot-render writes its picture, and in which format.
struct OutputTarget {
    std::string path = ChartBitmapName;  // the bytes of the command line
    PictureFormat format = PictureFormat::Bitmap;
};

// The format an output name asks for by its extension, in any case: ".bmp" or ".png"; a name
// without one (standard output, a device) gets the bitmap. Any other extension: none.
std::optional<PictureFormat> PictureFormatOf(const std::string& path);

// True for a name ending in ".efc", in any case: the extension of stage files, never written.
bool HasStageFileExtension(const std::string& path);

}  // namespace qsplot
