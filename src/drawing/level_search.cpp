#include "drawing/level_search.h"

#include <algorithm>
#include <cmath>

namespace qsplot {

namespace {

// A lobe takes a dozen steps or so; the cap only ends a search that a pathological response
// would keep going.
constexpr int MaxEvaluations = 100;
// (3 - sqrt 5) / 2: the golden section of an interval, from its best end.
constexpr long double GoldenSection = 0.381966011250105151795L;
// A parabola's pick this close (as a fraction of the interval searched) to a known point
// teaches little; a golden section is taken instead.
constexpr long double ClosestPick = 0.01L;
// A parabola is trusted only where it is fitted to points this close in level to the best:
// over a whole lobe, or across a null, it can promise too little.
constexpr long double TrustedSpreadDb = 0.05L;

// The squared magnitude: smooth across a lobe's top and across a null, where the level in dB
// has a pole.
long double PowerOf(const LevelPoint& point) { return std::pow(10.0L, point.levelDb / 10); }

long double PowerScore(const LevelPoint& point, Extreme extreme)
{
    return extreme == Extreme::Largest ? PowerOf(point) : -PowerOf(point);
}

// How many dB a power score promises beyond the best one.
long double PromisedDb(long double score, long double bestScore, Extreme extreme)
{
    if (score <= bestScore) return 0;
    if (extreme == Extreme::Largest) return 10 * std::log10(score / bestScore);
    if (score >= 0) return INFINITY;  // a power of zero or less: a null
    return 10 * std::log10(bestScore / score);
}

// y = y0 + slope (x - x0) + curvature (x - x0) (x - x1): the parabola through three points.
struct Parabola {
    long double x0, x1, y0, slope, curvature;

    long double At(long double x) const { return y0 + slope * (x - x0) + curvature * (x - x0) * (x - x1); }

    // Where it is largest on [lo, hi].
    long double PeakOn(long double lo, long double hi) const
    {
        if (curvature < 0) {
            const long double vertex = (x0 + x1) / 2 - slope / (2 * curvature);
            if (vertex > lo && vertex < hi) return vertex;
        }
        return At(lo) >= At(hi) ? lo : hi;
    }
};

Parabola Through(const LevelPoint& a, const LevelPoint& b, const LevelPoint& c, Extreme extreme)
{
    const long double ya = PowerScore(a, extreme);
    const long double yb = PowerScore(b, extreme);
    const long double ab = (yb - ya) / (b.position - a.position);
    const long double bc = (PowerScore(c, extreme) - yb) / (c.position - b.position);
    return {a.position, b.position, ya, ab, (bc - ab) / (c.position - a.position)};
}

}  // namespace

LevelPoint EvaluatedAt(long double position, const LevelAtPosition& levelAt)
{
    const SampleLevel level = levelAt(position);
    return {position, level.levelDb, level.floored};
}

LevelPoint RefineExtreme(std::vector<LevelPoint> known, Extreme extreme, const LevelAtPosition& levelAt)
{
    const auto score = [extreme](const LevelPoint& point) { return ScoreOf(point.levelDb, extreme); };
    for (int evaluations = 0; evaluations < MaxEvaluations && known.size() >= 2; ++evaluations) {
        const auto best = static_cast<std::size_t>(std::ranges::max_element(known, {}, score) - known.begin());
        if (known[best].floored) break;
        // The best point and its neighbours: the lobe's top lies between them.
        const std::size_t left = best == 0 ? 0 : best - 1;
        const std::size_t right = std::min(best + 1, known.size() - 1);
        const long double lo = known[left].position;
        const long double hi = known[right].position;
        const long double at = known[best].position;
        long double pick = (lo + hi) / 2;
        if (known.size() >= 3) {
            const std::size_t first = std::min(left, known.size() - 3);
            const Parabola parabola = Through(known[first], known[first + 1], known[first + 2], extreme);
            pick = parabola.PeakOn(lo, hi);
            const bool trusted = score(known[best]) - score(known[left]) <= TrustedSpreadDb &&
                                 score(known[best]) - score(known[right]) <= TrustedSpreadDb;
            const long double promised = PromisedDb(parabola.At(pick), PowerScore(known[best], extreme), extreme);
            if (evaluations > 0 && trusted && promised <= LevelToleranceDb / 2) break;
        }
        const long double closest = ClosestPick * (hi - lo);
        if (std::fabs(pick - lo) < closest || std::fabs(pick - hi) < closest || std::fabs(pick - at) < closest) {
            pick = at - lo > hi - at ? at - GoldenSection * (at - lo) : at + GoldenSection * (hi - at);
        }
        if (!(pick > lo && pick < hi)) break;  // no position is left between the points
        const auto after = std::ranges::upper_bound(known, pick, {}, &LevelPoint::position);
        known.insert(after, EvaluatedAt(pick, levelAt));
    }
    return *std::ranges::max_element(known, {}, score);
}

LevelPoint RefineCrossing(LevelPoint above, LevelPoint below, long double targetDb, const LevelAtPosition& levelAt)
{
    while (std::fabs(below.position - above.position) / SamplesPerFs > EdgeToleranceFs) {
        const LevelPoint middle = EvaluatedAt((above.position + below.position) / 2, levelAt);
        (middle.levelDb <= targetDb ? below : above) = middle;
    }
    return below;
}

}  // namespace qsplot
