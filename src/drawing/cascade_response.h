#pragma once

#include "core/multiple_profile.h"
#include "core/stage_limits.h"
#include "core/trace_points.h"
#include "drawing/stage_filter.h"

#include <array>
#include <cstdint>
#include <span>

namespace qsplot {

// Sample steps per half pixel column: 2 x 20 = 40 samples a column, 200 x 20 = 4000 per fs.
inline constexpr std::int32_t PointsFactor = 20;
// Sample k stands for the frequency k / 4000 fs.
inline constexpr long double SamplesPerFs = 200.0L * PointsFactor;
// The extended value nearest to 2 pi.
inline constexpr long double TwoPi = 0xC90FDAA22168C235p-61L;
// The extended value nearest to 1e-10: the smallest magnitude drawn, -200 dB.
inline constexpr long double MagnitudeFloor = 0xDBE6FECEBDEDD5BFp-97L;

// c0 + 2 c1 + ... + 2 c(L-1): the stage's amplitude at 0 fs, without any cosine.
long double StageDcAmplitude(const StageFilter& filter);

// The cosine argument of tap 1 at sample position k with clock divisor D: k 2pi / D / 20, each
// step rounded in that order; tap n's argument is this times n, rounded once more.
long double TapAngleStep(long double k, std::int32_t clockDivisor);

// The signed zero-phase amplitude c0 + sum 2 c(n) cos(n w) at sample k (f = k / 4000 fs) of a
// stage whose clock divisor is `clockDivisor`.
long double StageAmplitude(const StageFilter& filter, std::int32_t clockDivisor, std::int32_t k);

// The same amplitude at a sample position between the grid's samples (f = position / 4000 fs),
// its arguments formed with the same steps in the same order: at a whole position it is
// StageAmplitude of that sample, bit for bit.
long double StageAmplitudeAt(const StageFilter& filter, std::int32_t clockDivisor, long double position);

// The amplitudes of samples k and k + 1 in one pass, each bit for bit as StageAmplitude gives it.
std::array<long double, 2> StageAmplitudePair(const StageFilter& filter, std::int32_t clockDivisor, std::int32_t k);

// |A1 x A2 x ...|, multiplied in stage order and floored at MagnitudeFloor. An overflow
// anywhere in the amplitudes or their product throws PlatformError.
long double CascadeMagnitude(std::span<const long double> amplitudes);

// Row of magnitude m: 100 - R(40 log10 m); 0 dB on row 100, -200 dB on row 500.
std::int32_t MagnitudeRow(long double magnitude);

// Row of a level given as decades = log10 m: 100 - R(40 decades). Never increases with decades.
std::int32_t RowOfDecades(long double decades);

// Column of sample k: 100 + R(k / 20 / 2); 0 fs on column 100, 100 columns per fs.
std::int32_t SampleColumn(std::int32_t k);

// A sample's level as its data shows it: 20 log10 of the floored magnitude, whether the floor
// raised the magnitude, and the row of the trace, all from the same evaluation.
struct SampleLevel {
    std::int32_t row = 0;
    long double levelDb = 0;
    bool floored = false;
};

// The amplitude response of one drawing's cascade, evaluated point by point on request.
class CascadeResponse final : public TracePoints {
public:
    // `stages`: the filters of the stages in use, stage 1 first, flat override applied. They
    // must outlive the response.
    CascadeResponse(ConversionMode mode, const MultipleProfile& profile, std::span<const StageFilter> stages);

    // N: samples run from k = 0 to N = PointsFactor x 200 x span (64000, 32000, 16000, 8000).
    std::int32_t LastSampleIndex() const override { return lastSampleIndex_; }
    // The zero-frequency point on column 100, computed without any cosine.
    TracePoint StartPoint() const override;
    // The point of sample k, 0 <= k <= N.
    TracePoint PointAt(std::int32_t k) const override;
    // Several samples at a time: their sums are independent chains that the processor
    // interleaves, each formed with the same steps in the same order as PointAt forms it alone.
    void PointsAt(std::int32_t first, std::span<TracePoint> points) const override;

    // The level at a position between samples (f = position / 4000 fs, 0 <= position <= N),
    // evaluated as a sample is: at a whole position, the level of that sample, bit for bit.
    SampleLevel LevelAt(long double position) const;

    // From now on every sample evaluated also leaves its level in levels[k], one element for
    // each sample 0..N; samples are evaluated once each, so several threads may record at once.
    void RecordLevels(std::span<SampleLevel> levels);

    // The filters of the stages in use, stage 1 first, and the clock divisor of stage s (0 = stage 1).
    std::span<const StageFilter> Stages() const { return stages_; }
    std::int32_t StageClockDivisor(std::size_t s) const { return clockDivisors_[s]; }

private:
    TracePoint Recorded(std::int32_t k, const SampleLevel& level) const;

    std::span<const StageFilter> stages_;
    std::array<std::int32_t, MaxStages> clockDivisors_{};
    std::int32_t lastSampleIndex_;
    std::span<SampleLevel> levels_;
};

}  // namespace qsplot
