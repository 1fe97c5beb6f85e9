#include "drawing/band_figures.h"

#include "support/stage_filters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace qsplot {
namespace {

using testing::Filter;
using testing::FlatFilter;

// The level of every sample, as a drawing records it.
std::vector<SampleLevel> LevelsOf(CascadeResponse& response)
{
    const auto samples = static_cast<std::size_t>(response.LastSampleIndex()) + 1;
    std::vector<SampleLevel> levels(samples);
    response.RecordLevels(levels);
    std::vector<TracePoint> points(samples);
    response.PointsAt(0, points);
    return levels;
}

BandFigures Measure(const CascadeResponse& response, std::span<const SampleLevel> levels, long double passEdgeFs,
                    int threads = 1)
{
    return MeasureBands(levels, passEdgeFs, [&](long double position) { return response.LevelAt(position); },
                        threads);
}

// The closed form's level: the magnitude floored at 1e-10, in dB.
long double LevelOf(long double amplitude) { return 20 * std::log10(std::max(std::fabs(amplitude), 1e-10L)); }

using Amplitude = std::function<long double(long double frequencyFs)>;

// Steps of a dense scan of a closed form, in samples: a lobe four samples wide, sampled so,
// is off its top by less than 1e-4 dB.
constexpr long double ScanStep = 0.005L;

// The largest (or smallest) level of the closed form on [fromFs, toFs], both ends included;
// where the amplitude changes sign, the smallest is the floor.
long double ClosedFormExtreme(const Amplitude& amplitude, long double fromFs, long double toFs, Extreme extreme)
{
    const long double start = fromFs * 4000;
    const long double end = toFs * 4000;
    long double best = ScoreOf(LevelOf(amplitude(toFs)), extreme);
    const long double firstSign = std::signbit(amplitude(fromFs));
    for (long double position = start; position < end; position += ScanStep) {
        const long double value = amplitude(position / 4000);
        if (extreme == Extreme::Smallest && std::signbit(value) != firstSign) return LevelOf(0);
        best = std::max(best, ScoreOf(LevelOf(value), extreme));
    }
    return ScoreOf(best, extreme);
}

// The first frequency where the closed form's level is `depthDb` below its level at 0 fs:
// scanned a tenth of a sample at a time, then halved to 1e-12 fs; none within the span.
std::optional<long double> ClosedFormEdge(const Amplitude& amplitude, long double depthDb, int spanFs)
{
    const long double target = LevelOf(amplitude(0)) - depthDb;
    constexpr long double step = 0.1L;
    for (long double position = step; position <= spanFs * 4000.0L; position += step) {
        if (LevelOf(amplitude(position / 4000)) > target) continue;
        long double above = (position - step) / 4000;
        long double below = position / 4000;
        while (below - above > 1e-12L) {
            const long double middle = (above + below) / 2;
            (LevelOf(amplitude(middle)) <= target ? below : above) = middle;
        }
        return below;
    }
    return std::nullopt;
}

// The largest (or smallest) level of the samples whose frequency k / 4000 lies in the band.
long double GridExtreme(std::span<const SampleLevel> levels, long double fromFs, long double toFs, Extreme extreme)
{
    long double best = -INFINITY;
    for (std::size_t k = 0; k < levels.size(); ++k) {
        const long double frequency = static_cast<long double>(k) / 4000.0L;
        if (frequency >= fromFs && frequency <= toFs) best = std::max(best, ScoreOf(levels[k].levelDb, extreme));
    }
    return ScoreOf(best, extreme);
}

struct ClosedFormCase {
    const char* name;
    RateMultiple multiple;
    ConversionMode mode;
    std::vector<StageFilter> stages;
    long double passEdgeFs;
    Amplitude amplitude;  // of the whole cascade at f fs
    // A band (and its mirror image about span / 2) whose grid figure the closed form exceeds
    // by this much: a top between samples.
    int bandMissedByTheGrid = 0;
    long double gridMissesDb = 0;
};

// c0 + 2 c1 cos(2 pi f / C) of a stage clocked at C fs.
Amplitude TwoTap(long double c0, long double c1, long double clockFs)
{
    return [=](long double f) { return c0 + 2 * c1 * std::cos(2 * std::acos(-1.0L) * f / clockFs); };
}

// The half list of L equal taps 1 / (2L - 1): the Dirichlet kernel sin((L - 1/2) w) / sin(w / 2)
// over its value 2L - 1 at w = 0, w = 2 pi f / C.
StageFilter Boxcar(int taps) { return Filter(std::vector<long double>(static_cast<std::size_t>(taps), 1.0L / (2 * taps - 1))); }

Amplitude Dirichlet(int taps, long double clockFs)
{
    return [=](long double f) {
        const long double w = 2 * std::acos(-1.0L) * f / clockFs;
        const long double half = std::sin(w / 2);
        if (std::fabs(half) < 1e-30L) return 1.0L;
        return std::sin((taps - 0.5L) * w) / half / (2 * taps - 1);
    };
}

std::vector<ClosedFormCase> ClosedFormCases()
{
    return {
        {"two taps, x2: the pass band's smallest level and the bands' worst at their ends, between samples", 3, 0,
         {Filter({0.5L, 0.25L})}, 0.123456L, TwoTap(0.5L, 0.25L, 2)},
        {"two taps clocked at 4 fs, x4 decimation with stage 2 flat: rising from 0 fs, no edge", 2, 1,
         {Filter({0.6L, -0.2L}), FlatFilter()}, 0.23456L, TwoTap(0.6L, -0.2L, 4)},
        // The band ends lie 0.1 sample beyond m x 4000 -+ 938 and the level is steep there.
        {"two taps clocked at 4 fs, x4 decimation with stage 2 flat: bands worst at either end, between samples", 2, 1,
         {Filter({0.3L, -0.25L}), FlatFilter()}, 937.9L / 4000, TwoTap(0.3L, -0.25L, 4), 3, 0.002L},
        {"boxcar of 1001 taps, x2: sidelobe tops between samples, nulls in the pass band", 3, 0, {Boxcar(1001)}, 0.2L,
         Dirichlet(1001, 2), 1, 0.3L},
        {"boxcar of 1001 taps, x4 interpolation with stage 1 flat: the pass band inside the main lobe", 2, 0,
         {FlatFilter(), Boxcar(1001)}, 0.0007L, Dirichlet(1001, 4)},
    };
}

void ExpectRefinedLevelLiesThere(const Figure& figure, const Amplitude& amplitude)
{
    if (figure.floored) return;
    EXPECT_NEAR(LevelOf(amplitude(figure.frequencyFs)), figure.levelDb, 1e-6L) << "at " << figure.frequencyFs << " fs";
}

TEST(BandFigures, EveryFigureOfAClosedFormStageIsItsClosedForm)
{
    for (auto& c : ClosedFormCases()) {
        SCOPED_TRACE(c.name);
        CascadeResponse response(c.mode, ProfileOf(c.multiple), c.stages);
        const auto levels = LevelsOf(response);
        const BandFigures figures = Measure(response, levels, c.passEdgeFs);
        const int span = ProfileOf(c.multiple).spanFs;
        ASSERT_EQ(figures.spanFs, span);
        ASSERT_EQ(figures.bands.size(), static_cast<std::size_t>(span - 1));

        const PassBandFigures& pass = figures.passBand;
        EXPECT_EQ(pass.edgeFs, c.passEdgeFs);
        const long double passMax = ClosedFormExtreme(c.amplitude, 0, c.passEdgeFs, Extreme::Largest);
        const long double passMin = ClosedFormExtreme(c.amplitude, 0, c.passEdgeFs, Extreme::Smallest);
        EXPECT_NEAR(pass.largest.refined.levelDb, passMax, LevelToleranceDb);
        EXPECT_NEAR(pass.smallest.refined.levelDb, passMin, LevelToleranceDb);
        EXPECT_NEAR(pass.RippleDb(), passMax - passMin, 2 * LevelToleranceDb);
        EXPECT_EQ(pass.largest.grid.levelDb, GridExtreme(levels, 0, c.passEdgeFs, Extreme::Largest));
        EXPECT_EQ(pass.smallest.grid.levelDb, GridExtreme(levels, 0, c.passEdgeFs, Extreme::Smallest));
        EXPECT_GE(pass.largest.refined.levelDb, pass.largest.grid.levelDb);
        EXPECT_LE(pass.smallest.refined.levelDb, pass.smallest.grid.levelDb);
        EXPECT_EQ(pass.smallest.refined.floored, passMin == LevelOf(0));
        ExpectRefinedLevelLiesThere(pass.largest.refined, c.amplitude);
        ExpectRefinedLevelLiesThere(pass.smallest.refined, c.amplitude);

        for (const ImageBandFigures& band : figures.bands) {
            SCOPED_TRACE("band around " + std::to_string(band.centreFs) + " fs");
            EXPECT_EQ(band.fromFs, band.centreFs - c.passEdgeFs);
            EXPECT_EQ(band.toFs, band.centreFs + c.passEdgeFs);
            const long double worst = ClosedFormExtreme(c.amplitude, band.fromFs, band.toFs, Extreme::Largest);
            EXPECT_NEAR(band.worst.refined.levelDb, worst, LevelToleranceDb);
            EXPECT_EQ(band.worst.grid.levelDb, GridExtreme(levels, band.fromFs, band.toFs, Extreme::Largest));
            EXPECT_GE(band.worst.refined.levelDb, band.worst.grid.levelDb);
            EXPECT_GE(band.worst.refined.frequencyFs, band.fromFs);
            EXPECT_LE(band.worst.refined.frequencyFs, band.toFs);
            ExpectRefinedLevelLiesThere(band.worst.refined, c.amplitude);
            if (band.centreFs == c.bandMissedByTheGrid || span - band.centreFs == c.bandMissedByTheGrid) {
                EXPECT_GT(worst - band.worst.grid.levelDb, c.gridMissesDb);
                EXPECT_TRUE(band.worst.IsRefined());
            }
        }
        EXPECT_EQ(figures.WorstBand().worst.refined.levelDb,
                  std::ranges::max(figures.bands, {}, [](const auto& band) { return band.worst.refined.levelDb; })
                      .worst.refined.levelDb);

        EXPECT_EQ(figures.referenceDb, levels.front().levelDb);
        for (const EdgeFigure& edge : figures.edges) {
            SCOPED_TRACE(std::to_string(static_cast<int>(edge.depthDb)) + " dB edge");
            const auto expected = ClosedFormEdge(c.amplitude, edge.depthDb, span);
            ASSERT_EQ(edge.refined.has_value(), expected.has_value());
            ASSERT_EQ(edge.grid.has_value(), expected.has_value());
            if (!expected) continue;
            EXPECT_NEAR(edge.refined->frequencyFs, *expected, EdgeToleranceFs);
            EXPECT_LE(edge.refined->levelDb, figures.referenceDb - edge.depthDb);
            // The grid's edge is the first sample at or below the target, k / 4000 fs.
            std::size_t k = 0;
            while (levels[k].levelDb > figures.referenceDb - edge.depthDb) ++k;
            EXPECT_EQ(edge.grid->frequencyFs, static_cast<long double>(k) / 4000.0L);
            EXPECT_LE(edge.refined->frequencyFs, edge.grid->frequencyFs);
        }
        EXPECT_EQ(figures.edges[0].depthDb, 3);
        EXPECT_EQ(figures.edges[1].depthDb, 6);
    }
}

// Between samples the response is evaluated as at them: at a whole position it is the
// sample's own level, bit for bit, in every mode and rate change.
TEST(BandFigures, TheLevelBetweenSamplesIsTheSamplesLevelAtWholePositions)
{
    std::mt19937 random(21);
    std::uniform_real_distribution<long double> tap(-0.5L, 0.5L);
    for (const RateMultiple multiple : {0, 1, 2, 3}) {
        for (const ConversionMode mode : {0, 1}) {
            std::vector<StageFilter> stages;
            for (int s = 0; s < ProfileOf(multiple).stagesInUse; ++s) {
                std::vector<long double> taps(static_cast<std::size_t>(40 + 301 * s));
                for (auto& value : taps) value = tap(random);
                stages.push_back(Filter(taps));
            }
            CascadeResponse response(mode, ProfileOf(multiple), stages);
            std::vector<SampleLevel> recorded(static_cast<std::size_t>(response.LastSampleIndex()) + 1);
            response.RecordLevels(recorded);
            const std::int32_t last = response.LastSampleIndex();
            for (const std::int32_t k : {0, 1, 3999, 4000, last / 3, last - 1, last}) {
                SCOPED_TRACE("multiple " + std::to_string(multiple) + " mode " + std::to_string(mode) + " sample " +
                             std::to_string(k));
                response.PointAt(k);
                const SampleLevel between = response.LevelAt(static_cast<long double>(k));
                EXPECT_EQ(std::memcmp(&between.levelDb, &recorded[static_cast<std::size_t>(k)].levelDb, 10), 0);
                EXPECT_EQ(between.floored, recorded[static_cast<std::size_t>(k)].floored);
            }
        }
    }
}

// Samples the floor raised count at -200 dB and say so; a band wholly at the floor stays there.
TEST(BandFigures, FlooredSamplesCountAtTheFloorAndAreMarked)
{
    // Zero everywhere: every sample lies at the floor and no edge is ever reached.
    const std::vector<StageFilter> stages = {Filter({0.0L})};
    CascadeResponse response(0, ProfileOf(3), stages);
    const auto levels = LevelsOf(response);
    const BandFigures figures = Measure(response, levels, 0.25L);
    const long double floor = LevelOf(0);
    for (const RefinedExtreme* extreme : {&figures.passBand.largest, &figures.passBand.smallest, &figures.bands[0].worst}) {
        EXPECT_EQ(extreme->grid.levelDb, floor);
        EXPECT_EQ(extreme->refined.levelDb, floor);
        EXPECT_TRUE(extreme->grid.floored);
        EXPECT_TRUE(extreme->refined.floored);
        EXPECT_FALSE(extreme->IsRefined());
    }
    EXPECT_EQ(figures.passBand.RippleDb(), 0);
    for (const EdgeFigure& edge : figures.edges) {
        EXPECT_FALSE(edge.grid);
        EXPECT_FALSE(edge.refined);
    }
}

// Flattened for comparison: every level and frequency of the figures.
std::vector<long double> Numbers(const BandFigures& figures)
{
    std::vector<long double> numbers = {figures.referenceDb, figures.passBand.edgeFs};
    const auto add = [&](const RefinedExtreme& extreme) {
        for (const Figure& figure : {extreme.grid, extreme.refined}) {
            numbers.insert(numbers.end(), {figure.frequencyFs, figure.levelDb, figure.floored ? 1.0L : 0.0L});
        }
    };
    add(figures.passBand.largest);
    add(figures.passBand.smallest);
    for (const auto& band : figures.bands) add(band.worst);
    for (const auto& edge : figures.edges) {
        for (const auto& figure : {edge.grid, edge.refined}) numbers.push_back(figure ? figure->frequencyFs : -1);
    }
    return numbers;
}

TEST(BandFigures, AreTheSameForEveryThreadCount)
{
    const std::vector<StageFilter> stages = {Boxcar(301), Filter({0.5L, 0.25L})};
    CascadeResponse response(0, ProfileOf(2), stages);
    const auto levels = LevelsOf(response);
    const auto serial = Numbers(Measure(response, levels, 0.2L, 1));
    for (const int threads : {2, 5, 64}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        const auto parallel = Numbers(Measure(response, levels, 0.2L, threads));
        ASSERT_EQ(parallel.size(), serial.size());
        EXPECT_EQ(parallel, serial);
    }
}

}  // namespace
}  // namespace qsplot
