/*
 * Checks that RunTasks completes a list of tasks on a given number of threads and reports a
 * failure. The tasks count their runs in atomics, which the tests read once RunTasks has returned
 * or thrown.
 */
#include "drawing/parallel_tasks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace qsplot {
namespace {

TEST(ParallelTasks, RunsEveryTaskOnceWhateverTheThreads)
{
    for (const int threads : {1, 3, 50}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        // 17 tasks do not divide evenly among 3 threads and are fewer than 50.
        std::vector<std::atomic<int>> runs(17);
        std::vector<std::function<void()>> tasks;
        for (std::size_t i = 0; i < runs.size(); ++i) tasks.emplace_back([&runs, i] { ++runs[i]; });
        RunTasks(tasks, threads);
        for (std::size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i], 1) << "task " << i;
    }
}

TEST(ParallelTasks, RethrowsTheErrorOfTheFirstFailingTaskAfterAllRan)
{
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        std::atomic<int> ran{0};
        std::vector<std::function<void()>> tasks;
        for (int i = 0; i < 9; ++i) {
            tasks.emplace_back([&ran, i] {
                ++ran;
                // Two tasks fail, and the error of task 2 must win even if task 6 throws earlier.
                if (i == 2 || i == 6) throw std::runtime_error("task " + std::to_string(i));
            });
        }
        try {
            RunTasks(tasks, threads);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "task 2");
        }
        EXPECT_EQ(ran, 9);
    }
}

}  // namespace
}  // namespace qsplot
