#pragma once

#include "drawing/stage_filter.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace qsplot {

// A stage amplitude estimated in float64, and a bound on its distance from the amplitude that
// StageAmplitude (the 80-bit evaluation) gives at the same sample: |amplitude - A80| <= bound.
struct StageEstimate {
    double amplitude = 0;
    double bound = 0;
};

// Item 1 below: the restart's sine and cosine of the reduced argument r are within these many
// units of 2^-53 of sin r and cos r.
inline constexpr double RestartSineError = 0.94;
inline constexpr double RestartCosineError = 0.68;

// Samples estimated in one pass: four AVX registers of four doubles.
inline constexpr int EstimateLanes = 16;
// Taps between restarts of the rotation: after 31 steps a cosine is still within 2^-46.
inline constexpr std::int32_t RestartTaps = 32;

// The float64 estimate of one stage and its bound.
//
// The estimate, at a sample whose tap angle step is t = TapAngleStep(k, D):
//   A^ = tau_M, tau_0 = c0', tau_m = tau_(m-1) + sigma_m: the taps in segments of RestartTaps
//   (1..32, 33..64, ...), each segment's sum sigma_m of 2 c'(n) C_n added by one FMA per tap to a
//   sum that starts at 0. c' is c rounded to double (2 c' is exact). At a segment's first tap n0,
//   C + iS is the double cosine and sine of the exact n0 t (SinCosAvx2); each next tap rotates it
//   by rho = a + ib, the cosine and sine of t: C' = fma(C, a, -S b), S' = fma(S, a, C b).
//
// The bound, u = 2^-53, U = 2^-64, every double operation rounded to nearest:
//  1. Sine and cosine of x = xh + xl, 0 <= x <= 2^17 (SinCosAvx2): with r = x - q pi/2 those
//     of r, within RestartSineError and RestartCosineError, give those of x by sign and swap.
//     x - q pi/2 = (xh - q HalfPi1) + (xl - q HalfPi2) - q (pi/2 - HalfPi1 - HalfPi2): the first
//     exact by FMA (a multiple of 2^-53 below 1), the second rounded once (below 2^-88), the last
//     below 2^-90; rh + rl = r exactly by two-sum, |rh| <= pi/4 + 2^-33, |rl| <= u |rh|. Of the
//     bound on sin r (cos r), rounding the result takes 0.5 u, the Taylor polynomial to r^17
//     (r^16) 0.001 u (0.02 u), Horner's rule with rounded coefficients, the products and the
//     terms of rl, each step bounded by u times its largest value, 0.43 u (0.16 u). In the
//     complex plane C + iS is within d = 1.17 u of e^(ix) (sqrt(0.94^2 + 0.68^2) = 1.161, and
//     2^-86 for the argument): rho of e^(it), t being exact as two doubles, and a restart of
//     e^(i n0 t), n0 t being exact to 2^-88 as a product of two doubles by FMA.
//  2. Rotation: with e_j the complex error j taps after a restart, the step's product and FMA
//     are off by at most u |Z| ((1 + u) |b| + |rho|) <= g (1 + e_j), g = u (2 + 2 d + 2 u), so
//     e_(j+1) <= e_j (1 + d) + d + g (1 + e_j), e_0 = d. |C_n - cos(n t)| <= e_j, j = (n - 1) mod 32.
//  3. A segment's sum: its i-th tap from the end goes through i roundings (its own FMA and the
//     later ones), each at most u times a partial sum: at most u (1 + 2^-47) sum i |2 c'(n)|
//     (1 + e_j) over the segment, |C_n| <= 1 + e_j.
//  4. The running total: each addition is off by at most u |tau_m|; u sum |tau_m|, added up
//     alongside, times 1 + 2^-40 for that sum's own rounding.
//  5. Coefficients: |c0 - c0'| + sum 2 |c(n) - c'(n)|, exact in the extended format.
//  6. Arguments: StageAmplitude takes the cosine of w_n = fl80(n t), not of n t, and
//     |cos w_n - cos(n t)| <= |w_n - n t| <= U n t (half an ulp of a 64-bit significand):
//     U t sum 2 n |c(n)|, bounded, not computed.
//  7. The 80-bit evaluation's own rounding: its cosine within 1 ulp, at most 2^-63 (the
//     multi-precision tests measure at most 0.78 ulp one at a time, 0.51 in double-double), its
//     term fl80(cos x 2 c) within U more: sum 2 |c(n)| (2^-63 + 2^-64 + 2^-127); each of its
//     L - 1 additions is off by at most U times a partial sum, every partial sum at most
//     B = (|c0| + sum 2 |c(n)|) (1 + 2^-62) (1 + 2^-52): U (L - 1) B.
//  8. Underflow: a result below 2^-1022 may lose up to 2^-1075 more (2^-16446 in the extended
//     format): each cosine, after fewer than 100 operations of its restart and rotation, below
//     2^-1066 more; the sums, after fewer than 2^24 operations, below 2^-1051 more:
//     2^-1000 (1 + sum 2 |c'(n)|) covers them all.
// |A^ - A80| is at most the sum of 2 to 8: A^ and A80 are joined by the chain A^, the exact sum
// of A^'s own terms (3, 4), c0' + sum 2 c'(n) cos(n t) (2), c0 + sum 2 c(n) cos(n t) (5),
// c0 + sum 2 c(n) cos(w_n) (6), A80 (7), each link within its item (8 inside all of them). The
// items are computed once per stage, as constants and a multiple of t, but for 4, which is
// summed per sample; the total is rounded upward.
//
// What this rests on:
//  - round to nearest in both the x87 and the SSE unit, the x87 at its full 64-bit precision,
//    subnormals kept (no flush to zero): RoundsAsTheBoundAssumes() checks it, by the control
//    words and by arithmetic that shows what they do, before the constants are computed and
//    before every use;
//  - every product and sum rounding as written (the project builds with -ffp-contract=off), every
//    FMA written out (the AVX2 and FMA file by target attributes on its own functions);
//  - the 80-bit cosine within 1 ulp (the multi-precision tests of ExtendedCosine and TapCosines);
//  - coefficients each 0 or 2^-600 <= |c| <= 2^600 (Covers): no double overflows or loses
//    precision to a subnormal coefficient, and no 80-bit sum or product can overflow, so no
//    sample that would raise an overflow error is decided;
//  - every argument (L - 1) t at most 2^17, the range of the reduction (Covers).
class StageEstimator {
public:
    explicit StageEstimator(const StageFilter& filter);

    // Whether the bound holds for this stage at clock divisor D on samples 0..lastSample.
    bool Covers(std::int32_t clockDivisor, std::int32_t lastSample) const;

    // The estimates of samples first, first + 1, ..., one per element of `estimates` (at most
    // EstimateLanes). Only where HasFastCosinePath(), Covers() and RoundsAsTheBoundAssumes().
    void Estimate(std::int32_t clockDivisor, std::int32_t first, std::span<StageEstimate> estimates) const;

private:
    double Bound(long double angleStep, double runningTotals) const;

    std::int32_t taps_;          // L - 1 taps besides the centre tap, 0 when L <= 1
    double centre_;              // c0'
    std::vector<double> twice_;  // 2 c'(n), n = 1..L-1
    double fixedBound_;          // items 2, 3, 5, 7 and 8
    double perRadian_;           // item 6 divided by t: U sum 2 n |c(n)|
    bool inRange_;               // every coefficient 0 or within 2^-600..2^600
};

// Whether the floating-point units round as the bound assumes: to nearest, the x87 at 64-bit
// precision, no flush of subnormals to zero; as the control words say and as the arithmetic
// does (an emulator may compute otherwise than the words say).
bool RoundsAsTheBoundAssumes();

// The double sums of one stage at EstimateLanes samples of tap angle steps `angles`: the estimate
// tau_M and sum |tau_m| of each. `twice` holds 2 c'(n) for n = 1..L-1. Only where
// HasFastCosinePath().
struct StageSums {
    std::array<double, EstimateLanes> amplitude;
    std::array<double, EstimateLanes> runningTotals;
};
StageSums StageSumsAvx2(double centre, std::span<const double> twice, const std::array<long double, EstimateLanes>& angles);

// The double cosine and sine of the arguments hi[i] + lo[i], 0 <= hi[i] <= 2^17, as the
// estimate's restarts compute them; for tests. Only where HasFastCosinePath().
void SinCosAvx2(std::span<const double> hi, std::span<const double> lo, std::span<double> cosines, std::span<double> sines);

}  // namespace qsplot
