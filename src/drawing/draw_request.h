#pragma once

#include "core/multiple_profile.h"
#include "core/stage_limits.h"

#include <array>
#include <cstdint>
#include <string>

namespace qsplot {

// The user's choices for one drawing.
struct DrawRequest {
    ConversionMode mode = 0;
    RateMultiple multiple = 3;
    std::array<std::string, MaxStages> stagePaths;  // stage 1 first; empty: no file chosen
    std::array<bool, MaxStages> stageFlat{};        // replace the stage by the flat filter once read
    bool clearBeforeDraw = false;
    std::int32_t colourIndex = 0;  // 0..4, or -1 when no colour is chosen
};

}  // namespace qsplot
