/*
 * Checks how a chain of one to four filter stages becomes the points of a drawn magnitude curve.
 * For a sample index k, each stage gives an amplitude that depends on its taps and its clock
 * divisor; the amplitudes are multiplied, made absolute and floored, the magnitude then gives the
 * row and k the column. The tests take these steps separately and then together through
 * CascadeResponse, ending with overflow and with samples evaluated in batches. Most comparisons
 * are exact, so a change in the order of the arithmetic can fail them even if the curve looks the
 * same.
 */
#include "drawing/cascade_response.h"

#include "core/platform_error.h"
#include "support/stage_filters.h"

#include <gtest/gtest.h>

#include <cstring>

#include <cmath>
#include <map>
#include <random>
#include <vector>

namespace qsplot {
namespace {

using testing::Filter;
using testing::FlatFilter;

// The taps form a half list: tap 0 is the centre and each later tap counts twice in the amplitude.
// Each call advances the caller's generator, so adding or reordering calls changes the filters
// that follow.
StageFilter RandomFilter(std::mt19937& random, int taps)
{
    std::uniform_real_distribution<long double> tap(-0.5L, 0.5L);
    std::vector<long double> c(static_cast<std::size_t>(taps));
    for (auto& value : c) value = tap(random);
    return Filter(c);
}

// LastSampleIndex() is itself a valid sample, so the result holds one point more than that index.
std::vector<TracePoint> Trace(const CascadeResponse& response)
{
    std::vector<TracePoint> points;
    for (std::int32_t k = 0; k <= response.LastSampleIndex(); ++k) points.push_back(response.PointAt(k));
    return points;
}

TEST(CascadeResponse, ConstantsAreTheNearestExtendedValues)
{
    // The literal has more digits than a long double can hold, so it rounds to the nearest one and
    // the constant must equal it exactly.
    EXPECT_EQ(TwoPi, 6.28318530717958647692528676655900577L);
    EXPECT_EQ(MagnitudeFloor, 1e-10L);
    EXPECT_EQ(PointsFactor, 20);
}

// In mode 0 the divisor starts at 400 and doubles with each stage; the other mode reverses the
// list. With three stages, mode 1 gives 1600, 800, 400. The last rows cover out-of-range input:
// multiples 7 and -1 behave as the one-stage case, and mode 9 behaves as mode 1.
TEST(CascadeResponse, ClockDivisorsFollowTheStagePlaceAndMode)
{
    const struct {
        RateMultiple multiple;
        ConversionMode mode;
        std::vector<std::int32_t> divisors;
    } cases[] = {
        {0, 0, {400, 800, 1600, 3200}}, {0, 1, {3200, 1600, 800, 400}},
        {1, 0, {400, 800, 1600}},       {1, 1, {1600, 800, 400}},
        {2, 0, {400, 800}},             {2, 1, {800, 400}},
        {3, 0, {400}},                  {3, 1, {400}},
        {7, 0, {400}},                  {-1, -5, {400}},
        {2, 9, {800, 400}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("multiple " + std::to_string(c.multiple) + ", mode " + std::to_string(c.mode));
        std::vector<std::int32_t> divisors;
        // Stages are numbered from 1 here, whereas the vectors of filters are indexed from 0.
        for (int stage = 1; stage <= ProfileOf(c.multiple).stagesInUse; ++stage) {
            divisors.push_back(ClockDivisor(ProfileOf(c.multiple), c.mode, stage));
        }
        EXPECT_EQ(divisors, c.divisors);
    }
}

// A lone centre tap has no cosine term, so its amplitude is the same at every sample. The row is
// 100 - 40 log10(magnitude): 0.5 gives 100 + 12.04, row 112, and the 1e-10 floor gives row 500. A
// count of zero or less makes the stage's amplitude 0, which pulls the whole product down to the
// floor.
TEST(CascadeResponse, ConstantCascadesLieOnOneRowAcrossTheWholeSpan)
{
    const struct {
        const char* name;
        RateMultiple multiple;
        std::vector<StageFilter> stages;
        std::int32_t row;
    } cases[] = {
        {"four flat stages", 0, {FlatFilter(), FlatFilter(), FlatFilter(), FlatFilter()}, 100},
        {"a centre tap of 0.5", 3, {Filter({0.5L})}, 112},
        {"a centre tap of -1", 3, {Filter({-1.0L})}, 100},
        {"a gain of 2", 2, {Filter({2.0L}), FlatFilter()}, 88},
        {"a stage read with L = 0", 1, {FlatFilter(), Filter({}), FlatFilter()}, 500},
        {"a stage read with L < 0", 3, {[] { StageFilter f; f.count = -3; return f; }()}, 500},
        {"below the floor", 2, {Filter({1e-6L}), Filter({1e-5L})}, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CascadeResponse response(0, ProfileOf(c.multiple), c.stages);
        const auto span = ProfileOf(c.multiple).spanFs;
        EXPECT_EQ(response.LastSampleIndex(), 4000 * span);
        EXPECT_EQ(response.StartPoint(), (TracePoint{100, c.row}));
        const auto points = Trace(response);
        EXPECT_EQ(points.front().x, 100);
        EXPECT_EQ(points.back().x, 100 + 100 * span);
        for (const auto& point : points) {
            // Stops at the first wrong point, since a constant cascade that is off would otherwise
            // report thousands of failures.
            if (point.y != c.row) {
                ADD_FAILURE() << "row " << point.y << " at column " << point.x;
                break;
            }
        }
    }
}

// The floor applies to the finished product, not to each factor: -0.5 and 4 give 2, while 1e-5
// times slightly more than 1e-5 lies just above the floor and must keep its own value.
TEST(CascadeResponse, MagnitudeIsTheAbsoluteProductFlooredAt200dB)
{
    const struct {
        std::vector<long double> amplitudes;
        long double magnitude;
    } cases[] = {
        {{0.5L}, 0.5L},
        {{-0.5L, 4.0L}, 2.0L},
        {{-0.5L, -4.0L, 0.25L, -1.0L}, 0.5L},
        {{0.0L}, MagnitudeFloor},
        {{-0.0L, 3.0L}, MagnitudeFloor},
        {{MagnitudeFloor}, MagnitudeFloor},
        {{1e-11L}, MagnitudeFloor},
        {{1e-3000L, 1e-3000L}, MagnitudeFloor},  // underflows silently
        {{1e-5L, 1e-5L + 1e-20L}, 1e-5L * (1e-5L + 1e-20L)},
        {{1e300L, 1e300L}, 1e600L},  // no upper limit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.amplitudes));
        EXPECT_EQ(CascadeMagnitude(c.amplitudes), c.magnitude);
    }
}

// Rows are not clamped to the drawing: 326 gives 100 - 100.53 = -0.53, row -1. Columns are 100 + k
// / 40, with ties going to the even column: k = 20 gives 100.5, column 100, but k = 60 gives
// 101.5, column 102.
TEST(CascadeResponse, RowsAndColumnsRoundHalfToEven)
{
    const struct {
        long double magnitude;
        std::int32_t row;
    } rows[] = {
        {1.0L, 100}, {MagnitudeFloor, 500}, {2.0L, 88}, {0.5L, 112}, {10.0L, 60},
        {0.9716L, 101}, {0.9717L, 100}, {325.0L, 0}, {326.0L, -1}, {1e4000L, -159900},
    };
    for (const auto& c : rows) {
        SCOPED_TRACE(static_cast<double>(c.magnitude));
        EXPECT_EQ(MagnitudeRow(c.magnitude), c.row);
    }

    const struct {
        std::int32_t k;
        std::int32_t column;
    } columns[] = {
        {0, 100}, {19, 100}, {20, 100}, {21, 101}, {60, 102}, {100, 102}, {140, 104},
        {8000, 300}, {16000, 500}, {32000, 900}, {64000, 1700},
    };
    for (const auto& c : columns) {
        SCOPED_TRACE("k = " + std::to_string(c.k));
        EXPECT_EQ(SampleColumn(c.k), c.column);
    }
}

// An even column gets both of its ties, an odd one neither. Column 102 takes k = 60 to 100, 41
// samples; column 101 takes 21 to 59, 39 samples. The end columns see half the range, 21 samples
// including the tie.
TEST(CascadeResponse, ColumnsCollectSamplesInTheRoundingPattern)
{
    std::map<std::int32_t, int> samplesOfColumn;
    for (std::int32_t k = 0; k <= 8000; ++k) ++samplesOfColumn[SampleColumn(k)];
    EXPECT_EQ(samplesOfColumn.size(), 201u);
    for (const auto& [column, samples] : samplesOfColumn) {
        SCOPED_TRACE("column " + std::to_string(column));
        const int expected = (column == 100 || column == 300) ? 21 : (column % 2 ? 39 : 41);
        EXPECT_EQ(samples, expected);
    }
}

TEST(CascadeResponse, SampleZeroIsTheStartPoint)
{
    std::mt19937 random(7);
    for (const RateMultiple multiple : {0, 1, 2, 3}) {
        for (const ConversionMode mode : {0, 1}) {
            std::vector<StageFilter> stages;
            for (int s = 0; s < ProfileOf(multiple).stagesInUse; ++s) stages.push_back(RandomFilter(random, 5 + 7 * s));
            const CascadeResponse response(mode, ProfileOf(multiple), stages);
            for (std::size_t s = 0; s < stages.size(); ++s) {
                // At k = 0 every cosine is 1, so the amplitude reduces to c0 + 2 (c1 + c2 + ...).
                // Exact equality requires both functions to round that sum alike.
                EXPECT_EQ(StageAmplitude(stages[s], ClockDivisor(ProfileOf(multiple), mode, static_cast<int>(s) + 1), 0),
                          StageDcAmplitude(stages[s]));
            }
            EXPECT_EQ(response.PointAt(0), response.StartPoint());
        }
    }
}

// A single stage has divisor 400 in either mode. With two stages, mode 1 gives a 800 and b 400;
// mode 0 with the list reversed gives the same pairs, and swapping two factors does not change
// their rounded product.
TEST(CascadeResponse, X2IsTheSameInBothModesAndX4SwapsItsStages)
{
    std::mt19937 random(11);
    const auto a = RandomFilter(random, 40);
    const auto b = RandomFilter(random, 9);
    const std::vector<StageFilter> one = {a};
    EXPECT_EQ(Trace(CascadeResponse(0, ProfileOf(3), one)), Trace(CascadeResponse(1, ProfileOf(3), one)));

    const std::vector<StageFilter> ab = {a, b};
    const std::vector<StageFilter> ba = {b, a};
    const auto decimation = Trace(CascadeResponse(1, ProfileOf(2), ab));
    EXPECT_EQ(decimation, Trace(CascadeResponse(0, ProfileOf(2), ba)));
    // Guards against a response that ignores the pairing of filter and divisor, which would pass
    // the equality above.
    EXPECT_NE(decimation, Trace(CascadeResponse(0, ProfileOf(2), ab)));
}

TEST(CascadeResponse, AmplitudeMatchesClosedForms)
{
    // A boxcar half list (all taps 1) is the Dirichlet kernel sin((L - 1/2) w) / sin(w / 2).
    const int taps = 33;
    const auto boxcar = Filter(std::vector<long double>(taps, 1.0L));
    for (const std::int32_t k : {1, 37, 1000, 2999, 5000}) {
        for (const std::int32_t divisor : {400, 800, 1600, 3200}) {
            SCOPED_TRACE("k = " + std::to_string(k) + ", D = " + std::to_string(divisor));
            // The angle per tap is 2 pi k / (20 D). The closed form divides by sin(w / 2), so k
            // must not be a multiple of 20 D; the samples listed stay below the smallest such
            // value, 8000.
            const long double w = 2 * std::acos(-1.0L) * k / (20.0L * divisor);
            const long double dirichlet = std::sin((taps - 0.5L) * w) / std::sin(w / 2);
            EXPECT_NEAR(StageAmplitude(boxcar, divisor, k), dirichlet, 1e-15L);
        }
    }

    // At half a stage's clock, k = 10 D, the taps alternate: c0 - 2 c1 + 2 c2 - ...
    std::mt19937 random(3);
    const auto filter = RandomFilter(random, 64);
    long double alternating = filter.coefficients[0];
    for (int n = 1; n < filter.count; ++n) alternating += (n % 2 ? -2.0L : 2.0L) * filter.coefficients[n];
    for (const std::int32_t divisor : {400, 800, 1600, 3200}) {
        SCOPED_TRACE("D = " + std::to_string(divisor));
        EXPECT_NEAR(StageAmplitude(filter, divisor, 10 * divisor), alternating, 1e-16L);
    }
}

// Requires both the exception type and its exact message, so a PlatformError raised for another
// reason fails too. Any other exception leaves this helper and fails the test.
template <typename Evaluation>
void ExpectOverflow(Evaluation evaluate)
{
    try {
        evaluate();
        ADD_FAILURE() << "no error";
    } catch (const PlatformError& error) {
        EXPECT_EQ(error.message(), "浮動小数点数のオーバーフロー");
    }
}

// The largest long double is about 1.19e4932. The sum case has terms that fit, but 1e4932 + 6e4931
// does not. In the first case 2 c1 cos w at sample 1234 would fit, about 1.13e4932, so the error
// depends on doubling the tap before applying the cosine. The last case multiplies infinity by 0,
// and the resulting NaN must be reported as overflow rather than floored.
TEST(CascadeResponse, OverflowAnywhereInASampleIsAnError)
{
    const struct {
        const char* name;
        RateMultiple multiple;
        std::vector<StageFilter> stages;
    } cases[] = {
        {"a term: 2 c1 beyond the range", 3, {Filter({0.0L, 1e4932L})}},
        {"a sum", 3, {Filter({1e4932L, 3e4931L})}},
        {"inf - inf in the sum", 3, {Filter({0.0L, 1e4932L, -1e4932L})}},
        {"the product", 2, {Filter({1e3000L}), Filter({1e3000L})}},
        {"inf x 0 in the product", 1, {Filter({1e3000L}), Filter({1e3000L}), Filter({})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Construction stays outside the checks because it must succeed: overflow is reported when
        // a point is evaluated.
        const CascadeResponse response(0, ProfileOf(c.multiple), c.stages);
        ExpectOverflow([&] { response.StartPoint(); });
        ExpectOverflow([&] { response.PointAt(1234); });
        std::vector<TracePoint> points(5);
        ExpectOverflow([&] { response.PointsAt(1233, points); });
    }
}

// Evaluated two at a time, every sample comes out bit for bit as on its own: odd and even
// starts and lengths, all rate changes, both modes, stages of many taps.
TEST(CascadeResponse, SamplesTakenTogetherAreTheSamplesTakenAlone)
{
    std::mt19937 random(19);
    for (const int taps : {1, 2, 255, 256, 257, 2001}) {
        const auto filter = RandomFilter(random, taps);
        for (const std::int32_t divisor : {400, 3200}) {
            for (const std::int32_t k : {0, 1, 777, 63999}) {
                const auto pair = StageAmplitudePair(filter, divisor, k);
                const long double alone[] = {StageAmplitude(filter, divisor, k), StageAmplitude(filter, divisor, k + 1)};
                // Compares the ten bytes that hold an 80-bit value; the rest of a long double is
                // padding with unspecified contents. Unlike ==, this also tells 0 from -0.
                EXPECT_EQ(std::memcmp(&pair[0], &alone[0], 10), 0) << taps << " taps, sample " << k;
                EXPECT_EQ(std::memcmp(&pair[1], &alone[1], 10), 0) << taps << " taps, sample " << k + 1;
            }
        }
    }

    for (const RateMultiple multiple : {0, 1, 2, 3}) {
        for (const ConversionMode mode : {0, 1}) {
            std::vector<StageFilter> stages;
            for (int s = 0; s < ProfileOf(multiple).stagesInUse; ++s) stages.push_back(RandomFilter(random, 300 + 97 * s));
            const CascadeResponse response(mode, ProfileOf(multiple), stages);
            // Odd counts leave one sample without a partner, and the last range ends exactly on
            // the final sample, where evaluating a further one would run past the span.
            for (const auto& [first, count] : {std::pair{0, 7}, {1, 8}, {4000, 1}, {response.LastSampleIndex() - 4, 5}}) {
                SCOPED_TRACE("multiple " + std::to_string(multiple) + " mode " + std::to_string(mode) + " from " +
                             std::to_string(first));
                std::vector<TracePoint> together(static_cast<std::size_t>(count));
                // The length of the vector tells PointsAt how many consecutive samples to fill.
                response.PointsAt(first, together);
                for (int i = 0; i < count; ++i) EXPECT_EQ(together[static_cast<std::size_t>(i)], response.PointAt(first + i));
            }
        }
    }
}

}  // namespace
}  // namespace qsplot
