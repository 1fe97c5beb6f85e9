#pragma once

#include <cstdint>
#include <span>

namespace qsplot {

// A pixel of the chart raster: x to the right, y downwards from the top-left corner.
struct TracePoint {
    std::int32_t x;
    std::int32_t y;
    friend bool operator==(const TracePoint&, const TracePoint&) = default;
};

// The points of one response trace, computed one at a time as the trace asks for them.
class TracePoints {
public:
    virtual ~TracePoints() = default;

    // N: the samples run from k = 0 to N.
    virtual std::int32_t LastSampleIndex() const = 0;
    // The zero-frequency point the trace starts from.
    virtual TracePoint StartPoint() const = 0;
    // The point of sample k, 0 <= k <= N.
    virtual TracePoint PointAt(std::int32_t k) const = 0;
    // The points of the samples first, first + 1, ... one for each element of `points`, each
    // as PointAt gives it; a source may evaluate several samples together. When a sample
    // fails, its error is thrown and the points before it may or may not have been filled.
    virtual void PointsAt(std::int32_t first, std::span<TracePoint> points) const
    {
        for (std::size_t i = 0; i < points.size(); ++i) points[i] = PointAt(first + static_cast<std::int32_t>(i));
    }
};

}  // namespace qsplot
