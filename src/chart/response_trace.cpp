#include "chart/response_trace.h"

namespace qsplot {

namespace {

// Sets the trace colour for its lifetime, so the next chart is drawn in black however the
// trace ends.
class TracePen {
public:
    TracePen(ChartRaster& raster, Rgb colour) : raster_(raster) { raster_.SetPenColour(colour); }
    ~TracePen() { raster_.SetPenColour(Black); }
    TracePen(const TracePen&) = delete;
    TracePen& operator=(const TracePen&) = delete;

private:
    ChartRaster& raster_;
};

}  // namespace

void DrawResponseTrace(ChartRaster& raster, std::int32_t colourIndex, const TracePoints& points)
{
    const TracePen pen(raster, TraceColour(colourIndex));
    const auto start = points.StartPoint();
    raster.MoveTo(start.x, start.y);
    for (std::int32_t k = 0; k <= points.LastSampleIndex(); ++k) {
        const auto point = points.PointAt(k);
        raster.LineTo(point.x, point.y);
    }
}

}  // namespace qsplot
