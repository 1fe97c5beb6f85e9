/*
 * Checks the search for a level's extreme between known points and for the place where a falling
 * level crosses a target. The level functions are closed formulas, so the right answer is known
 * beforehand. Known points are first evaluated through EvaluatedAt, then passed to RefineExtreme
 * or RefineCrossing with the same function, which lets a test evaluate the found position again.
 */
#include "drawing/level_search.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qsplot {
namespace {

const long double Pi = std::acos(-1.0L);

// A lobe of the magnitude |cos(pi (x - top) / width)|, in dB, floored at -200 dB.
LevelAtPosition Lobe(long double top, long double width, long double sign = 1)
{
    // Captures by value, because the function outlives this call. The level is 0 dB at top and
    // falls to a null half a width away: Lobe(11.41, 2) has one at 10.41. With sign -1 the top
    // becomes a trough.
    return [=](long double x) {
        const long double magnitude = std::fabs(std::cos(Pi * (x - top) / width));
        const bool floored = magnitude <= 1e-10L;
        // The clamp keeps log10 away from zero, and 20 * log10(1e-10) gives the -200 dB.
        return SampleLevel{0, sign * 20 * std::log10(floored ? 1e-10L : magnitude), floored};
    };
}

TEST(LevelSearch, FindsTheExtremeOfALobeBetweenItsKnownPoints)
{
    const auto rising = [](long double x) { return SampleLevel{0, 3 * x, false}; };
    const struct {
        const char* name;
        LevelAtPosition levelAt;
        std::vector<long double> known;
        Extreme extreme;
        long double level;     // the extreme's level
        long double position;  // and where it lies
        // 0 demands the exact known point. The tolerances for tops between points are 0.005 of the
        // lobe's width, where the level has dropped by about 0.001 dB.
        long double positionTolerance;
    } cases[] = {
        // Two samples a lobe: the samples are 2.3 dB below the top 0.41 from one of them.
        {"a narrow lobe's top between samples", Lobe(10.41L, 2), {9, 10, 11}, Extreme::Largest, 0, 10.41L, 0.01L},
        {"a wide lobe's top between samples", Lobe(10.77L, 40), {9, 10, 11}, Extreme::Largest, 0, 10.77L, 0.2L},
        {"a trough between samples", Lobe(10.41L, 2, -1), {9, 10, 11}, Extreme::Smallest, 0, 10.41L, 0.01L},
        {"a top on a known point", Lobe(10, 3), {9, 10, 11}, Extreme::Largest, 0, 10, 0},
        {"a level rising to the end of the interval", rising, {9, 10, 10.6L}, Extreme::Largest, 31.8L, 10.6L, 0},
        {"a top between the last sample and the end", Lobe(10.3L, 4), {9, 10, 10.6L}, Extreme::Largest, 0, 10.3L, 0.02L},
        {"a top between the end and the first sample", Lobe(9.8L, 4), {9.5L, 10, 11}, Extreme::Largest, 0, 9.8L, 0.02L},
        {"a null reaches the floor", Lobe(11.41L, 2), {9, 10, 11}, Extreme::Smallest, -200, 10.41L, 1e-9L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<LevelPoint> known;
        for (const long double position : c.known) known.push_back(EvaluatedAt(position, c.levelAt));
        // Scores let one comparison serve both extremes: the better level has the larger score,
        // also when the smallest is sought.
        long double bestKnown = ScoreOf(known.front().levelDb, c.extreme);
        for (const auto& point : known) bestKnown = std::max(bestKnown, ScoreOf(point.levelDb, c.extreme));

        const LevelPoint found = RefineExtreme(known, c.extreme, c.levelAt);
        EXPECT_NEAR(found.levelDb, c.level, LevelToleranceDb);
        EXPECT_GE(ScoreOf(found.levelDb, c.extreme), bestKnown);
        EXPECT_EQ(found.levelDb, c.levelAt(found.position).levelDb);  // a point evaluated, not a guess
        EXPECT_GE(found.position, c.known.front());
        EXPECT_LE(found.position, c.known.back());
        // Around a null the level is flat at the floor, so the flag is checked there instead of
        // the position.
        if (c.level == -200) {
            EXPECT_TRUE(found.floored);
        } else {
            EXPECT_NEAR(found.position, c.position, c.positionTolerance);
        }
    }
}

TEST(LevelSearch, HalvesAnEdgeUntilItIsKnownToAMillionthOfFs)
{
    // -2 dB a sample; the level falls to -20.3 dB at 10.15 samples.
    const auto falling = [](long double x) { return SampleLevel{0, -2 * x, false}; };
    for (const long double target : {-20.3L, -21.999L, -20.0001L}) {
        SCOPED_TRACE(std::to_string(static_cast<double>(target)));
        // The ends are at -20 and -22 dB, so each target lies between them, two of them close to
        // an end.
        const LevelPoint edge = RefineCrossing(EvaluatedAt(10, falling), EvaluatedAt(11, falling), target, falling);
        EXPECT_LE(edge.levelDb, target);
        EXPECT_LE(edge.position / 4000 - (-target / 2) / 4000, EdgeToleranceFs);
        // Together with the level check this makes the error one-sided: the edge may lie past the
        // true crossing, -target / 2, but not before it.
        EXPECT_GE(edge.position, -target / 2);
    }
}

}  // namespace
}  // namespace qsplot
