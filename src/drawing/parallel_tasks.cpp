#include "drawing/parallel_tasks.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace qsplot {

void RunTasks(std::span<const std::function<void()>> tasks, int threads)
{
    std::vector<std::exception_ptr> errors(tasks.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t task = next++; task < tasks.size(); task = next++) {
            try {
                tasks[task]();
            } catch (...) {
                errors[task] = std::current_exception();
            }
        }
    };
    {
        std::vector<std::jthread> helpers;
        const auto helperCount = std::min<std::size_t>(static_cast<std::size_t>(std::max(threads, 1)), tasks.size());
        // A new thread computes in the floating-point environment of the thread that creates it.
        for (std::size_t i = 1; i < helperCount; ++i) {
            try {
                helpers.emplace_back(work);
            } catch (const std::system_error&) {
                break;  // the system has no more threads to give: those started do the work
            }
        }
        work();
    }
    for (const auto& error : errors) {
        if (error) std::rethrow_exception(error);
    }
}

}  // namespace qsplot
