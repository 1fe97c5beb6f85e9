// The cosine of many arguments at once: each extended argument is split exactly into two
// doubles, reduced by pi/2 and evaluated in double-double arithmetic, eight lanes at a time,
// and the double-double result is rounded once to the extended format. Exact products come from FMA;
// this file is compiled without contraction, so every other step rounds as written.

#include "drawing/avx2_fma_functions.h"
#include "drawing/extended_cosine.h"
#include "drawing/half_pi_doubles.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <utility>
#include <cmath>

QSPLOT_BEGIN_AVX2_FMA_FUNCTIONS

namespace qsplot {

namespace {

// sin r = r F(z) and cos r = F(z) for z = r^2, with one polynomial form for both,
// F(z) = 1 + z (A1 + z (A2 + z (A3 + z T(z)))), so that each lane evaluates only the one its
// quadrant needs. A1 .. A3 as double-doubles; the terms of T matter below 2^-14 of the result
// and are plain doubles.
struct DoubleDouble {
    double hi;
    double lo;
};

constexpr DoubleDouble SineA1{-0x1.5555555555555p-3, -0x1.5555555555555p-57};  // -1/3!
constexpr DoubleDouble SineA2{0x1.1111111111111p-7, 0x1.1111111111111p-63};    // 1/5!
constexpr DoubleDouble SineA3{-0x1.a01a01a01a01ap-13, -0x1.a01a01a01a01ap-73};  // -1/7!
constexpr DoubleDouble CosineA1{-0.5, 0.0};                                     // -1/2!
constexpr DoubleDouble CosineA2{0x1.5555555555555p-5, 0x1.5555555555555p-59};   // 1/4!
constexpr DoubleDouble CosineA3{-0x1.6c16c16c16c17p-10, 0x1.f49f49f49f49fp-65}; // -1/6!
constexpr int TailTerms = 8;

struct Tails {
    std::array<double, TailTerms> sine;    // 1/9!, -1/11!, ...: the terms r^9 .. r^23
    std::array<double, TailTerms> cosine;  // 1/8!, -1/10!, ...: the terms r^8 .. r^22
};

constexpr Tails MakeTails()
{
    Tails t{};
    long double s = 1.0L / 362880;   // 1/9!
    long double c = 1.0L / 40320;    // 1/8!
    for (int k = 0; k < TailTerms; ++k) {
        t.sine[k] = static_cast<double>(s);
        t.cosine[k] = static_cast<double>(c);
        s = -s / ((2 * k + 10) * (2 * k + 11));
        c = -c / ((2 * k + 9) * (2 * k + 10));
    }
    return t;
}

constexpr Tails TailCoefficients = MakeTails();

// Eight lanes as two AVX registers, so that two independent chains of dependent steps
// interleave and the processor keeps busy while each step waits for the one before.
constexpr int Lanes = 8;

struct Vec {
    __m256d a;
    __m256d b;
};

inline Vec Set(double x) { return {_mm256_set1_pd(x), _mm256_set1_pd(x)}; }
inline Vec operator+(Vec x, Vec y) { return {_mm256_add_pd(x.a, y.a), _mm256_add_pd(x.b, y.b)}; }
inline Vec operator-(Vec x, Vec y) { return {_mm256_sub_pd(x.a, y.a), _mm256_sub_pd(x.b, y.b)}; }
inline Vec operator*(Vec x, Vec y) { return {_mm256_mul_pd(x.a, y.a), _mm256_mul_pd(x.b, y.b)}; }
inline Vec operator-(Vec x) { return Set(0.0) - x; }
// x y + z and x y - z, each rounded once.
inline Vec MulAdd(Vec x, Vec y, Vec z) { return {_mm256_fmadd_pd(x.a, y.a, z.a), _mm256_fmadd_pd(x.b, y.b, z.b)}; }
inline Vec MulSub(Vec x, Vec y, Vec z) { return {_mm256_fmsub_pd(x.a, y.a, z.a), _mm256_fmsub_pd(x.b, y.b, z.b)}; }

struct DD {
    Vec hi;
    Vec lo;
};

inline DD TwoSum(Vec a, Vec b)
{
    const Vec s = a + b;
    const Vec bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

inline DD FastTwoSum(Vec a, Vec b)
{
    const Vec s = a + b;
    return {s, b - (s - a)};
}

inline DD TwoProduct(Vec a, Vec b)
{
    const Vec p = a * b;
    return {p, MulSub(a, b, p)};
}

// a + b where |a.hi| >= |b.hi|, as in every sum of the polynomials, whose leading terms
// dominate. Like the products below, it leaves the low part unnormalised (up to a few ulp of
// the high part), which the next step absorbs; only results are normalised.
inline DD AddSmaller(DD a, DD b)
{
    const DD s = FastTwoSum(a.hi, b.hi);
    return {s.hi, s.lo + (a.lo + b.lo)};
}

inline DD Normalised(DD a) { return FastTwoSum(a.hi, a.lo); }

inline DD Multiply(DD a, DD b)
{
    const DD p = TwoProduct(a.hi, b.hi);
    return {p.hi, p.lo + MulAdd(a.hi, b.lo, a.lo * b.hi)};
}

inline DD Multiply(DD a, Vec b)
{
    const DD p = TwoProduct(a.hi, b);
    return {p.hi, MulAdd(a.lo, b, p.lo)};
}

inline Vec Choose(Vec useSine, double sine, double cosine)
{
    return {_mm256_blendv_pd(_mm256_set1_pd(cosine), _mm256_set1_pd(sine), useSine.a),
            _mm256_blendv_pd(_mm256_set1_pd(cosine), _mm256_set1_pd(sine), useSine.b)};
}

inline DD Choose(Vec useSine, DoubleDouble sine, DoubleDouble cosine)
{
    return {Choose(useSine, sine.hi, cosine.hi), Choose(useSine, sine.lo, cosine.lo)};
}

inline Vec Select(Vec useSine, Vec sine, Vec cosine)
{
    return {_mm256_blendv_pd(cosine.a, sine.a, useSine.a), _mm256_blendv_pd(cosine.b, sine.b, useSine.b)};
}

// T(z) by Horner's rule with each lane's coefficients.
inline Vec Tail(Vec useSine, Vec z)
{
    Vec p = Choose(useSine, TailCoefficients.sine[TailTerms - 1], TailCoefficients.cosine[TailTerms - 1]);
    for (int k = TailTerms - 2; k >= 0; --k) p = MulAdd(p, z, Choose(useSine, TailCoefficients.sine[k], TailCoefficients.cosine[k]));
    return p;
}

// x - q pi/2 as a double-double, for x = xh + xl.
inline DD Reduce(Vec xh, Vec xl, Vec q)
{
    const DD p1 = TwoProduct(q, Set(HalfPi1));
    const DD p2 = TwoProduct(q, Set(HalfPi2));
    const Vec t = xh - p1.hi;  // exact: xh lies within a factor 2 of q HalfPi1
    const DD s1 = TwoSum(t, xl);
    const DD s2 = TwoSum(s1.hi, -p2.hi);
    const DD s3 = TwoSum(s2.hi, -p1.lo);
    const Vec small = (((s1.lo + s2.lo) + s3.lo) - p2.lo) - q * Set(HalfPi3);
    return FastTwoSum(s3.hi, small);
}

// sin r or cos r, as each lane's mask says: r F(z) or F(z).
inline DD SineOrCosine(Vec useSine, DD r, DD z)
{
    const DD q3 = AddSmaller(Choose(useSine, SineA3, CosineA3), Multiply(z, Tail(useSine, z.hi)));
    const DD q2 = AddSmaller(Choose(useSine, SineA2, CosineA2), Multiply(z, q3));
    const DD q1 = AddSmaller(Choose(useSine, SineA1, CosineA1), Multiply(z, q2));
    const DD f = AddSmaller({Set(1.0), Set(0.0)}, Multiply(z, q1));
    const DD m = {Select(useSine, r.hi, Set(1.0)), Select(useSine, r.lo, Set(0.0))};
    return Normalised(Multiply(m, f));
}

// cos of the arguments xh + xl, 0 <= xh <= MaxReducedDouble.
DD Cosines(Vec xh, Vec xl)
{
    constexpr int Nearest = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
    const Vec scaled = xh * Set(TwoOverPiDouble);
    const Vec q = {_mm256_round_pd(scaled.a, Nearest), _mm256_round_pd(scaled.b, Nearest)};
    const DD r = Reduce(xh, xl, q);
    const DD square = TwoProduct(r.hi, r.hi);
    const DD z = FastTwoSum(square.hi, MulAdd(r.hi + r.hi, r.lo, square.lo));
    // cos x by quadrant q mod 4: cos r, -sin r, -cos r, sin r. The sign bit masks: bit 0 of
    // the quadrant moved to the sign chooses sin, bit 1 of quadrant + 1 negates.
    struct Masks {
        __m256d useSine;
        __m256d negate;
    };
    const auto masks = [](__m256d quarter) {
        const __m256i quadrant = _mm256_cvtepi32_epi64(_mm256_cvtpd_epi32(quarter));
        const __m256d useSine = _mm256_castsi256_pd(_mm256_slli_epi64(quadrant, 63));
        const __m256d negate = _mm256_castsi256_pd(
            _mm256_slli_epi64(_mm256_and_si256(_mm256_add_epi64(quadrant, _mm256_set1_epi64x(1)), _mm256_set1_epi64x(2)), 62));
        return Masks{useSine, negate};
    };
    const auto [useSineA, negateA] = masks(q.a);
    const auto [useSineB, negateB] = masks(q.b);
    const DD value = SineOrCosine({useSineA, useSineB}, r, z);
    return {{_mm256_xor_pd(value.hi.a, negateA), _mm256_xor_pd(value.hi.b, negateB)},
            {_mm256_xor_pd(value.lo.a, negateA), _mm256_xor_pd(value.lo.b, negateB)}};
}

}  // namespace

namespace {

// The cosines of the arguments xh[i] + xl[i] of one batch, |arguments| <= MaxReducedDouble.
void BatchCosines(const double* xh, const double* xl, double* hi, double* lo)
{
    const auto load = [](const double* x) { return Vec{_mm256_load_pd(x), _mm256_load_pd(x + 4)}; };
    const DD c = Cosines(load(xh), load(xl));
    _mm256_storeu_pd(hi, c.hi.a);
    _mm256_storeu_pd(hi + 4, c.hi.b);
    _mm256_storeu_pd(lo, c.lo.a);
    _mm256_storeu_pd(lo + 4, c.lo.b);
}

void SplitInto(long double x, double& hi, double& lo)
{
    const auto pair = SplitToDoubles(x);
    hi = pair.hi;
    lo = pair.lo;
}

// Splits |x| into its two doubles; false when |x| is beyond the reduction (or NaN).
bool SplitMagnitude(long double x, double& xh, double& xl)
{
    const long double magnitude = std::fabs(x);
    SplitInto(magnitude, xh, xl);
    return magnitude <= MaxReducedDouble;
}

}  // namespace

void TapCosinesAvx2(long double base, std::int32_t firstTap, std::span<double> hi, std::span<double> lo)
{
    // cos is even, and |base| n grows with n: the last tap of a batch tells whether all of
    // its arguments are within the reduction's range.
    const long double magnitude = std::fabs(base);
    for (std::size_t start = 0; start < hi.size(); start += Lanes) {
        const std::size_t lanes = std::min<std::size_t>(Lanes, hi.size() - start);
        const std::int32_t tap = firstTap + static_cast<std::int32_t>(start);
        double* outHi = &hi[start];
        double* outLo = &lo[start];
        if (!(magnitude * static_cast<long double>(tap + static_cast<std::int32_t>(lanes) - 1) <= MaxReducedDouble)) {
            for (std::size_t i = 0; i < lanes; ++i) {
                SplitInto(ExtendedCosine(base * static_cast<long double>(tap + static_cast<std::int32_t>(i))), outHi[i], outLo[i]);
            }
            continue;
        }
        alignas(32) double xh[Lanes] = {};
        alignas(32) double xl[Lanes] = {};
        long double n = static_cast<long double>(tap);
        for (std::size_t i = 0; i < lanes; ++i, n += 1) {
            SplitInto(magnitude * n, xh[i], xl[i]);
        }
        if (lanes == Lanes) {
            BatchCosines(xh, xl, outHi, outLo);
        } else {
            double ch[Lanes];
            double cl[Lanes];
            BatchCosines(xh, xl, ch, cl);
            std::copy_n(ch, lanes, outHi);
            std::copy_n(cl, lanes, outLo);
        }
    }
}

void ExtendedCosinesAvx2(std::span<const long double> arguments, std::span<long double> cosines)
{
    for (std::size_t start = 0; start < arguments.size(); start += Lanes) {
        const std::size_t lanes = std::min<std::size_t>(Lanes, arguments.size() - start);
        alignas(32) double xh[Lanes] = {};
        alignas(32) double xl[Lanes] = {};
        double ch[Lanes];
        double cl[Lanes];
        bool inRange = true;
        for (std::size_t i = 0; i < lanes; ++i) inRange = SplitMagnitude(arguments[start + i], xh[i], xl[i]) && inRange;
        if (!inRange) {
            for (std::size_t i = 0; i < lanes; ++i) cosines[start + i] = ExtendedCosine(arguments[start + i]);
            continue;
        }
        BatchCosines(xh, xl, ch, cl);
        for (std::size_t i = 0; i < lanes; ++i) {
            cosines[start + i] = static_cast<long double>(ch[i]) + static_cast<long double>(cl[i]);
        }
    }
}

}  // namespace qsplot

QSPLOT_END_AVX2_FMA_FUNCTIONS
