#pragma once

#include "chart/chart_picture.h"

#include <optional>
#include <string>

namespace qsplot {

// Why a picture was not put on the raster.
struct PictureRefusal {
    bool unreadable;     // the file could not be opened or read; else it is no chart qsplot writes
    std::string reason;  // to follow the file's name: "cannot be read: Is a directory"
};

// Puts the picture in the file `path` on the raster, to be drawn over as the window draws over
// its chart when clearBeforeDraw is off. Only a chart as qsplot writes it is taken: an
// 1800 x 700 24-bit bitmap or 8-bit RGB PNG, whole and undamaged. Returns why a file was
// refused (the raster untouched), or nothing; throws std::bad_alloc when memory runs out.
std::optional<PictureRefusal> LoadChartPicture(ChartPicture& picture, const std::string& path);

}  // namespace qsplot
