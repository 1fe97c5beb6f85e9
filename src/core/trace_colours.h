#pragma once

#include "core/rgb.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace qsplot {

// The colours a trace may be drawn in, by item index, as the colour box lists them.
struct TraceColourItem {
    std::string_view name;
    Rgb rgb;
};

inline constexpr std::array<TraceColourItem, 5> TraceColours = {{
    {"black", Black},
    {"red", Red},
    {"blue", Blue},
    {"lime", Lime},
    {"aqua", Aqua},
}};

// The pen colour of a trace: the item's colour, aqua for any index that is no item (-1 when
// no colour is chosen).
constexpr Rgb TraceColour(std::int32_t colourIndex)
{
    const auto index = static_cast<std::size_t>(colourIndex);
    return colourIndex >= 0 && index < TraceColours.size() ? TraceColours[index].rgb : Aqua;
}

}  // namespace qsplot
