#include "drawing/parallel_trace_points.h"

#include "core/platform_error.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cfenv>
#include <filesystem>

namespace qsplot {
namespace {

int ThreadsOfThisProcess()
{
    return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                          std::filesystem::directory_iterator{}));
}

// Points that record in which floating-point environment they were computed: row 1 when the
// thread computes in the full 64-bit precision of the extended format and in the rounding mode
// of the thread that made the points, 0 otherwise; an error from `failAt` on.
class ProbePoints final : public TracePoints {
public:
    ProbePoints(std::int32_t last, std::int32_t failAt) : last_(last), failAt_(failAt), rounding_(std::fegetround()) {}
    std::int32_t LastSampleIndex() const override { return last_; }
    TracePoint StartPoint() const override { return {100, 0}; }
    TracePoint PointAt(std::int32_t k) const override
    {
        if (failAt_ >= 0 && k >= failAt_) throw PlatformError("failed at " + std::to_string(k));
        volatile long double one = 1.0L;
        volatile long double tiny = 0x1p-64L;  // half an ulp of 1: only rounding upward keeps it
        const bool fullPrecision = one + 2 * tiny != one;
        return {k, fullPrecision && std::fegetround() == rounding_ ? 1 : 0};
    }

private:
    std::int32_t last_;
    std::int32_t failAt_;
    int rounding_;
};

// A rounding mode for the current thread while this lives.
class RoundingMode {
public:
    explicit RoundingMode(int mode) : previous_(std::fegetround()) { std::fesetround(mode); }
    ~RoundingMode() { std::fesetround(previous_); }
    RoundingMode(const RoundingMode&) = delete;
    RoundingMode& operator=(const RoundingMode&) = delete;

private:
    int previous_;
};

TEST(ParallelTracePoints, HandsOutEveryPointInOrderComputedInTheCallersEnvironment)
{
    for (const auto& [threads, rounding] : {std::pair{1, FE_TONEAREST}, {2, FE_UPWARD}, {7, FE_DOWNWARD}, {15, FE_UPWARD}}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        const RoundingMode mode(rounding);
        const ProbePoints source(64000, -1);
        const ParallelTracePoints points(source, threads);
        EXPECT_EQ(points.LastSampleIndex(), 64000);
        EXPECT_EQ(points.StartPoint(), source.StartPoint());
        for (std::int32_t k = 0; k <= 64000; ++k) {
            const auto point = points.PointAt(k);
            if (point != (TracePoint{k, 1})) {
                ADD_FAILURE() << "sample " << k << ": " << point.x << "," << point.y
                              << " (row 0: the worker lost the 64-bit precision or the rounding mode)";
                break;
            }
        }
    }
}

TEST(ParallelTracePoints, AnErrorComesAtItsSampleAfterEveryPointBeforeIt)
{
    for (const std::int32_t failAt : {0, 1, 63, 64, 4321, 8000}) {
        SCOPED_TRACE("failing from sample " + std::to_string(failAt));
        const ProbePoints source(8000, failAt);
        const ParallelTracePoints points(source, 6);
        for (std::int32_t k = 0; k < failAt; ++k) ASSERT_EQ(points.PointAt(k).x, k);
        try {
            points.PointAt(failAt);
            ADD_FAILURE() << "no error";
        } catch (const PlatformError& error) {
            EXPECT_EQ(error.message(), "failed at " + std::to_string(failAt));
        }
    }
}

// Points of which all but the first block wait until the gate opens, so that the workers are
// still at work while the test looks at them.
class GatedPoints final : public TracePoints {
public:
    std::int32_t LastSampleIndex() const override { return 64000; }
    TracePoint StartPoint() const override { return {100, 100}; }
    TracePoint PointAt(std::int32_t k) const override
    {
        if (k >= 64) open_.wait(false);
        return {k, 100};
    }
    void Open() const
    {
        open_ = true;
        open_.notify_all();
    }

private:
    mutable std::atomic<bool> open_{false};
};

TEST(ParallelTracePoints, LeavesNoThreadRunning)
{
    const int before = ThreadsOfThisProcess();
    {
        const GatedPoints source;
        const ParallelTracePoints points(source, 8);
        EXPECT_EQ(points.PointAt(10).x, 10);  // a trace that stops early, as after an error
        EXPECT_EQ(ThreadsOfThisProcess(), before + 8);
        source.Open();
    }
    EXPECT_EQ(ThreadsOfThisProcess(), before);
}

}  // namespace
}  // namespace qsplot
