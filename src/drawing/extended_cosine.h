#pragma once

#include <cstdint>
#include <span>

namespace qsplot {

// An extended value as the exact sum of two doubles: the double nearest to it, and what that
// double leaves of its 64-bit significand (which always fits in a double).
struct DoublePair {
    double hi;
    double lo;
};

inline DoublePair SplitToDoubles(long double x)
{
    const double hi = static_cast<double>(x);
    return {hi, static_cast<double>(x - hi)};
}

// cos(x) in the 80-bit extended format, within 1 ulp (0.8 at worst) for |x| up to
// 2^17, the range of every argument a drawing forms; beyond it, and for NaN and infinities,
// the C library's cosl.
long double ExtendedCosine(long double x);

// The cosines of the tap arguments w = base x n (each product rounded to the extended format)
// for n = firstTap, firstTap + 1, ..., one per element of `hi` and `lo`: cos w is hi + lo
// rounded to the extended format, within 1 ulp. Where the processor has AVX2 and FMA they are
// computed eight at a time in double-double arithmetic, otherwise one at a time by
// ExtendedCosine. Two doubles carry a cosine so that the extended format is stored and loaded
// once less per tap, the costliest step of the loop.
void TapCosines(long double base, std::int32_t firstTap, std::span<double> hi, std::span<double> lo);

// Whether TapCosines takes the AVX2 and FMA path on this processor.
bool HasFastCosinePath();

// The one-at-a-time path of TapCosines, by ExtendedCosine; on every processor.
void TapCosinesExtended(long double base, std::int32_t firstTap, std::span<double> hi, std::span<double> lo);

// The AVX2 and FMA path of TapCosines; only where HasFastCosinePath().
void TapCosinesAvx2(long double base, std::int32_t firstTap, std::span<double> hi, std::span<double> lo);

// The same double-double cosine of arbitrary arguments, for tests and benchmarks; only where
// HasFastCosinePath().
void ExtendedCosinesAvx2(std::span<const long double> arguments, std::span<long double> cosines);

}  // namespace qsplot
