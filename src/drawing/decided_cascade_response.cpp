/*
 * Takes the rows of a trace from float64 estimates of the stages, with the 80-bit response as the
 * fallback. The constructor settles whether estimates may be used at all; PointsAt then estimates
 * a pass of samples stage by stage, regroups the estimates by sample and asks for a row. PointAt
 * is a PointsAt of one sample, so both follow the same path.
 */
#include "drawing/decided_cascade_response.h"

#include "drawing/row_decision.h"

#include <algorithm>
#include <array>

namespace qsplot {

DecidedCascadeResponse::DecidedCascadeResponse(const CascadeResponse& response, bool useEstimates)
    : response_(&response), useEstimates_(useEstimates && RoundsAsTheBoundAssumes())
{
    // The bound's constants are computed here, so in the environment it assumes too.
    const auto stages = response.Stages();
    // The loop ends at the first stage out of range, leaving fewer estimators than stages.
    // PointsAt takes its stage count from them, which holds only while useEstimates_ is true.
    for (std::size_t s = 0; s < stages.size() && useEstimates_; ++s) {
        estimators_.emplace_back(stages[s]);
        useEstimates_ = estimators_.back().Covers(response.StageClockDivisor(s), response.LastSampleIndex());
    }
}

TracePoint DecidedCascadeResponse::PointAt(std::int32_t k) const
{
    TracePoint point{};
    PointsAt(k, std::span(&point, 1));
    return point;
}

void DecidedCascadeResponse::PointsAt(std::int32_t first, std::span<TracePoint> points) const
{
    // Rounding is tested again on every call because the floating-point environment belongs to the
    // calling thread, which need not be the constructing one.
    if (!useEstimates_ || !RoundsAsTheBoundAssumes()) {
        undecided_ += static_cast<std::int32_t>(points.size());
        response_->PointsAt(first, points);
        return;
    }
    const std::size_t stages = estimators_.size();
    for (std::size_t start = 0; start < points.size(); start += EstimateLanes) {
        const std::size_t count = std::min<std::size_t>(EstimateLanes, points.size() - start);
        const std::int32_t firstOfPass = first + static_cast<std::int32_t>(start);
        std::array<std::array<StageEstimate, EstimateLanes>, MaxStages> estimates;
        for (std::size_t s = 0; s < stages; ++s) {
            estimators_[s].Estimate(response_->StageClockDivisor(s), firstOfPass, std::span(estimates[s]).first(count));
        }
        for (std::size_t i = 0; i < count; ++i) {
            std::array<StageEstimate, MaxStages> sample;
            for (std::size_t s = 0; s < stages; ++s) sample[s] = estimates[s][i];
            const std::int32_t k = firstOfPass + static_cast<std::int32_t>(i);
            if (const auto row = DecidedRow(std::span(sample).first(stages))) {
                points[start + i] = {SampleColumn(k), *row};
            } else {
                ++undecided_;
                points[start + i] = response_->PointAt(k);
            }
        }
    }
}

}  // namespace qsplot
