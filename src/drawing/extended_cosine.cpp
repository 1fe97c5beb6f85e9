#include "drawing/extended_cosine.h"

#include <cmath>
#include <cstdint>

namespace qsplot {

namespace {

// pi/2 in three parts: P1 and P2 short enough (45 and 46 significant bits) that q P1 and q P2
// are exact for every q below 2^17, P3 the next 64 bits. Together about 164 bits of pi/2.
constexpr long double P1 = 0x1921fb54442dp-44L;
constexpr long double P2 = 0x308d313198a3p-93L;
constexpr long double P3 = -0xfe47c65dadfb63efp-160L;
constexpr long double TwoOverPi = 0xa2f9836e4e44152ap-64L;
constexpr long double MaxReduced = 0x1p17L;  // q stays below 2^17 up to here
constexpr long double Splitter = 0x1p32L + 1;  // Veltkamp split of a 64-bit significand
// Adding and taking away 1.5 x 2^63 rounds to an integer (to nearest, ties to even) in the
// extended format, without the library call that saves and restores the floating-point state.
constexpr long double IntegerRounder = 0x1.8p63L;

// The Taylor coefficients (-1)^k / (2k+1)! and (-1)^k / (2k)!: on |r| <= pi/4 + a little the
// first omitted term is below 2^-80 relative, far under the rounding of the result.
constexpr int SineTerms = 10;   // r^3 .. r^21
constexpr int CosineTerms = 10; // r^4 .. r^22

struct Series {
    long double sine[SineTerms];
    long double cosine[CosineTerms];
};

constexpr Series MakeSeries()
{
    Series s{};
    long double term = 1.0L;  // 1 / 1!
    for (int k = 0; k < SineTerms; ++k) {
        term = -term / ((2 * k + 2) * (2 * k + 3));
        s.sine[k] = term;  // (-1)^(k+1) / (2k+3)!
    }
    term = -0.5L;  // -1 / 2!
    for (int k = 0; k < CosineTerms; ++k) {
        term = -term / ((2 * k + 3) * (2 * k + 4));
        s.cosine[k] = term;  // (-1)^k / (2k+4)!
    }
    return s;
}

constexpr Series Taylor = MakeSeries();

// The reduced argument r = x - q pi/2 as hi + lo, and q.
struct Reduced {
    long double hi;
    long double lo;
    std::int64_t q;
};

Reduced Reduce(long double x)
{
    const long double q = (x * TwoOverPi + IntegerRounder) - IntegerRounder;
    const long double t = x - q * P1;  // exact: x lies within a factor 2 of q P1
    const long double a = q * P2;      // exact
    // Two-sum of t and -a, then the third part into the low word.
    const long double s = t - a;
    const long double back = s - t;
    const long double error = (t - (s - back)) - (a + back);
    const long double lo = error - q * P3;
    const long double hi = s + lo;
    return {hi, lo - (hi - s), static_cast<std::int64_t>(q)};
}

long double Polynomial(const long double* c, int terms, long double z)
{
    long double p = c[terms - 1];
    for (int k = terms - 2; k >= 0; --k) p = p * z + c[k];
    return p;
}

// sin(h + l) for |h| <= pi/4 + a little, |l| <= ulp(h).
long double ReducedSine(long double h, long double l)
{
    const long double z = h * h;
    const long double tail = h * z * Polynomial(Taylor.sine, SineTerms, z) + l * (1 - z / 2);
    return h + tail;
}

// cos(h + l): 1 - h^2/2 with h^2 as an exact product, the rest as a small tail.
long double ReducedCosine(long double h, long double l)
{
    const long double z = h * h;
    const long double gamma = Splitter * h;
    const long double hh = gamma - (gamma - h);
    const long double hl = h - hh;
    const long double zError = ((hh * hh - z) + 2 * hh * hl) + hl * hl;  // h^2 = z + zError
    const long double u = z / 2;
    const long double s = 1 - u;
    const long double sError = (1 - s) - u;  // 1 - u = s + sError
    const long double tail = sError - zError / 2 + z * z * Polynomial(Taylor.cosine, CosineTerms, z) - l * h;
    return s + tail;
}

}  // namespace

long double ExtendedCosine(long double x)
{
    const long double ax = std::fabs(x);
    if (!(ax <= MaxReduced)) return std::cos(x);
    const Reduced r = Reduce(ax);
    switch (r.q & 3) {
    case 0: return ReducedCosine(r.hi, r.lo);
    case 1: return -ReducedSine(r.hi, r.lo);
    case 2: return -ReducedCosine(r.hi, r.lo);
    default: return ReducedSine(r.hi, r.lo);
    }
}

bool HasFastCosinePath()
{
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return has;
}

void TapCosines(long double base, std::int32_t firstTap, std::span<double> hi, std::span<double> lo)
{
    if (HasFastCosinePath()) {
        TapCosinesAvx2(base, firstTap, hi, lo);
    } else {
        TapCosinesExtended(base, firstTap, hi, lo);
    }
}

void TapCosinesExtended(long double base, std::int32_t firstTap, std::span<double> hi, std::span<double> lo)
{
    for (std::size_t i = 0; i < hi.size(); ++i) {
        const auto [h, l] = SplitToDoubles(ExtendedCosine(base * static_cast<long double>(firstTap + static_cast<std::int32_t>(i))));
        hi[i] = h;
        lo[i] = l;
    }
}

}  // namespace qsplot
