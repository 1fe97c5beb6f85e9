// How the taps of an input become the half list: the fold of the two sides, the scale, the
// unit gain at 0 Hz.

#include "efc/half_list.h"

#include "efc_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace qsplot {
namespace {

using testing::ExpectSameBits;

// Shared by two tests. In the table of refusals `what` is the exact message expected and
// `expected` stays empty.
struct Case {
    std::string what;
    std::vector<long double> taps;
    ConversionSettings settings;
    std::vector<long double> expected;
};

// This and the next two helpers take settings by value and return them with one more field set, so
// they nest: Half(Scale(2)) asks for both.
ConversionSettings Scale(long double scale, ConversionSettings settings = {})
{
    settings.scale = scale;
    return settings;
}
ConversionSettings UnitDc(ConversionSettings settings = {})
{
    settings.unitDc = true;
    return settings;
}
ConversionSettings Half(ConversionSettings settings = {})
{
    settings.half = true;
    return settings;
}
ConversionSettings Tolerance(long double tolerance)
{
    ConversionSettings settings;
    settings.tolerance = tolerance;
    return settings;
}

// The half list of `taps` from an input named "taps"; a refusal fails the test.
HalfList Converted(const std::vector<long double>& taps, const ConversionSettings& settings)
{
    // "a test" describes the source and comes back in parentheses in the notes; "taps" is the
    // input's name, which starts each refusal.
    auto converted = ConvertToHalfList({taps, "a test"}, settings, "taps");
    if (const auto* refusal = std::get_if<Refusal>(&converted)) {
        // ADD_FAILURE does not stop the test, so an empty list is returned and the caller's
        // comparison fails too, while the remaining cases still run.
        ADD_FAILURE() << refusal->message;
        return {};
    }
    return std::get<HalfList>(std::move(converted));
}

TEST(HalfList, ScaleAndUnitGainGiveTheExpectedCoefficients)
{
    const long double one = 1.0L;
    const long double above = std::nextafter(one, 2.0L);  // one unit in the last place apart
    // The gain at 0 Hz is the sum of all taps, so a half list counts every coefficient but the
    // centre twice: {0.5, 0.5} gives 0.5 + 2 * 0.5 = 1.5, and 0.5 / 1.5 = 1/3. In the last case
    // the sides differ by 2^-69, about 1.7e-21, which is large beside them but within 1e-20 of the
    // largest tap, 1; their mean is (1 + 3) / 2 * 2^-70 = 2^-69.
    const Case cases[] = {
        {"symmetric taps fold to the centre and one side", {1, 2, 3, 2, 1}, {}, {3, 2, 1}},
        {"one tap is its own half list", {-0.75L}, {}, {-0.75L}},
        {"Q15 taps", {3, 7, 3}, Scale(32768), {7.0L / 32768, 3.0L / 32768}},
        {"each value divided, not multiplied by 1/S", {5, 7, 5}, Scale(3), {7.0L / 3, 5.0L / 3}},
        {"a negative scale", {1, -2, 1}, Scale(-4), {0.5L, -0.25L}},
        {"unit gain at 0 Hz", {1, 2, 3, 2, 1}, UnitDc(), {3.0L / 9, 2.0L / 9, 1.0L / 9}},
        {"unit gain of a negative gain", {-1, -2, -1}, UnitDc(), {0.5L, 0.25L}},
        {"unit gain of a half list", {0.5L, 0.5L}, Half(UnitDc()), {1.0L / 3, 1.0L / 3}},
        {"a half list is taken as it is", {3, 2, 1, 0}, Half(), {3, 2, 1, 0}},
        {"a half list scaled", {3, 2}, Half(Scale(2)), {1.5L, 1}},
        {"two sides within the tolerance give their mean", {above, 0.5L, one}, {}, {0.5L, std::midpoint(one, above)}},
        {"the largest tap sets the scale of the tolerance", {0x1p-70L, 1, 0x3p-70L}, Tolerance(1e-20L), {1, 0x1p-69L}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectSameBits(Converted(c.taps, c.settings).coefficients, c.expected);
    }
}

TEST(HalfList, TheNoteSaysHowTheListWasMade)
{
    // The third case has sides 1e-15 apart and a largest tap of 2, hence "within 5e-16"; exactly
    // equal sides give plain "symmetric". The divisor 4 of the unit gain is the sum 1 + 2 + 1.
    const struct {
        std::vector<long double> taps;
        ConversionSettings settings;
        std::string note;
    } cases[] = {
        {{1, 2, 1}, {}, "made by qsplot-efc from h(0) .. h(2) (a test), symmetric"},
        {{2}, Scale(4), "made by qsplot-efc from h(0) (a test), divided by 4, symmetric"},
        {{1, 2, 1.0L + 1e-15L}, {}, "made by qsplot-efc from h(0) .. h(2) (a test), symmetric within 5e-16 of the largest tap, c(n) the mean of h(1 - n) and h(1 + n)"},
        {{1, 2, 1}, UnitDc(), "made by qsplot-efc from h(0) .. h(2) (a test), symmetric, scaled to unit gain at 0 Hz (divided by 4)"},
        {{1, 2}, Half(), "made by qsplot-efc from the half list c(0) .. c(1) (a test)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(Converted(c.taps, c.settings).note, c.note);
    }
}

TEST(HalfList, RefusalsNameTheFaultAndItsPlace)
{
    // 1 + 2^-63, the next 80-bit value after 1. The difference, about 1.08e-19, is refused at
    // tolerance 0 although both taps print as 1.
    const long double above = std::nextafter(1.0L, 2.0L);
    // In the second case h(2) and h(4) differ too, by 3, but the message names the pair that
    // differs by 4. 4003 taps would fold to 2002 coefficients, one too many. 1e4932 is finite in
    // the extended format, but the gain 1e4932 + 2 * 1e4932 is beyond its largest value, near
    // 1.19e4932.
    const Case cases[] = {
        {"taps: not symmetric: h(0) = 1 and h(2) = 1 differ by 1.08e-19, 1.08e-19 of the largest "
         "tap, beyond the tolerance 0 (--tolerance)",
         {above, 0.5L, 1}, Tolerance(0), {}},
        {"taps: not symmetric: h(1) = 2 and h(5) = -2 differ by 4, 1 of the largest tap, beyond the tolerance 1e-12 "
         "(--tolerance)",
         {1, 2, 4, 0, 1, -2, 1}, {}, {}},
        {"taps: 4002 coefficients, more than the 2001 coefficients (4001 taps) qsplot draws", std::vector<long double>(4002),
         Half(), {}},
        {"taps: 4003 taps, more than the 2001 coefficients (4001 taps) qsplot draws", std::vector<long double>(4003), {}, {}},
        {"taps: h(2) is infinite; every tap must be a finite number", {0, 1, INFINITY}, {}, {}},
        {"taps: c(1) is NaN; every tap must be a finite number", {0, NAN}, Half(), {}},
        {"taps: its gain at 0 Hz is too large for the extended format", {1e4932L, 1e4932L}, Half(UnitDc()), {}},
        {"taps: its gain at 0 Hz is 0, which --unit-dc cannot make 1", {1, -2, 2, -2, 1}, UnitDc(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto converted = ConvertToHalfList({c.taps, "a test"}, c.settings, "taps");
        // std::get below would throw if the taps had been converted; the assertion reports that
        // under the case's name instead.
        ASSERT_TRUE(std::holds_alternative<Refusal>(converted));
        EXPECT_EQ(std::get<Refusal>(converted).message, c.what);
    }
}

}  // namespace
}  // namespace qsplot
