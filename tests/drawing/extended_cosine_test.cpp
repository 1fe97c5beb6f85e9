/*
 * Measures the cosine routines against MPFR at 256 bits and requires every error to stay below one
 * unit in the last place. OneAtATime and EightAtATime give the single and the batch routine the
 * same function type, so ExpectWithinOneUlp can run both over the same sets of arguments and
 * WorstError can find the largest error. The routines for AVX2 run only where HasFastCosinePath
 * allows it. The tap cosines are checked separately, as they return each value split into two
 * doubles.
 */
#include "drawing/extended_cosine.h"

#include "drawing/cascade_response.h"

#include <gtest/gtest.h>

#include <mpfr.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <random>
#include <vector>

namespace qsplot {
namespace {

using Cosines = std::function<std::vector<long double>(const std::vector<long double>&)>;

// Errors measured against the cosine to 256 bits.
class MultiPrecisionCosine {
public:
    MultiPrecisionCosine()
    {
        // The list of variables must end with a null pointer of the type mpfr_ptr; that is how the
        // function knows where to stop.
        mpfr_inits2(256, x_, exact_, difference_, static_cast<mpfr_ptr>(nullptr));
    }
    ~MultiPrecisionCosine() { mpfr_clears(x_, exact_, difference_, static_cast<mpfr_ptr>(nullptr)); }

    // |value - cos(x)| in units of the last place of the extended format at cos(x).
    double UlpError(long double x, long double value)
    {
        // An extended value has 64 significant bits and fits into 256 without rounding, so the
        // error measured is that of the value under test.
        mpfr_set_ld(x_, x, MPFR_RNDN);
        // No finite argument is an exact odd multiple of pi/2, so this is never zero and always
        // has an exponent to scale by.
        mpfr_cos(exact_, x_, MPFR_RNDN);
        mpfr_set_ld(difference_, value, MPFR_RNDN);
        mpfr_sub(difference_, difference_, exact_, MPFR_RNDN);
        // A significand in [0.5, 1) times 2^e has its last of 64 bits at 2^(e - 64).
        mpfr_mul_2si(difference_, difference_, 64 - mpfr_get_exp(exact_), MPFR_RNDN);
        // A cosine of 1 is 0.5 x 2^1, so the factor is 2^63 and a difference of 2^-64 comes out as
        // 0.5.
        return std::fabs(mpfr_get_d(difference_, MPFR_RNDN));
    }

    // The extended value nearest to `multiple` x pi / `divisor`.
    long double NearestToMultipleOfPi(long q, long divisor)
    {
        // Everything is worked out in 256 bits and rounded to the extended format only once, at
        // the end. The variable is merely borrowed here; UlpError sets it again before use.
        mpfr_const_pi(exact_, MPFR_RNDN);
        mpfr_mul_si(exact_, exact_, q, MPFR_RNDN);
        mpfr_div_si(exact_, exact_, divisor, MPFR_RNDN);
        return mpfr_get_ld(exact_, MPFR_RNDN);
    }

private:
    mpfr_t x_;
    mpfr_t exact_;
    mpfr_t difference_;
};

struct Worst {
    double ulps = 0;
    long double at = 0;
};

// Hands over all arguments in one call, so that a batch routine sees long runs. Of equal errors
// the first is kept.
Worst WorstError(const std::vector<long double>& arguments, const Cosines& cosines)
{
    MultiPrecisionCosine reference;
    const auto values = cosines(arguments);
    Worst worst;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const double error = reference.UlpError(arguments[i], values[i]);
        if (error > worst.ulps) worst = {error, arguments[i]};
    }
    return worst;
}

std::vector<long double> RandomArguments()
{
    // The fixed seed gives both routines the same arguments.
    std::mt19937_64 random(2026);
    std::uniform_real_distribution<long double> argument(0.0L, 1.2e5L);
    std::vector<long double> arguments(200000);
    for (auto& x : arguments) x = argument(random);
    return arguments;
}

// The arguments a drawing forms: k 2pi / D / 20 n.
std::vector<long double> LoopArguments()
{
    std::mt19937 random(11);
    std::uniform_int_distribution<int> sample(0, 64000);
    std::uniform_int_distribution<int> tap(1, 2000);
    std::vector<long double> arguments;
    // The largest argument comes from the divisor 400: 64000 x 2pi / 400 / 20 x 2000 is about
    // 100531, inside the range of the random set.
    for (const std::int32_t divisor : {400, 800, 1600, 3200}) {
        for (int i = 0; i < 25000; ++i) {
            arguments.push_back(static_cast<long double>(sample(random)) * TwoPi / divisor / PointsFactor * tap(random));
        }
    }
    return arguments;
}

// The extended values nearest to multiples of pi/2 and odd multiples of pi/4, and two
// neighbours on each side: where the reduction cancels most.
std::vector<long double> HardArguments()
{
    MultiPrecisionCosine reference;
    std::vector<long double> arguments;
    const auto addAround = [&](long double x) {
        long double below = x;
        long double above = x;
        arguments.push_back(x);
        for (int i = 0; i < 2; ++i) {
            // One step of nextafter moves to the adjacent extended value, so each call adds five
            // values in a row around the multiple.
            below = std::nextafter(below, 0.0L);
            above = std::nextafter(above, 1e6L);
            arguments.push_back(below);
            arguments.push_back(above);
        }
    };
    // 76000 x pi/2 is about 119381, just inside the 1.2e5 of the random set.
    for (long q = 1; q <= 76000; ++q) addAround(reference.NearestToMultipleOfPi(q, 2));
    // Steps of 3 save time and still reach every quadrant, since q modulo 4 runs through 0, 3, 2,
    // 1.
    for (long q = 0; q <= 76000; q += 3) addAround(reference.NearestToMultipleOfPi(2 * q + 1, 4));
    arguments.push_back(563.91588131936788630L);
    return arguments;
}

std::vector<long double> OneAtATime(const std::vector<long double>& arguments)
{
    std::vector<long double> values;
    for (const long double x : arguments) values.push_back(ExtendedCosine(x));
    return values;
}

std::vector<long double> EightAtATime(const std::vector<long double>& arguments)
{
    // Sized beforehand because the batch routine writes into existing elements. The caller must
    // have made sure that the processor has AVX2 and FMA.
    std::vector<long double> values(arguments.size());
    ExtendedCosinesAvx2(arguments, values);
    return values;
}

void ExpectWithinOneUlp(const char* path, const Cosines& cosines)
{
    const struct {
        const char* name;
        std::vector<long double> arguments;
    } sets[] = {
        {"random in [0, 1.2e5]", RandomArguments()},
        {"formed by the response", LoopArguments()},
        {"near multiples of pi/4", HardArguments()},
    };
    for (const auto& set : sets) {
        SCOPED_TRACE(set.name);
        const Worst worst = WorstError(set.arguments, cosines);
        // Printed for passing runs as well, which shows how much room is left below the limit.
        std::cout << path << ", " << set.name << ": at most " << worst.ulps << " ulp (x = "
                  << static_cast<double>(worst.at) << ")\n";
        EXPECT_LT(worst.ulps, 1.0) << "at x = " << static_cast<double>(worst.at);
    }
}

TEST(ExtendedCosine, IsWithinOneUlpOfTheExactCosine) { ExpectWithinOneUlp("extended path", OneAtATime); }

TEST(ExtendedCosine, TheFastPathIsWithinOneUlpToo)
{
    // Skipped, not failed: without these instructions the call would end the whole test program.
    if (!HasFastCosinePath()) GTEST_SKIP() << "this processor has no AVX2 and FMA";
    ExpectWithinOneUlp("double-double path", EightAtATime);
}

TEST(ExtendedCosine, KeepsTheValuesThatMatter)
{
    EXPECT_EQ(ExtendedCosine(0.0L), 1.0L);
    EXPECT_EQ(ExtendedCosine(-0.0L), 1.0L);
    // The cosine is even, and the two results must match exactly, not just within the error
    // allowed.
    for (const long double x : {0.5L, 3.0L, 1234.5678L, 1e5L}) EXPECT_EQ(ExtendedCosine(-x), ExtendedCosine(x));
    EXPECT_EQ(ExtendedCosine(1e7L), std::cos(1e7L));  // beyond the reduction: the C library
    // Tested with isnan because NaN compares unequal even to itself.
    EXPECT_TRUE(std::isnan(ExtendedCosine(std::numeric_limits<long double>::quiet_NaN())));
    EXPECT_TRUE(std::isnan(ExtendedCosine(std::numeric_limits<long double>::infinity())));

}

using TapPath = void (*)(long double, std::int32_t, std::span<double>, std::span<double>);

TEST(ExtendedCosine, TapCosinesAreTheCosinesOfBaseTimesEachTap)
{
    MultiPrecisionCosine reference;
    std::vector<std::pair<const char*, TapPath>> paths = {{"the dispatch", TapCosines}, {"extended path", TapCosinesExtended}};
    // Added only where the processor can run it; the other two paths are tested everywhere.
    if (HasFastCosinePath()) paths.emplace_back("double-double path", TapCosinesAvx2);
    for (const auto& [path, tapCosines] : paths) {
        SCOPED_TRACE(path);
        // Batches of every length around the lane count, up to the largest arguments a drawing forms.
        for (const long double base : {0.0L, 0.0123456789L, 2.5L, 450.0L}) {
            for (const std::int32_t taps : {1, 7, 8, 9, 17, 256}) {
                SCOPED_TRACE("base " + std::to_string(static_cast<double>(base)) + ", " + std::to_string(taps) + " taps");
                std::vector<double> hi(static_cast<std::size_t>(taps));
                std::vector<double> lo(static_cast<std::size_t>(taps));
                // The second argument is the number of the first tap, so element i belongs to tap
                // 3 + i. The largest product is 450 x 258 = 116100.
                tapCosines(base, 3, hi, lo);
                for (std::int32_t i = 0; i < taps; ++i) {
                    const long double w = base * static_cast<long double>(3 + i);
                    // The pair is added in extended precision, since a sum in double would round
                    // away what lo holds.
                    const long double cosine = static_cast<long double>(hi[static_cast<std::size_t>(i)]) + lo[static_cast<std::size_t>(i)];
                    EXPECT_LT(reference.UlpError(w, cosine), 1.0) << "tap " << 3 + i;
                }
                if (base == 0.0L) {
                    EXPECT_EQ(static_cast<long double>(hi[0]) + lo[0], 1.0L);
                }
            }
        }
        // Beyond the reduction's range: the C library's cosine.
        std::vector<double> hi(9);
        std::vector<double> lo(9);
        // Taps 2 to 10 give arguments from 200000 to 1000000. The match must be exact, so hi and
        // lo together have to carry all 64 bits of the library's result.
        tapCosines(1.0e5L, 2, hi, lo);
        for (std::size_t i = 0; i < hi.size(); ++i) {
            EXPECT_EQ(static_cast<long double>(hi[i]) + lo[i], std::cos(1.0e5L * static_cast<long double>(2 + i)));
        }
    }
}

}  // namespace
}  // namespace qsplot
