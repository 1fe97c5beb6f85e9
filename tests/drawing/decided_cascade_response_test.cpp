// The rows decided by the float64 estimates against the rows of the 80-bit evaluation, at every
// sample of many cascades and at samples built to lie next to the edges between rows.

#include "drawing/decided_cascade_response.h"

#include "drawing/parallel_trace_points.h"
#include "support/example_filters.h"
#include "support/sanitized_build.h"
#include "support/stage_filters.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <iostream>
#include <random>
#include <vector>

namespace qsplot {
namespace {

using testing::Sanitized;

using testing::Filter;
using testing::FlatFilter;
using testing::RandomFilter;

std::vector<TracePoint> AllPoints(const TracePoints& source)
{
    const ParallelTracePoints points(source, AvailableCores());
    std::vector<TracePoint> all;
    for (std::int32_t k = 0; k <= source.LastSampleIndex(); ++k) all.push_back(points.PointAt(k));
    return all;
}

struct Cascade {
    std::string name;
    RateMultiple multiple;
    std::vector<StageFilter> stages;
    bool estimated;  // within the bound's range: most rows decided by the estimates
};

std::vector<Cascade> Cascades()
{
    std::mt19937 random(22);
    const auto examples = testing::ReadExampleFilters(QSPLOT_EXAMPLES_DIR);
    std::vector<Cascade> cascades;
    const auto add = [&](const std::string& name, std::vector<StageFilter> stages, bool estimated = true) {
        const RateMultiple multiple = 4 - static_cast<RateMultiple>(stages.size());
        cascades.push_back({name, multiple, std::move(stages), estimated});
    };
    for (std::size_t stages = 4; stages >= 1; --stages) {
        const std::vector<StageFilter> first(examples.begin(), examples.begin() + static_cast<std::ptrdiff_t>(stages));
        add("the examples, " + std::to_string(stages) + " stages", first);
        std::vector<StageFilter> random64;
        std::vector<StageFilter> random2001;
        for (std::size_t s = 0; s < stages; ++s) {
            random64.push_back(RandomFilter(random, 64));
            random2001.push_back(RandomFilter(random, 2001));
        }
        add("64 random taps, " + std::to_string(stages) + " stages", random64);
        // The largest drawings take minutes of 80-bit cosines unoptimised; x2 stands for them there.
        if (!Sanitized || stages == 1) add("2001 random taps, " + std::to_string(stages) + " stages", random2001);
    }
    add("the examples with stages 2 and 4 flat", {examples[0], FlatFilter(), examples[2], FlatFilter()});
    add("random taps scaled by 1e3, gains far above 0 dB", {RandomFilter(random, 64, 1e3L), RandomFilter(random, 37, 1e3L)});
    add("random taps scaled by 1e-3", {RandomFilter(random, 64, 1e-3L), RandomFilter(random, 37, 1e-3L)});
    add("tiny taps, all below the floor", {RandomFilter(random, 64, 1e-30L), RandomFilter(random, 37)});
    add("tiny and huge taps, near 0 dB together", {RandomFilter(random, 64, 1e-150L), Filter({1e150L})});
    add("taps beyond the bound's range", {RandomFilter(random, 64, 0x1p-601L), Filter({0x1p601L})}, false);
    add("flat stages", {FlatFilter(), FlatFilter(), FlatFilter(), FlatFilter()});
    add("a zero stage among flat ones", {FlatFilter(), Filter({}), FlatFilter()});
    add("a centre tap alone", {Filter({0.5L})});
    // Every sample on the edge between two rows, or a few ulps from it.
    const long double edge = std::pow(10.0L, -20.5L / 40);
    add("a constant on the edge between rows", {Filter({edge})});
    add("constants an ulp from the edge", {Filter({edge}), Filter({std::nextafter(1.0L, 2.0L)})});
    return cascades;
}

TEST(DecidedCascadeResponse, EveryRowIsTheRowOfThe80BitEvaluation)
{
    for (const auto& c : Cascades()) {
        for (const ConversionMode mode : {0, 1}) {
            SCOPED_TRACE(c.name + (mode ? ", decimation" : ", interpolation"));
            const CascadeResponse response(mode, ProfileOf(c.multiple), c.stages);
            const DecidedCascadeResponse decided(response);
            const auto direct = AllPoints(response);
            const auto fast = AllPoints(decided);
            std::size_t differing = 0;
            for (std::size_t k = 0; k < direct.size(); ++k) {
                if (fast[k] != direct[k] && differing++ == 0) {
                    ADD_FAILURE() << "sample " << k << ": row " << fast[k].y << " instead of " << direct[k].y;
                }
            }
            EXPECT_EQ(differing, 0u);
            EXPECT_EQ(decided.StartPoint(), response.StartPoint());
            const bool estimated = c.estimated && HasFastCosinePath();
            EXPECT_EQ(decided.UsesEstimates(), estimated);
            if (estimated && c.name.find("edge") == std::string::npos) {
                EXPECT_LT(decided.UndecidedSamples(), response.LastSampleIndex() / 100);
            }
            if (!estimated) {
                EXPECT_EQ(decided.UndecidedSamples(), response.LastSampleIndex() + 1);
            }
            std::cout << c.name << (mode ? ", decimation: " : ", interpolation: ") << decided.UndecidedSamples()
                      << " of " << direct.size() << " samples undecided\n";
        }
    }
}

// Two stages whose product at sample k sits at relative distance `offset` from the edge between
// two rows (or from the floor): the second stage is the constant that puts it there.
struct NearEdge {
    long double target;
    long double offset;
};

TEST(DecidedCascadeResponse, SamplesNextToARowEdgeOrTheFloorGetThe80BitRow)
{
    if (!HasFastCosinePath()) GTEST_SKIP() << "this processor has no AVX2 and FMA";
    std::mt19937 random(5);
    std::uniform_int_distribution<std::int32_t> sample(1, 16000);
    std::uniform_int_distribution<int> row(-60, 499);
    const StageFilter first = RandomFilter(random, 64);
    const long double offsets[] = {0, 0x1p-63L, -0x1p-63L, 0x1p-58L, -0x1p-58L, 0x1p-54L, -0x1p-54L,
                                   0x1p-50L, -0x1p-50L, 0x1p-46L, -0x1p-46L, 0x1p-36L, -0x1p-36L};
    int farDecided = 0;
    int far = 0;
    for (int trial = 0; trial < 400; ++trial) {
        const std::int32_t k = sample(random);
        // Rows' edges, the floor itself and the edge next to it.
        const long double target = trial % 10 == 0   ? MagnitudeFloor
                                   : trial % 10 == 1 ? std::pow(10.0L, -399.5L / 40)
                                                     : std::pow(10.0L, (100 - row(random) + 0.5L) / 40);
        const long double a = std::fabs(StageAmplitude(first, 400, k));
        for (const long double offset : offsets) {
            SCOPED_TRACE("k = " + std::to_string(k) + ", level " + std::to_string(20 * std::log10(static_cast<double>(target))) +
                         " dB, offset " + std::to_string(static_cast<double>(offset)));
            const std::vector<StageFilter> stages = {first, Filter({target * (1 + offset) / a})};
            const CascadeResponse response(0, ProfileOf(2), stages);
            const DecidedCascadeResponse decided(response);
            ASSERT_TRUE(decided.UsesEstimates());
            EXPECT_EQ(decided.PointAt(k), response.PointAt(k));
            if (std::fabs(offset) >= 0x1p-36L) {
                ++far;
                farDecided += decided.UndecidedSamples() == 0;
            }
        }
    }
    // A relative 2^-36 is far beyond these bounds: such samples must be decided.
    EXPECT_EQ(farDecided, far);
}

TEST(DecidedCascadeResponse, EvaluatesEverySampleIn80BitsWhereTheEstimatesCannotBeUsed)
{
    std::mt19937 random(9);
    const std::vector<StageFilter> stages = {RandomFilter(random, 64), RandomFilter(random, 20)};
    const CascadeResponse response(1, ProfileOf(2), stages);
    const auto direct = AllPoints(response);

    const DecidedCascadeResponse withoutEstimates(response, false);
    EXPECT_FALSE(withoutEstimates.UsesEstimates());
    EXPECT_EQ(AllPoints(withoutEstimates), direct);
    EXPECT_EQ(withoutEstimates.UndecidedSamples(), response.LastSampleIndex() + 1);

    // Rounded upward the 80-bit evaluation gives other points; the bound assumes rounding to
    // nearest, so every one of them is evaluated, as rounded.
    ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
    const auto upward = AllPoints(response);
    const DecidedCascadeResponse decided(response);
    const auto decidedUpward = AllPoints(decided);
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(decidedUpward, upward);
    EXPECT_EQ(decided.UndecidedSamples(), response.LastSampleIndex() + 1);
}

}  // namespace
}  // namespace qsplot
