#include "drawing/cascade_response.h"

#include "core/chart_scale.h"
#include "core/platform_error.h"
#include "drawing/extended_cosine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace qsplot {

namespace {

constexpr long double RowsPerDecade = 20.0L * RowsPerDb;  // 20 dB a decade
constexpr std::int32_t CosineBlock = 256;                  // taps whose cosines are computed together

// R(v): nearest integer, ties to even (the default rounding mode). rintl rounds exactly as
// nearbyintl does; it only raises the inexact flag, which nothing reads, instead of saving and
// restoring the flags around the rounding, which made each call many times slower. The integer
// goes through a double, exactly: converting an extended value to an integer directly switches
// the x87 rounding mode there and back, which took longer than the rest of a decided row.
std::int32_t Round(long double v) { return static_cast<std::int32_t>(static_cast<double>(std::rint(v))); }

// |A1 x A2 x ...| raised to the floor, and whether the floor raised it.
struct FlooredMagnitude {
    long double value;
    bool floored;
};

FlooredMagnitude FloorMagnitude(std::span<const long double> amplitudes)
{
    long double product = amplitudes.front();
    for (const long double amplitude : amplitudes.subspan(1)) product *= amplitude;
    // Once a term, sum or product has overflowed, the product is infinite or, after
    // inf - inf or inf x 0, NaN; either way it must not reach the floor comparison.
    if (!std::isfinite(product)) throw PlatformError("浮動小数点数のオーバーフロー");
    const long double magnitude = std::fabs(product);
    return magnitude > MagnitudeFloor ? FlooredMagnitude{magnitude, false} : FlooredMagnitude{MagnitudeFloor, true};
}

// The level of a cascade whose stage s (0 = stage 1) has the amplitude amplitudeOf(s), and
// its row: both from one logarithm of the floored magnitude.
template <typename AmplitudeOf>
SampleLevel CascadeLevel(std::size_t stages, AmplitudeOf amplitudeOf)
{
    std::array<long double, MaxStages> amplitudes{};
    for (std::size_t s = 0; s < stages; ++s) amplitudes[s] = amplitudeOf(s);
    const auto magnitude = FloorMagnitude(std::span(amplitudes).first(stages));
    const long double decades = std::log10(magnitude.value);
    return {RowOfDecades(decades), 20.0L * decades, magnitude.floored};
}

}  // namespace

// 2 rows a dB.
std::int32_t RowOfDecades(long double decades) { return ZeroDbRow - Round(RowsPerDecade * decades); }

long double TapAngleStep(long double k, std::int32_t clockDivisor) { return k * TwoPi / clockDivisor / PointsFactor; }

long double StageDcAmplitude(const StageFilter& filter)
{
    long double sum = filter.coefficients[0];
    for (std::int32_t n = 1; n < filter.count; ++n) sum += 2.0L * filter.coefficients[n];
    return sum;
}

namespace {

// The amplitudes of the samples k, k + 1, ..., k + N - 1. Every tap's argument is
// w = k 2pi / D / 20 x n, rounded step by step in that order; the part before n is the same for
// all taps, so computing it once gives each w exactly as forming it afresh does (and never by
// adding to the previous tap's argument).
template <std::size_t N>
std::array<long double, N> StageAmplitudes(const StageFilter& filter, std::int32_t clockDivisor, long double k)
{
    std::array<long double, N> base;
    std::array<long double, N> sum;
    for (std::size_t s = 0; s < N; ++s) {
        base[s] = TapAngleStep(k + static_cast<long double>(s), clockDivisor);
        sum[s] = filter.coefficients[0];
    }
    // The cosines of a block of taps first, then their terms in tap order, so that the sums
    // stay in registers.
    std::array<std::array<double, CosineBlock>, N> hi;
    std::array<std::array<double, CosineBlock>, N> lo;
    for (std::int32_t first = 1; first < filter.count; first += CosineBlock) {
        const auto taps = static_cast<std::size_t>(std::min(CosineBlock, filter.count - first));
        for (std::size_t s = 0; s < N; ++s) {
            TapCosines(base[s], first, std::span(hi[s]).first(taps), std::span(lo[s]).first(taps));
        }
        const long double* twice = &filter.coefficients[static_cast<std::size_t>(first)];
        for (std::size_t i = 0; i < taps; ++i) {
            for (std::size_t s = 0; s < N; ++s) {
                const long double cosine = static_cast<long double>(hi[s][i]) + static_cast<long double>(lo[s][i]);
                sum[s] += cosine * (2.0L * twice[i]);
            }
        }
    }
    return sum;
}

}  // namespace

long double StageAmplitude(const StageFilter& filter, std::int32_t clockDivisor, std::int32_t k)
{
    return StageAmplitudes<1>(filter, clockDivisor, k)[0];
}

long double StageAmplitudeAt(const StageFilter& filter, std::int32_t clockDivisor, long double position)
{
    return StageAmplitudes<1>(filter, clockDivisor, position)[0];
}

std::array<long double, 2> StageAmplitudePair(const StageFilter& filter, std::int32_t clockDivisor, std::int32_t k)
{
    return StageAmplitudes<2>(filter, clockDivisor, k);
}

long double CascadeMagnitude(std::span<const long double> amplitudes) { return FloorMagnitude(amplitudes).value; }

std::int32_t MagnitudeRow(long double magnitude)
{
    return RowOfDecades(std::log10(magnitude));
}

std::int32_t SampleColumn(std::int32_t k)
{
    return ZeroFsColumn + Round(static_cast<long double>(k) / PointsFactor / 2);
}

CascadeResponse::CascadeResponse(ConversionMode mode, const MultipleProfile& profile,
                                 std::span<const StageFilter> stages)
    : stages_(stages), lastSampleIndex_(PointsFactor * 200 * profile.spanFs)
{
    if (stages.size() != static_cast<std::size_t>(profile.stagesInUse)) {
        throw std::invalid_argument("one filter per stage in use is needed");
    }
    for (std::size_t s = 0; s < stages.size(); ++s) {
        clockDivisors_[s] = ClockDivisor(profile, mode, static_cast<int>(s) + 1);
    }
}

void CascadeResponse::RecordLevels(std::span<SampleLevel> levels)
{
    if (levels.size() != static_cast<std::size_t>(lastSampleIndex_) + 1) {
        throw std::invalid_argument("one level per sample is needed");
    }
    levels_ = levels;
}

TracePoint CascadeResponse::StartPoint() const
{
    return {ColumnOfFrequency(0), CascadeLevel(stages_.size(), [&](std::size_t s) {
                return StageDcAmplitude(stages_[s]);
            }).row};
}

TracePoint CascadeResponse::Recorded(std::int32_t k, const SampleLevel& level) const
{
    if (!levels_.empty()) levels_[static_cast<std::size_t>(k)] = level;
    return {SampleColumn(k), level.row};
}

TracePoint CascadeResponse::PointAt(std::int32_t k) const
{
    return Recorded(k, CascadeLevel(stages_.size(), [&](std::size_t s) {
                        return StageAmplitude(stages_[s], clockDivisors_[s], k);
                    }));
}

SampleLevel CascadeResponse::LevelAt(long double position) const
{
    return CascadeLevel(stages_.size(), [&](std::size_t s) {
        return StageAmplitudeAt(stages_[s], clockDivisors_[s], position);
    });
}

void CascadeResponse::PointsAt(std::int32_t first, std::span<TracePoint> points) const
{
    // Two samples a pass: on the build machine three or four at a time were slower than one.
    std::size_t i = 0;
    for (; i + 2 <= points.size(); i += 2) {
        const std::int32_t k = first + static_cast<std::int32_t>(i);
        std::array<std::array<long double, 2>, MaxStages> amplitudes{};
        for (std::size_t s = 0; s < stages_.size(); ++s) amplitudes[s] = StageAmplitudePair(stages_[s], clockDivisors_[s], k);
        for (std::size_t j = 0; j < 2; ++j) {
            points[i + j] = Recorded(k + static_cast<std::int32_t>(j),
                                     CascadeLevel(stages_.size(), [&](std::size_t s) { return amplitudes[s][j]; }));
        }
    }
    for (; i < points.size(); ++i) points[i] = PointAt(first + static_cast<std::int32_t>(i));
}

}  // namespace qsplot
