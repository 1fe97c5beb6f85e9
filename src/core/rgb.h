/*
 * Colours are three 8-bit channels compared member by member; every named constant sets each
 * channel to either 0 or 255.
 */
#pragma once

#include <cstdint>

namespace qsplot {

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb White{255, 255, 255};
inline constexpr Rgb Black{0, 0, 0};
inline constexpr Rgb Red{255, 0, 0};
inline constexpr Rgb Blue{0, 0, 255};
inline constexpr Rgb Lime{0, 255, 0};
inline constexpr Rgb Aqua{0, 255, 255};

}  // namespace qsplot
