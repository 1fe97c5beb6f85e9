// Rows decided from stage estimates: never a row that some amplitude within the bounds would not
// have, the floor's row below the floor, and glibc's log10l as accurate as the decision assumes.

#include "drawing/row_decision.h"

#include "drawing/cascade_response.h"

#include <gtest/gtest.h>

#include <mpfr.h>

#include <cmath>
#include <iostream>
#include <random>
#include <vector>

namespace qsplot {
namespace {

// |log10l(x) - log10(x)| in ulps of the exact logarithm (2^(e - 64) for a value m 2^e,
// 0.5 <= m < 1), against 128-bit MPFR; 0 where the logarithm is exactly 0.
class LogError {
public:
    LogError() { mpfr_inits2(128, x_, exact_, difference_, static_cast<mpfr_ptr>(nullptr)); }
    ~LogError() { mpfr_clears(x_, exact_, difference_, static_cast<mpfr_ptr>(nullptr)); }
    LogError(const LogError&) = delete;
    LogError& operator=(const LogError&) = delete;

    double Ulps(long double x)
    {
        mpfr_set_ld(x_, x, MPFR_RNDN);
        mpfr_log10(exact_, x_, MPFR_RNDN);
        const long double computed = std::log10(x);
        if (mpfr_zero_p(exact_)) return computed == 0 ? 0 : 1e9;
        mpfr_set_ld(difference_, computed, MPFR_RNDN);
        mpfr_sub(difference_, difference_, exact_, MPFR_RNDN);
        mpfr_mul_2si(difference_, difference_, 64 - mpfr_get_exp(exact_), MPFR_RNDN);
        return std::fabs(mpfr_get_d(difference_, MPFR_RNDN));
    }

private:
    mpfr_t x_;
    mpfr_t exact_;
    mpfr_t difference_;
};

// The magnitudes a decision takes the logarithm of: from the floor to far above 0 dB, next to
// 1 (0 dB) and next to the edges between rows.
TEST(RowDecision, GlibcLog10lIsWellWithinTheUlpsTheDecisionAllows)
{
    LogError error;
    std::mt19937_64 random(2027);
    std::uniform_real_distribution<long double> decades(-10.0L, 740.0L);
    std::uniform_int_distribution<std::int64_t> offset(-(std::int64_t{1} << 40), std::int64_t{1} << 40);
    std::vector<long double> arguments;
    for (int i = 0; i < 250000; ++i) arguments.push_back(std::pow(10.0L, decades(random)));
    for (int i = 0; i < 100000; ++i) arguments.push_back(1.0L + static_cast<long double>(offset(random)) * 0x1p-63L);
    for (int e = 1; e <= 62; ++e) {
        arguments.push_back(1.0L + std::ldexp(1.0L, -e));
        arguments.push_back(1.0L - std::ldexp(1.0L, -e));
    }
    for (int row = -400; row <= 1000; ++row) {
        const long double edge = std::pow(10.0L, (row + 0.5L) / 40);
        long double below = edge;
        long double above = edge;
        for (int i = 0; i < 100; ++i) {
            arguments.push_back(below = std::nextafter(below, 0.0L));
            arguments.push_back(above = std::nextafter(above, 1e4000L));
        }
    }
    double worst = 0;
    long double worstAt = 0;
    for (const long double x : arguments) {
        const double ulps = error.Ulps(x);
        if (ulps > worst) {
            worst = ulps;
            worstAt = x;
        }
    }
    std::cout << "log10l: at most " << worst << " ulp (at " << static_cast<double>(worstAt) << ", "
              << arguments.size() << " arguments); the decision allows " << static_cast<double>(LogUlps) << "\n";
    EXPECT_LE(worst * 4, LogUlps);
}

StageEstimate Estimate(double amplitude, double bound) { return {amplitude, bound}; }

// The 80-bit row of the product of amplitudes in stage order, as CascadeResponse forms it.
std::int32_t RowOfAmplitudes(const std::vector<long double>& amplitudes)
{
    return MagnitudeRow(CascadeMagnitude(amplitudes));
}

// Every decided row must be the row of every choice of amplitudes within the bounds; the
// intervals' ends and their centres stand for all of them here. Random intervals of every
// width, and intervals centred on the edges between rows and on the floor.
TEST(RowDecision, DecidesOnlyRowsThatEveryAmplitudeWithinTheBoundsHas)
{
    std::mt19937_64 random(31);
    std::uniform_real_distribution<double> decades(-6.0, 2.0);
    std::uniform_real_distribution<double> relativeWidth(-60.0, -2.0);
    std::uniform_int_distribution<int> stageCount(1, 4);
    std::uniform_int_distribution<int> edgeRow(-50, 500);
    int decided = 0;
    int trials = 0;
    for (int trial = 0; trial < 200000; ++trial) {
        const int stages = stageCount(random);
        std::vector<StageEstimate> estimates;
        for (int s = 0; s < stages; ++s) {
            const double amplitude = std::pow(10.0, decades(random)) * (random() % 2 ? 1 : -1);
            estimates.push_back(Estimate(amplitude, std::fabs(amplitude) * std::pow(2.0, relativeWidth(random))));
        }
        if (trial % 2) {
            // The last stage moves the product's level onto the edge between two rows.
            long double others = 1;
            for (int s = 0; s + 1 < stages; ++s) others *= std::fabs(static_cast<long double>(estimates[s].amplitude));
            const long double edge = std::pow(10.0L, (100 - edgeRow(random) + 0.5L) / 40);
            estimates.back().amplitude = static_cast<double>(edge / others);
        }
        const auto row = DecidedRow(estimates);
        ++trials;
        if (!row) continue;
        ++decided;
        for (int corner = 0; corner < 3; ++corner) {
            std::vector<long double> amplitudes;
            for (const auto& e : estimates) {
                const long double a = e.amplitude;
                const long double b = e.bound;
                // A hair inside the ends, so that rounding the corner cannot step outside.
                const long double reach = (a > 0 ? b : -b) * (1 - 0x1p-20L);
                amplitudes.push_back(corner == 0 ? a - reach : corner == 1 ? a + reach : a);
            }
            ASSERT_EQ(*row, RowOfAmplitudes(amplitudes)) << "trial " << trial << ", corner " << corner;
        }
    }
    std::cout << decided << " of " << trials << " intervals decided\n";
    EXPECT_GT(decided, trials / 4);
}

TEST(RowDecision, ExactAmplitudesGetTheirOwnRows)
{
    std::mt19937_64 random(8);
    std::uniform_real_distribution<double> decades(-12.0, 4.0);
    int decided = 0;
    for (int i = 0; i < 100000; ++i) {
        const double a = std::pow(10.0, decades(random));
        const double b = std::pow(10.0, decades(random) / 4);
        const std::vector<StageEstimate> estimates = {Estimate(a, 0), Estimate(-b, 0)};
        const auto row = DecidedRow(estimates);
        if (!row) continue;
        ++decided;
        ASSERT_EQ(*row, RowOfAmplitudes({a, -b})) << a << " x " << -b;
    }
    // Only a product within a few ulps of an edge is left undecided.
    EXPECT_GT(decided, 99990);
}

TEST(RowDecision, MagnitudesAtOrBelowTheFloorTakeTheFloorsRow)
{
    const std::int32_t floorRow = MagnitudeRow(MagnitudeFloor);
    EXPECT_EQ(floorRow, 500);
    const double floor = static_cast<double>(MagnitudeFloor);  // 3.6e-27 above the extended floor
    const struct {
        const char* name;
        std::vector<StageEstimate> estimates;
        std::optional<std::int32_t> row;
    } cases[] = {
        {"zero", {Estimate(0, 0)}, floorRow},
        {"zero within a tiny bound", {Estimate(0, 1e-300)}, floorRow},
        {"far below", {Estimate(1e-6, 1e-9), Estimate(-1e-7, 1e-9)}, floorRow},
        {"just above the extended floor, unfloored", {Estimate(floor, 0)}, floorRow},
        {"anywhere from 0 to the floor", {Estimate(floor / 2, floor / 2)}, floorRow},
        {"from below the floor to just above it", {Estimate(floor, floor * 1e-6)}, floorRow},
        {"from the floor across the edge to the next row", {Estimate(1.03e-10, 0.02e-10)}, std::nullopt},
        {"on the next row", {Estimate(1.06e-10, 1e-20)}, 499},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecidedRow(c.estimates), c.row);
    }
}

}  // namespace
}  // namespace qsplot
