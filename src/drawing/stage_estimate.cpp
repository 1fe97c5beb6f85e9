#include "drawing/stage_estimate.h"

#include "drawing/cascade_response.h"
#include "drawing/half_pi_doubles.h"

#include <fpu_control.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qsplot {

namespace {

constexpr long double Unit = 0x1p-53L;          // u, of a double
constexpr long double ExtendedUnit = 0x1p-64L;  // U, of the extended format

// Item 1: the complex error d of rho and of every restart.
constexpr long double SineCosineError = 1.17L * Unit;
static_assert(1.17 * 1.17 > RestartSineError * RestartSineError + RestartCosineError * RestartCosineError + 0.001);
// Item 2: the rounding of one rotation step, per unit of |Z|.
constexpr long double StepRounding = Unit * (2 + 2 * SineCosineError + 2 * Unit);
// Item 3: u (1 + u)^31 per rounding in a segment.
constexpr long double SegmentRounding = Unit * (1 + 0x1p-47L);
// Item 4, a double: u (1 + 2^-40) per running total.
constexpr double RunningTotalRounding = 0x1p-53 * (1 + 0x1p-40);
// Item 7: the 80-bit term's error per unit of 2 |c|, and the growth of its partial sums.
constexpr long double ExtendedTermError = 0x1p-63L + 0x1p-64L + 0x1p-127L;
constexpr long double ExtendedSumGrowth = (1 + 0x1p-62L) * (1 + 0x1p-52L);
// Item 8, per unit of 1 + sum 2 |c'(n)|.
constexpr long double UnderflowAllowance = 0x1p-1000L;
// The extended sums of the constants below, at most 2001 terms of a few roundings each, are
// within 2^-48 of their exact values; so are the six double roundings of a sample's bound (t to
// a double, two products, two sums and the margin's own product).
constexpr long double ConstantsMargin = 1 + 0x1p-48L;
constexpr double SampleMargin = 1 + 0x1p-48;

constexpr long double SmallestCoefficient = 0x1p-600L;
constexpr long double LargestCoefficient = 0x1p600L;

// e_j for j = 0 .. RestartTaps - 1 taps after a restart (item 2).
std::array<long double, RestartTaps> RotationErrors()
{
    std::array<long double, RestartTaps> e{};
    e[0] = SineCosineError;
    for (std::size_t j = 0; j + 1 < e.size(); ++j) {
        e[j + 1] = (e[j] + e[j] * SineCosineError + SineCosineError + StepRounding * (1 + e[j])) * ConstantsMargin;
    }
    return e;
}

double UpToDouble(long double x)
{
    const auto d = static_cast<double>(x);
    return d < x ? std::nextafter(d, std::numeric_limits<double>::infinity()) : d;
}

bool InRange(long double c)
{
    const long double magnitude = std::fabs(c);
    return magnitude == 0 || (magnitude >= SmallestCoefficient && magnitude <= LargestCoefficient);
}

}  // namespace

StageEstimator::StageEstimator(const StageFilter& filter)
    : taps_(std::max(filter.count - 1, 0)), centre_(0), fixedBound_(0), perRadian_(0)
{
    const auto coefficients = std::span(filter.coefficients).first(static_cast<std::size_t>(taps_) + 1);
    inRange_ = std::ranges::all_of(coefficients, InRange);
    if (!inRange_) return;

    static const auto rotationErrors = RotationErrors();
    const long double c0 = coefficients[0];
    centre_ = static_cast<double>(c0);
    long double fixed = std::fabs(c0 - centre_);  // item 5
    long double magnitudes = std::fabs(c0);
    long double roundedMagnitudes = 0;
    long double perRadian = 0;
    twice_.reserve(static_cast<std::size_t>(taps_));
    for (std::int32_t n = 1; n <= taps_; ++n) {
        const long double c = coefficients[static_cast<std::size_t>(n)];
        const auto rounded = static_cast<double>(c);
        twice_.push_back(2 * rounded);
        const std::int32_t j = (n - 1) % RestartTaps;
        const std::int32_t roundings = std::min(n - j + RestartTaps - 1, taps_) - n + 1;
        const long double e = rotationErrors[static_cast<std::size_t>(j)];
        const long double twiceRounded = 2 * std::fabs(static_cast<long double>(rounded));
        fixed += twiceRounded * (e + (1 + e) * roundings * SegmentRounding);  // items 2 and 3
        fixed += 2 * std::fabs(c - rounded);                                 // item 5
        fixed += 2 * std::fabs(c) * ExtendedTermError;                        // item 7
        magnitudes += 2 * std::fabs(c);
        roundedMagnitudes += twiceRounded;
        perRadian += 2 * std::fabs(c) * n;                                    // item 6
    }
    fixed += ExtendedUnit * taps_ * magnitudes * ExtendedSumGrowth;  // item 7
    fixed += UnderflowAllowance * (1 + roundedMagnitudes);           // item 8
    fixedBound_ = UpToDouble(fixed * ConstantsMargin);
    perRadian_ = UpToDouble(ExtendedUnit * perRadian * ConstantsMargin);
}

bool StageEstimator::Covers(std::int32_t clockDivisor, std::int32_t lastSample) const
{
    return inRange_ && std::max(taps_, 1) * TapAngleStep(lastSample, clockDivisor) <= MaxReducedDouble;
}

double StageEstimator::Bound(long double angleStep, double runningTotals) const
{
    return (fixedBound_ + perRadian_ * static_cast<double>(angleStep) + RunningTotalRounding * runningTotals) * SampleMargin;
}

void StageEstimator::Estimate(std::int32_t clockDivisor, std::int32_t first, std::span<StageEstimate> estimates) const
{
    // Lanes beyond the samples asked for repeat the last one.
    const auto last = static_cast<int>(estimates.size()) - 1;
    std::array<long double, EstimateLanes> angles{};
    for (int i = 0; i < EstimateLanes; ++i) angles[i] = TapAngleStep(first + std::min(i, last), clockDivisor);
    const StageSums sums = StageSumsAvx2(centre_, twice_, angles);
    for (std::size_t i = 0; i < estimates.size(); ++i) {
        estimates[i] = {sums.amplitude[i], Bound(angles[i], sums.runningTotals[i])};
    }
}

namespace {

// What the control words promise, the arithmetic must do: an emulator may keep the words as
// they are and compute otherwise (valgrind's x87 computes at 53 bits).
bool ComputesAsTheControlWordsSay()
{
    volatile long double one = 1;
    volatile long double lastBit = 0x1p-63L;  // the last bit of a 64-bit significand at 1
    volatile double smallestNormal = 0x1p-1022;
    volatile double smallestSubnormal = 0x1p-1074;
    return (one + lastBit) - one == lastBit && smallestNormal / 2 != 0 && smallestSubnormal * 2 != 0;
}

}  // namespace

bool RoundsAsTheBoundAssumes()
{
    fpu_control_t x87 = 0;
    _FPU_GETCW(x87);
    constexpr fpu_control_t X87Rounding = _FPU_RC_ZERO;  // both rounding-control bits
    constexpr unsigned SseRounding = 0x6000;
    constexpr unsigned FlushToZero = 0x8000;
    constexpr unsigned DenormalsAreZero = 0x0040;
    return (x87 & _FPU_EXTENDED) == _FPU_EXTENDED && (x87 & X87Rounding) == _FPU_RC_NEAREST &&
           (_mm_getcsr() & (SseRounding | FlushToZero | DenormalsAreZero)) == 0 && ComputesAsTheControlWordsSay();
}

}  // namespace qsplot
