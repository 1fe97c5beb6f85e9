#pragma once

#include "chart/chart_export.h"
#include "chart/chart_raster.h"
#include "output/protected_files.h"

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

// Saves the picture in its format, as WriteOutputFile writes it: nothing, or the file of `never`
// the output turned out to be (nothing written).
[[nodiscard]] std::optional<std::string> SaveRenderedPicture(const ChartRaster& raster, const OutputTarget& target,
                                                             const ProtectedFiles& never);

}  // namespace qsplot
