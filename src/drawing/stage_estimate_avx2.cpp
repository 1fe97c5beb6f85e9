// The double sums behind a stage estimate (stage_estimate.h has the method and its bound),
// sixteen samples at a time in four AVX registers, so that four independent rotations keep both
// FMA units busy while each step waits for the one before. Compiled without contraction: every
// FMA is written out.

#include "drawing/avx2_fma_functions.h"
#include "drawing/extended_cosine.h"
#include "drawing/half_pi_doubles.h"
#include "drawing/stage_estimate.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cmath>

QSPLOT_BEGIN_AVX2_FMA_FUNCTIONS

namespace qsplot {

namespace {

constexpr int Width = 4;  // doubles in an AVX register

struct Lanes {
    __m256d a;
    __m256d b;
    __m256d c;
    __m256d d;
};

inline Lanes Set(double x)
{
    const __m256d v = _mm256_set1_pd(x);
    return {v, v, v, v};
}
inline Lanes Load(const double* x) { return {_mm256_loadu_pd(x), _mm256_loadu_pd(x + Width), _mm256_loadu_pd(x + 2 * Width), _mm256_loadu_pd(x + 3 * Width)}; }
inline void Store(Lanes x, double* to)
{
    _mm256_storeu_pd(to, x.a);
    _mm256_storeu_pd(to + Width, x.b);
    _mm256_storeu_pd(to + 2 * Width, x.c);
    _mm256_storeu_pd(to + 3 * Width, x.d);
}
inline Lanes operator+(Lanes x, Lanes y) { return {_mm256_add_pd(x.a, y.a), _mm256_add_pd(x.b, y.b), _mm256_add_pd(x.c, y.c), _mm256_add_pd(x.d, y.d)}; }
inline Lanes operator-(Lanes x, Lanes y) { return {_mm256_sub_pd(x.a, y.a), _mm256_sub_pd(x.b, y.b), _mm256_sub_pd(x.c, y.c), _mm256_sub_pd(x.d, y.d)}; }
inline Lanes operator*(Lanes x, Lanes y) { return {_mm256_mul_pd(x.a, y.a), _mm256_mul_pd(x.b, y.b), _mm256_mul_pd(x.c, y.c), _mm256_mul_pd(x.d, y.d)}; }
// x y + z, x y - z and z - x y, each rounded once.
inline Lanes MulAdd(Lanes x, Lanes y, Lanes z)
{
    return {_mm256_fmadd_pd(x.a, y.a, z.a), _mm256_fmadd_pd(x.b, y.b, z.b), _mm256_fmadd_pd(x.c, y.c, z.c), _mm256_fmadd_pd(x.d, y.d, z.d)};
}
inline Lanes MulSub(Lanes x, Lanes y, Lanes z)
{
    return {_mm256_fmsub_pd(x.a, y.a, z.a), _mm256_fmsub_pd(x.b, y.b, z.b), _mm256_fmsub_pd(x.c, y.c, z.c), _mm256_fmsub_pd(x.d, y.d, z.d)};
}
inline Lanes NegMulAdd(Lanes x, Lanes y, Lanes z)
{
    return {_mm256_fnmadd_pd(x.a, y.a, z.a), _mm256_fnmadd_pd(x.b, y.b, z.b), _mm256_fnmadd_pd(x.c, y.c, z.c), _mm256_fnmadd_pd(x.d, y.d, z.d)};
}
inline Lanes Abs(Lanes x)
{
    const __m256d sign = _mm256_set1_pd(-0.0);
    return {_mm256_andnot_pd(sign, x.a), _mm256_andnot_pd(sign, x.b), _mm256_andnot_pd(sign, x.c), _mm256_andnot_pd(sign, x.d)};
}
inline Lanes Nearest(Lanes x)
{
    constexpr int Mode = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
    return {_mm256_round_pd(x.a, Mode), _mm256_round_pd(x.b, Mode), _mm256_round_pd(x.c, Mode), _mm256_round_pd(x.d, Mode)};
}

// Taylor coefficients: sin r = r + r^3 S(r^2), S from -1/3! to 1/17!; cos r = 1 - r^2/2 + r^4 K(r^2),
// K from 1/4! to 1/16!.
constexpr int SineTerms = 8;
constexpr int CosineTerms = 7;

struct Taylor {
    std::array<double, SineTerms> sine;
    std::array<double, CosineTerms> cosine;
};

constexpr Taylor MakeTaylor()
{
    Taylor t{};
    long double term = 1.0L;  // 1 / 1!
    for (int k = 0; k < SineTerms; ++k) {
        term = -term / ((2 * k + 2) * (2 * k + 3));
        t.sine[k] = static_cast<double>(term);
    }
    term = 0.5L;  // 1 / 2!
    for (int k = 0; k < CosineTerms; ++k) {
        term = -term / ((2 * k + 3) * (2 * k + 4));
        t.cosine[k] = static_cast<double>(-term);
    }
    return t;
}

constexpr Taylor Coefficients = MakeTaylor();

template <std::size_t N>
inline Lanes Horner(const std::array<double, N>& c, Lanes z)
{
    Lanes p = Set(c[N - 1]);
    for (std::size_t k = N - 1; k-- > 0;) p = MulAdd(p, z, Set(c[k]));
    return p;
}

struct SinCos {
    Lanes cos;
    Lanes sin;
};

// One register's quadrant q (integers as doubles) as the masks that turn the cosine and sine of
// r = x - q pi/2 into those of x: cos x = cos r, -sin r, -cos r, sin r and sin x = sin r, cos r,
// -sin r, -cos r for q mod 4 = 0, 1, 2, 3.
struct Quadrant {
    __m256d swap;        // sign bit set where q is odd
    __m256d negateCos;   // where q mod 4 is 1 or 2
    __m256d negateSin;   // where q mod 4 is 2 or 3
};

inline Quadrant QuadrantOf(__m256d q)
{
    const __m256i n = _mm256_cvtepi32_epi64(_mm256_cvtpd_epi32(q));
    const __m256i two = _mm256_set1_epi64x(2);
    return {_mm256_castsi256_pd(_mm256_slli_epi64(n, 63)),
            _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_and_si256(_mm256_add_epi64(n, _mm256_set1_epi64x(1)), two), 62)),
            _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_and_si256(n, two), 62))};
}

inline void ToQuadrant(__m256d q, __m256d& cosine, __m256d& sine)
{
    const Quadrant m = QuadrantOf(q);
    const __m256d c = _mm256_blendv_pd(cosine, sine, m.swap);
    const __m256d s = _mm256_blendv_pd(sine, cosine, m.swap);
    cosine = _mm256_xor_pd(c, m.negateCos);
    sine = _mm256_xor_pd(s, m.negateSin);
}

// cos x and sin x for x = xh + xl, 0 <= x <= 2^17; the error analysis is item 1 of the bound.
SinCos SinCosOf(Lanes xh, Lanes xl)
{
    const Lanes q = Nearest(xh * Set(TwoOverPiDouble));
    const Lanes r1 = NegMulAdd(q, Set(HalfPi1), xh);  // exact
    const Lanes d = NegMulAdd(q, Set(HalfPi2), xl);
    // Two-sum: rh + rl = r1 + d exactly.
    const Lanes rh = r1 + d;
    const Lanes back = rh - r1;
    const Lanes rl = (r1 - (rh - back)) + (d - back);

    const Lanes z = rh * rh;
    const Lanes halfZ = Set(0.5) * z;
    // sin(rh + rl) = rh + rh^3 S(rh^2) + rl (1 - rh^2/2) + ...
    const Lanes sineTail = MulAdd(rh * z, Horner(Coefficients.sine, z), NegMulAdd(halfZ, rl, rl));
    // cos(rh + rl) = (1 - z/2) - (rh^2 - z)/2 + rh^4 K(rh^2) - rl rh + ..., with 1 - z/2 as
    // high + low exactly and rh^2 - z exact by FMA.
    const Lanes high = Set(1.0) - halfZ;
    const Lanes low = (Set(1.0) - high) - halfZ;
    const Lanes small = NegMulAdd(rl, rh, NegMulAdd(Set(0.5), MulSub(rh, rh, z), low));
    SinCos r{high + MulAdd(z * z, Horner(Coefficients.cosine, z), small), rh + sineTail};

    ToQuadrant(q.a, r.cos.a, r.sin.a);
    ToQuadrant(q.b, r.cos.b, r.sin.b);
    ToQuadrant(q.c, r.cos.c, r.sin.c);
    ToQuadrant(q.d, r.cos.d, r.sin.d);
    return r;
}

// A rotation state and its segment's sum.
struct Rotation {
    Lanes cos;
    Lanes sin;
    Lanes sum;
};

// One tap: its term into the sum, then the rotation by t to the next tap.
inline void Step(Rotation& z, Lanes twice, Lanes a, Lanes b)
{
    z.sum = MulAdd(twice, z.cos, z.sum);
    const Lanes cosB = z.cos * b;
    z.cos = MulSub(z.cos, a, z.sin * b);
    z.sin = MulAdd(z.sin, a, cosB);
}

}  // namespace

StageSums StageSumsAvx2(double centre, std::span<const double> twice, const std::array<long double, EstimateLanes>& angles)
{
    StageSums sums;
    if (twice.empty()) {  // the centre tap alone: nothing to rotate
        sums.amplitude.fill(centre);
        sums.runningTotals.fill(0.0);
        return sums;
    }
    std::array<double, EstimateLanes> angleHigh;
    std::array<double, EstimateLanes> angleLow;
    for (int i = 0; i < EstimateLanes; ++i) {
        const DoublePair t = SplitToDoubles(angles[i]);
        angleHigh[i] = t.hi;
        angleLow[i] = t.lo;
    }
    const Lanes th = Load(angleHigh.data());
    const Lanes tl = Load(angleLow.data());
    const SinCos rho = SinCosOf(th, tl);

    Lanes total = Set(centre);
    Lanes running = Set(0.0);
    const auto taps = static_cast<std::int32_t>(twice.size());
    for (std::int32_t first = 1; first <= taps; first += RestartTaps) {
        // The exact product first t = p + e + first tl: p + e by FMA, first tl exact (at most
        // 11 + 11 significant bits); rounding e + first tl once leaves below 2^-88.
        const Lanes n = Set(static_cast<double>(first));
        const Lanes p = n * th;
        const Lanes restart = MulAdd(n, tl, MulSub(n, th, p));
        const SinCos start = SinCosOf(p, restart);
        Rotation z{start.cos, start.sin, Set(0.0)};
        const double* c = &twice[static_cast<std::size_t>(first - 1)];
        const std::int32_t length = std::min(RestartTaps, taps - first + 1);
        for (std::int32_t j = 0; j < length; ++j) Step(z, Set(c[j]), rho.cos, rho.sin);
        total = total + z.sum;
        running = running + Abs(total);
    }
    Store(total, sums.amplitude.data());
    Store(running, sums.runningTotals.data());
    return sums;
}

void SinCosAvx2(std::span<const double> hi, std::span<const double> lo, std::span<double> cosines, std::span<double> sines)
{
    for (std::size_t start = 0; start < hi.size(); start += EstimateLanes) {
        const std::size_t lanes = std::min<std::size_t>(EstimateLanes, hi.size() - start);
        std::array<double, EstimateLanes> xh{};
        std::array<double, EstimateLanes> xl{};
        std::copy_n(&hi[start], lanes, xh.begin());
        std::copy_n(&lo[start], lanes, xl.begin());
        const SinCos r = SinCosOf(Load(xh.data()), Load(xl.data()));
        std::array<double, EstimateLanes> c;
        std::array<double, EstimateLanes> s;
        Store(r.cos, c.data());
        Store(r.sin, s.data());
        std::copy_n(c.begin(), lanes, &cosines[start]);
        std::copy_n(s.begin(), lanes, &sines[start]);
    }
}

}  // namespace qsplot

QSPLOT_END_AVX2_FMA_FUNCTIONS
