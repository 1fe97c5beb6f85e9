#pragma once

#include <functional>
#include <span>

namespace qsplot {

// Runs every task once, on up to `threads` threads, the caller's among them, and returns when
// all have ended. When tasks throw, the exception of the first of them in order is rethrown.
void RunTasks(std::span<const std::function<void()>> tasks, int threads);

}  // namespace qsplot
