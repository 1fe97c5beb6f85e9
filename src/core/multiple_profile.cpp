/*
 * Maps the rate multiple to its fixed figures and derives each stage's clock divisor from them.
 */
#include "core/multiple_profile.h"

namespace qsplot {

namespace {

constexpr std::int32_t BaseClockDivisor = 400;  // a stage clocked at 2 fs

}  // namespace

MultipleProfile ProfileOf(RateMultiple multiple)
{
    switch (multiple) {
    case 0: return {4, 16, "x16", "1/16"};
    case 1: return {3, 8, "x8", "1/8"};
    case 2: return {2, 4, "x4", "1/4"};
    default: return {1, 2, "x2", "1/2"};
    }
}

std::int32_t ClockDivisor(const MultipleProfile& profile, ConversionMode mode, int stage)
{
    // With four stages, stage 1 gives 400 << 0 = 400 in interpolation and 400 << 3 = 3200 in
    // decimation.
    const int doublings = IsInterpolation(mode) ? stage - 1 : profile.stagesInUse - stage;
    return BaseClockDivisor << doublings;
}

}  // namespace qsplot
