#pragma once

#include "core/multiple_profile.h"

#include <array>
#include <cstdint>
#include <string>

namespace qsplot {

// The user's choices for one drawing.
struct DrawRequest {
    ConversionMode mode = 0;
    RateMultiple multiple = 3;
    std::array<std::string, 4> stagePaths;  // stage 1 first; empty: no file chosen
    std::array<bool, 4> stageFlat{};        // replace the stage by the flat filter once read
    bool clearBeforeDraw = false;
    std::int32_t colourIndex = 0;  // 0..4, or -1 when no colour is chosen
};

}  // namespace qsplot
