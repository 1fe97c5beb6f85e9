#include "drawing/parallel_trace_points.h"

#include <algorithm>
#include <system_error>

namespace qsplot {

namespace {

// Samples a worker evaluates at a time: small enough to share the largest drawing evenly
// among many cores, large enough that handing out blocks costs nothing.
constexpr std::int32_t BlockSamples = 64;
// More threads than this only wait for memory and for each other.
constexpr int MaxWorkers = 256;

}  // namespace

int AvailableCores() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

ParallelTracePoints::ParallelTracePoints(const TracePoints& source, int threads) : source_(&source)
{
    const std::int32_t samples = source.LastSampleIndex() + 1;
    points_.resize(static_cast<std::size_t>(samples));
    blockCount_ = (samples + BlockSamples - 1) / BlockSamples;
    blocks_ = std::make_unique<Block[]>(static_cast<std::size_t>(blockCount_));
    if (threads <= 1) return;
    // Workers compute in the caller's floating-point environment (the x87 precision, the
    // rounding mode): a new thread inherits it from the thread that creates it.
    const int workers = std::min({threads, MaxWorkers, blockCount_});
    for (int i = 0; i < workers; ++i) {
        try {
            workers_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            break;  // the system has no more threads to give: those started do the work
        }
    }
}

ParallelTracePoints::~ParallelTracePoints()
{
    stop_ = true;
    workers_.clear();  // joins
}

void ParallelTracePoints::Work()
{
    while (!stop_) {
        const std::int32_t block = nextBlock_++;
        if (block >= blockCount_) return;
        Evaluate(block);
    }
}

void ParallelTracePoints::Evaluate(std::int32_t block) const
{
    Block& b = blocks_[static_cast<std::size_t>(block)];
    const std::int32_t first = block * BlockSamples;
    const std::int32_t last = std::min(first + BlockSamples, source_->LastSampleIndex() + 1);
    try {
        source_->PointsAt(first, std::span(points_).subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first)));
    } catch (...) {
        // Sample by sample again, to find the very sample that fails.
        for (std::int32_t k = first; k < last; ++k) {
            try {
                points_[static_cast<std::size_t>(k)] = source_->PointAt(k);
            } catch (...) {
                b.failedAt = k;
                b.error = std::current_exception();
                stop_ = true;  // the trace ends here; blocks already taken still complete
                break;
            }
        }
    }
    b.done.store(true, std::memory_order_release);
    b.done.notify_all();
}

TracePoint ParallelTracePoints::PointAt(std::int32_t k) const
{
    const std::int32_t block = k / BlockSamples;
    const Block& b = blocks_[static_cast<std::size_t>(block)];
    if (workers_.empty() && !b.done.load(std::memory_order_relaxed)) Evaluate(block);
    b.done.wait(false, std::memory_order_acquire);
    if (b.failedAt >= 0 && k >= b.failedAt) std::rethrow_exception(b.error);
    return points_[static_cast<std::size_t>(k)];
}

}  // namespace qsplot
