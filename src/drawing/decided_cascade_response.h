#pragma once

#include "core/trace_points.h"
#include "drawing/cascade_response.h"
#include "drawing/extended_cosine.h"
#include "drawing/stage_estimate.h"

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

namespace qsplot {

// The points of a cascade response, each point the one `response.PointAt` gives: its row
// decided by the float64 estimates of its stages where their bounds leave one row only
// (row_decision.h), evaluated by `response` in 80 bits where they do not. The estimates are
// used only with `useEstimates` (by default where the processor has AVX2 and FMA), when every
// stage is within the range of the bound and while the floating-point units round as the bound
// assumes; otherwise every point is evaluated by `response`. `response` must outlive this and
// record no levels.
class DecidedCascadeResponse final : public TracePoints {
public:
    explicit DecidedCascadeResponse(const CascadeResponse& response, bool useEstimates = HasFastCosinePath());

    std::int32_t LastSampleIndex() const override { return response_->LastSampleIndex(); }
    TracePoint StartPoint() const override { return response_->StartPoint(); }
    TracePoint PointAt(std::int32_t k) const override;
    void PointsAt(std::int32_t first, std::span<TracePoint> points) const override;

    // Whether the estimates decide rows, as far as the stages and the processor allow.
    bool UsesEstimates() const { return useEstimates_; }
    // The samples evaluated in 80 bits so far, because their estimates left more than one row
    // or the estimates were not used; several threads may evaluate at once.
    std::int32_t UndecidedSamples() const { return undecided_.load(std::memory_order_relaxed); }

private:
    const CascadeResponse* response_;
    std::vector<StageEstimator> estimators_;
    bool useEstimates_;
    mutable std::atomic<std::int32_t> undecided_{0};
};

}  // namespace qsplot
