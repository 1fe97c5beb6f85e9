#pragma once

#include "drawing/cascade_response.h"

#include <functional>
#include <vector>

namespace qsplot {

// The level of a response at a sample position between the grid's samples (f = position /
// 4000 fs), evaluated as the samples are.
using LevelAtPosition = std::function<SampleLevel(long double position)>;

// One evaluated point of a response.
struct LevelPoint {
    long double position = 0;  // in samples: f = position / 4000 fs
    long double levelDb = 0;
    bool floored = false;  // the floor raised the magnitude: the level counts at -200 dB
};

// The point at `position`, as `levelAt` evaluates it.
LevelPoint EvaluatedAt(long double position, const LevelAtPosition& levelAt);

// A refined level is known to this.
inline constexpr long double LevelToleranceDb = 0.001L;
// A refined edge is known to this.
inline constexpr long double EdgeToleranceFs = 1e-6L;

enum class Extreme { Largest, Smallest };

// The level as a search for `extreme` compares it: larger is better.
constexpr long double ScoreOf(long double levelDb, Extreme extreme)
{
    return extreme == Extreme::Largest ? levelDb : -levelDb;
}

// The largest (or smallest) level of the lobe around the best of `known`, points already
// evaluated in increasing position whose first and last bound where it is sought. Parabolic
// steps on the squared magnitude through the best point and its neighbours, with golden
// sections where a parabola would teach little, go on until both neighbours lie within 0.05 dB
// of the best point and their parabola promises no more than half of LevelToleranceDb beyond
// it, or until the best point lies at the floor, below which nothing is known. At least one
// point between the known ones is evaluated. The result is the best point evaluated, never
// worse than the best of `known`.
LevelPoint RefineExtreme(std::vector<LevelPoint> known, Extreme extreme, const LevelAtPosition& levelAt);

// Where the level first falls to `targetDb` between `above` (its level above the target) and
// `below` (at or below it): halved until the two lie EdgeToleranceFs apart; the point at or
// below the target.
LevelPoint RefineCrossing(LevelPoint above, LevelPoint below, long double targetDb, const LevelAtPosition& levelAt);

}  // namespace qsplot
