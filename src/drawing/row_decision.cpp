#include "drawing/row_decision.h"

#include "drawing/cascade_response.h"

#include <algorithm>
#include <cmath>

namespace qsplot {

namespace {

// x moved down or up by 2^-60 of itself, whatever its sign: beyond the rounding of x to the
// extended format and the rounding of this step itself.
constexpr long double Widening = 0x1p-60L;
long double Below(long double x) { return x - std::fabs(x) * Widening; }
long double Above(long double x) { return x + std::fabs(x) * Widening; }

constexpr long double InverseLn10Above = 0.4343L;  // 1 / ln 10 = 0.434294...
constexpr long double DecadesPerRow = 1.0L / 40;   // 0.5 dB
constexpr long double LogUnit = LogUlps * 0x1p-63L;
// |log10 Fhi| <= |log10l(Fhi)| / (1 - LogUnit): a little more than 1.
constexpr long double LogExtentGrowth = 1 + 0x1p-58L;

struct Interval {
    long double low;
    long double high;
};

Interval MagnitudeOf(const StageEstimate& estimate)
{
    const long double a = std::fabs(static_cast<long double>(estimate.amplitude));
    const long double low = Below(a - estimate.bound);
    return {low > 0 ? low : 0, Above(a + estimate.bound)};
}

}  // namespace

std::optional<std::int32_t> DecidedRow(std::span<const StageEstimate> stages)
{
    static const std::int32_t floorRow = MagnitudeRow(MagnitudeFloor);
    Interval magnitude = MagnitudeOf(stages.front());
    for (const StageEstimate& stage : stages.subspan(1)) {
        const Interval s = MagnitudeOf(stage);
        magnitude.low *= s.low;
        magnitude.high *= s.high;
    }
    if (magnitude.high <= MagnitudeFloor) return floorRow;

    const long double low = std::max(magnitude.low, MagnitudeFloor);
    const long double top = std::log10(magnitude.high);
    const long double fall = Above(Above(Above(magnitude.high - low) / low) * InverseLn10Above);
    // Wider than a row, the interval holds an edge between rows (and its ends may lie beyond
    // every row a level can have).
    if (!(fall < DecadesPerRow)) return std::nullopt;
    const long double extent = Above(Above(std::fabs(top) + fall) * LogExtentGrowth);
    const long double slack = 2 * LogUnit * extent;  // exact: a power of two times extent
    const std::int32_t lowestLevelRow = RowOfDecades(Below(Below(top - fall) - slack));
    const std::int32_t highestLevelRow = RowOfDecades(Above(top + slack));
    if (lowestLevelRow != highestLevelRow) return std::nullopt;
    return highestLevelRow;
}

}  // namespace qsplot
