// The float64 stage estimate against what it bounds: its restart sine and cosine against a
// multi-precision reference, each tap alone and whole stages against the 80-bit amplitude.
// Every ratio error / bound must stay below 1; the worst ratios must also stay above a floor
// taken from measurement, so that a bound grown far too loose is noticed as well.

#include "drawing/stage_estimate.h"

#include "drawing/cascade_response.h"
#include "drawing/extended_cosine.h"
#include "drawing/half_pi_doubles.h"
#include "support/example_filters.h"
#include "support/sanitized_build.h"
#include "support/stage_filters.h"

#include <gtest/gtest.h>

#include <fpu_control.h>
#include <mpfr.h>
#include <xmmintrin.h>

#include <cfenv>
#include <cmath>
#include <functional>
#include <iomanip>
#include <iostream>
#include <limits>
#include <random>
#include <vector>

namespace qsplot {
namespace {

using testing::Sanitized;

constexpr std::int32_t LastSample = 64000;
constexpr std::int32_t Divisors[] = {400, 800, 1600, 3200};

using testing::Filter;

// c(n) in (-1, 1) / (n + 1), as the benchmark and the picture tests draw them.
StageFilter RandomFilter(unsigned seed, int taps, long double scale = 1)
{
    std::mt19937 random(seed);
    return testing::RandomFilter(random, taps, scale);
}

struct Worst {
    double ratio = -1;
    std::int32_t k = 0;
    std::int32_t divisor = 0;
};

std::ostream& operator<<(std::ostream& out, const Worst& w)
{
    // All the digits next to 1, where a bound is all but reached.
    return out << std::setprecision(w.ratio > 0.999 ? 17 : 6) << w.ratio << std::setprecision(6) << " of the bound (k = " << w.k
               << ", D = " << w.divisor << ")";
}

using Amplitude = std::function<long double(std::int32_t divisor, std::int32_t k)>;

// The worst |estimate - amplitude| / bound at every `groupStride`-th pass of EstimateLanes
// samples, for every clock divisor.
Worst WorstRatio(const StageFilter& filter, std::int32_t groupStride, const Amplitude& amplitude)
{
    const StageEstimator estimator(filter);
    Worst worst;
    std::array<StageEstimate, EstimateLanes> estimates;
    for (const std::int32_t divisor : Divisors) {
        EXPECT_TRUE(estimator.Covers(divisor, LastSample));
        for (std::int32_t first = 0; first <= LastSample; first += groupStride * EstimateLanes) {
            const auto count = static_cast<std::size_t>(std::min(EstimateLanes, LastSample + 1 - first));
            estimator.Estimate(divisor, first, std::span(estimates).first(count));
            for (std::size_t i = 0; i < count; ++i) {
                const std::int32_t k = first + static_cast<std::int32_t>(i);
                const long double error = std::fabs(static_cast<long double>(estimates[i].amplitude) - amplitude(divisor, k));
                const auto ratio = static_cast<double>(error / estimates[i].bound);
                if (!(ratio <= worst.ratio)) worst = {ratio, k, divisor};
            }
        }
    }
    return worst;
}

// The 80-bit cosine of tap n's argument, which is the 80-bit amplitude of a filter whose only
// tap is c(n) = 1/2: every other term is 0 and adds nothing.
long double TapCosine(std::int32_t n, std::int32_t divisor, std::int32_t k)
{
    double hi = 0;
    double lo = 0;
    TapCosines(TapAngleStep(k, divisor), n, std::span(&hi, 1), std::span(&lo, 1));
    return static_cast<long double>(hi) + static_cast<long double>(lo);
}

TEST(StageEstimate, RestartSineAndCosineStayWithinTheirBounds)
{
    if (!HasFastCosinePath()) GTEST_SKIP() << "this processor has no AVX2 and FMA";
    mpfr_t x, sine, cosine, difference;
    mpfr_inits2(160, x, sine, cosine, difference, static_cast<mpfr_ptr>(nullptr));
    std::vector<double> hi;
    std::vector<double> lo;
    std::mt19937_64 random(5);
    // Arguments anywhere in the range, with a low part below half an ulp of the high one.
    std::uniform_real_distribution<double> anywhere(0.0, 131072.0);
    std::uniform_real_distribution<double> half(-0.5, 0.5);
    for (int i = 0; i < 300000; ++i) {
        hi.push_back(anywhere(random));
        lo.push_back(std::ldexp(half(random), std::ilogb(hi.back()) - 52));
    }
    // The restarts of drawings: n0 t at a segment's first tap, as the estimate forms it.
    std::uniform_int_distribution<std::int32_t> sample(0, LastSample);
    std::uniform_int_distribution<std::int32_t> segment(0, 62);
    for (int i = 0; i < 300000; ++i) {
        const DoublePair t = SplitToDoubles(TapAngleStep(sample(random), Divisors[i % 4]));
        const double n = 1 + RestartTaps * segment(random);
        hi.push_back(n * t.hi);
        lo.push_back(std::fma(n, t.lo, std::fma(n, t.hi, -hi.back())));
    }
    // Next to multiples of pi/2, where the reduction cancels most.
    for (long q = 1; q <= 83000; q += 2) {
        mpfr_const_pi(x, MPFR_RNDN);
        mpfr_mul_si(x, x, q, MPFR_RNDN);
        mpfr_div_2ui(x, x, 1, MPFR_RNDN);
        const double nearest = mpfr_get_d(x, MPFR_RNDN);
        mpfr_sub_d(x, x, nearest, MPFR_RNDN);
        for (const double low : {mpfr_get_d(x, MPFR_RNDN), 0.0}) {
            hi.push_back(nearest);
            lo.push_back(low);
        }
        hi.push_back(std::nextafter(nearest, 0.0));
        lo.push_back(0.0);
    }
    std::vector<double> cosines(hi.size());
    std::vector<double> sines(hi.size());
    SinCosAvx2(hi, lo, cosines, sines);

    // In units of 2^-53, of the reduced argument's sine and cosine, as the quadrant places them.
    double worstSine = 0;
    double worstCosine = 0;
    for (std::size_t i = 0; i < hi.size(); ++i) {
        mpfr_set_d(x, hi[i], MPFR_RNDN);
        mpfr_add_d(x, x, lo[i], MPFR_RNDN);
        mpfr_sin_cos(sine, cosine, x, MPFR_RNDN);
        mpfr_sub_d(difference, cosine, cosines[i], MPFR_RNDN);
        const double cosineError = std::fabs(mpfr_get_d(difference, MPFR_RNDN)) * 0x1p53;
        mpfr_sub_d(difference, sine, sines[i], MPFR_RNDN);
        const double sineError = std::fabs(mpfr_get_d(difference, MPFR_RNDN)) * 0x1p53;
        // In an odd quadrant the cosine of x is the sine of r, and the sine of x the cosine of r.
        const bool swapped = static_cast<long>(std::nearbyint(hi[i] * TwoOverPiDouble)) % 2 != 0;
        worstCosine = std::max(worstCosine, swapped ? sineError : cosineError);
        worstSine = std::max(worstSine, swapped ? cosineError : sineError);
    }
    mpfr_clears(x, sine, cosine, difference, static_cast<mpfr_ptr>(nullptr));
    std::cout << "restart sine at most " << worstSine / RestartSineError << " of its bound, cosine "
              << worstCosine / RestartCosineError << " (" << hi.size() << " arguments)\n";
    EXPECT_LT(worstSine, RestartSineError);
    EXPECT_LT(worstCosine, RestartCosineError);
    // Rounding the result alone reaches half of 2^-53: bounds above 1.4 times the worst error
    // would be too loose.
    EXPECT_GT(worstSine, RestartSineError * 0.7);
    EXPECT_GT(worstCosine, RestartCosineError * 0.7);
}

// A filter whose only tap is c(n) = 1/2 at L = n + 1 has the amplitude cos w_n: its estimate
// shows that tap's own error, nothing averaged away. Taps at a restart, next to it and at the
// end of a segment, and far out, where n t and its rounding are largest.
TEST(StageEstimate, EachTapAloneStaysWithinItsBound)
{
    if (!HasFastCosinePath()) GTEST_SKIP() << "this processor has no AVX2 and FMA";
    for (const std::int32_t n : {1, 2, 16, 31, 32, 33, 34, 64, 65, 1000, 1985, 1986, 2000}) {
        SCOPED_TRACE("tap " + std::to_string(n));
        StageFilter filter;
        filter.count = n + 1;
        filter.coefficients[static_cast<std::size_t>(n)] = 0.5L;
        for (const std::int32_t k : {0, 1, 4000, 33333, LastSample}) {
            EXPECT_EQ(StageAmplitude(filter, 400, k), TapCosine(n, 400, k)) << "k = " << k;
        }
        const Worst worst = WorstRatio(filter, Sanitized ? 16 : 1, [n](std::int32_t divisor, std::int32_t k) {
            return TapCosine(n, divisor, k);
        });
        std::cout << "tap " << n << " alone: at most " << worst << "\n";
        EXPECT_LT(worst.ratio, 1.0);
        // Measured 0.24 at tap 1 and up to 0.9 where n t is largest; a bound twice as loose
        // would fall below this.
        if (!Sanitized) {
            EXPECT_GT(worst.ratio, 0.18);
        }
    }
}

// Whole stages, whose errors partly cancel: random taps of many lengths, at many scales, the
// examples, a boxcar whose partial sums grow to 2001, a flat stage and a centre tap alone.
TEST(StageEstimate, WholeStagesStayWithinTheirBound)
{
    if (!HasFastCosinePath()) GTEST_SKIP() << "this processor has no AVX2 and FMA";
    const auto examples = testing::ReadExampleFilters(QSPLOT_EXAMPLES_DIR);
    const struct {
        std::string name;
        StageFilter filter;
        std::int32_t groupStride;
        bool taps = true;  // false: nothing to average, the bound is all but reached
    } cases[] = {
        {"64 random taps", RandomFilter(1, 64), 1},
        {"64 random taps, another draw", RandomFilter(2, 64), 1},
        {"64 random taps, times 2^-300", RandomFilter(1, 64, 0x1p-300L), 7},
        {"64 random taps, times 1e-150", RandomFilter(3, 64, 1e-150L), 7},
        {"64 random taps, times 1e100", RandomFilter(4, 64, 1e100L), 7},
        {"300 random taps", RandomFilter(5, 300), 5},
        {"2001 random taps", RandomFilter(6, 2001), 61},
        {"2001 random taps, another draw", RandomFilter(7, 2001), 61},
        {"2001 equal taps", Filter(std::vector<long double>(2001, 1.0L)), 61},
        {"the 64-tap example", examples[0], 1},
        {"the 10-tap example", examples[3], 1},
        // Exact: the estimate is 1 and so is the amplitude.
        {"a flat stage", testing::FlatFilter(), 31, false},
        // The only error is the centre tap's rounding to double, which the bound takes exactly.
        {"a centre tap alone", Filter({-0.3L}), 31, false},
    };
    double worstWithTaps = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Worst worst = WorstRatio(c.filter, c.groupStride * (Sanitized ? 8 : 1), [&](std::int32_t divisor, std::int32_t k) {
            return StageAmplitude(c.filter, divisor, k);
        });
        std::cout << c.name << ": at most " << worst << "\n";
        EXPECT_LT(worst.ratio, 1.0);
        if (c.taps) worstWithTaps = std::max(worstWithTaps, worst.ratio);
    }
    // Measured 0.27, where the errors of a few taps do not cancel; a bound five times too
    // loose would fall below this.
    if (!Sanitized) {
        EXPECT_GT(worstWithTaps, 0.05);
    }
}

TEST(StageEstimate, CoversTheCoefficientsAndArgumentsWhereTheBoundHolds)
{
    const long double huge = 0x1p600L;
    const long double tiny = 0x1p-600L;
    const struct {
        const char* name;
        StageFilter filter;
        bool covered;
    } cases[] = {
        {"ordinary taps", Filter({0.5L, -0.25L, 0.0L, 1e-20L}), true},
        {"the largest and the smallest", Filter({huge, -tiny, -huge, tiny}), true},
        {"too large", Filter({0.5L, std::nextafter(huge, 1e4000L)}), false},
        {"too small", Filter({0.5L, std::nextafter(tiny, 0.0L)}), false},
        {"below every double", Filter({0.5L, 1e-4000L}), false},
        {"a centre tap too large", Filter({1e300L * 1e300L}), false},
        {"infinite", Filter({0.5L, std::numeric_limits<long double>::infinity()}), false},
        {"not a number", Filter({0.5L, std::numeric_limits<long double>::quiet_NaN()}), false},
        {"a stage read with L <= 0", [] { StageFilter f; f.count = -3; return f; }(), true},
        {"huge taps beyond L are never used", [] { auto f = Filter({0.5L, 0.25L}); f.coefficients[5] = 1e4000L; return f; }(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StageEstimator(c.filter).Covers(400, LastSample), c.covered);
    }
    // Arguments: (L - 1) t of the last sample at most 2^17.
    const auto longest = Filter(std::vector<long double>(2001, 0.5L));
    EXPECT_TRUE(StageEstimator(longest).Covers(400, LastSample));
    EXPECT_FALSE(StageEstimator(longest).Covers(400, 2 * LastSample + 20000));
}

// The floating-point environment the bound assumes, and three that it does not.
TEST(StageEstimate, KnowsWhenTheUnitsRoundAsTheBoundAssumes)
{
    EXPECT_TRUE(RoundsAsTheBoundAssumes());

    ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
    EXPECT_FALSE(RoundsAsTheBoundAssumes());
    std::fesetround(FE_TONEAREST);

    fpu_control_t x87 = 0;
    _FPU_GETCW(x87);
    fpu_control_t doublePrecision = (x87 & ~_FPU_EXTENDED) | _FPU_DOUBLE;
    _FPU_SETCW(doublePrecision);
    EXPECT_FALSE(RoundsAsTheBoundAssumes());
    _FPU_SETCW(x87);

    const unsigned sse = _mm_getcsr();
    _mm_setcsr(sse | 0x8040);  // flush to zero, denormals are zero
    EXPECT_FALSE(RoundsAsTheBoundAssumes());
    _mm_setcsr(sse);
    EXPECT_TRUE(RoundsAsTheBoundAssumes());
}

}  // namespace
}  // namespace qsplot
