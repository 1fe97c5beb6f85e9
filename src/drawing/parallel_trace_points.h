#pragma once

#include "core/trace_points.h"

#include <atomic>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

namespace qsplot {

// The threads a drawing uses by default: every core of the machine.
int AvailableCores();

// The points of a trace evaluated ahead by worker threads, block by block, and handed out in
// sample order as the trace asks for them: the trace still draws point after point, and an
// error of sample k is raised when point k is asked for, after every point before it, exactly
// as in a serial evaluation. With one thread the caller's thread evaluates each block when the
// trace reaches it. The workers stop and are joined when this is destroyed, however the trace
// ended.
class ParallelTracePoints final : public TracePoints {
public:
    // `source` must answer PointAt from several threads at once.
    ParallelTracePoints(const TracePoints& source, int threads);
    ~ParallelTracePoints() override;
    ParallelTracePoints(const ParallelTracePoints&) = delete;
    ParallelTracePoints& operator=(const ParallelTracePoints&) = delete;

    std::int32_t LastSampleIndex() const override { return source_->LastSampleIndex(); }
    TracePoint StartPoint() const override { return source_->StartPoint(); }
    TracePoint PointAt(std::int32_t k) const override;

private:
    struct Block {
        std::atomic<bool> done{false};
        std::int32_t failedAt = -1;  // the first sample whose evaluation failed, or -1
        std::exception_ptr error;
    };

    void Work();
    void Evaluate(std::int32_t block) const;

    const TracePoints* source_;
    mutable std::vector<TracePoint> points_;  // each filled once, by whoever evaluates its block
    std::unique_ptr<Block[]> blocks_;
    std::int32_t blockCount_ = 0;
    std::atomic<std::int32_t> nextBlock_{0};
    mutable std::atomic<bool> stop_{false};
    std::vector<std::jthread> workers_;
};

}  // namespace qsplot
