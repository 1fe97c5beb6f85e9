#include "output/pending_name.h"

#include <array>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace qsplot {

namespace {

// The folder (-1: none) and the name the signal handler removes.
std::atomic<int> pendingFolder{-1};
std::array<char, NAME_MAX + 1> pendingName{};
static_assert(std::atomic<int>::is_always_lock_free, "read by a signal handler");

extern "C" void RemovePendingNameAndEnd(int signal)
{
    const int folder = pendingFolder.load();
    if (folder >= 0) ::unlinkat(folder, pendingName.data(), 0);
    // The handler was reset on entry: the signal, raised again, acts as it would have.
    std::raise(signal);
}

// Whether a signal's default action ends the program (those that stop, continue or are
// ignored by default, and the two no program can handle, do not).
bool EndsTheProgram(int signal)
{
    switch (signal) {
    case SIGKILL:
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGCONT:
    case SIGCHLD:
    case SIGURG:
    case SIGWINCH: return false;
    default: return true;
    }
}

}  // namespace

PendingName::PendingName(int folder, const std::string& name)
{
    pendingFolder.store(-1);
    if (name.size() >= pendingName.size()) return;
    std::memcpy(pendingName.data(), name.c_str(), name.size() + 1);
    pendingFolder.store(folder);
}

PendingName::~PendingName() { pendingFolder.store(-1); }

void GuardOutputAgainstSignals()
{
    struct sigaction guard {};
    guard.sa_handler = RemovePendingNameAndEnd;
    guard.sa_flags = SA_RESETHAND;
    sigemptyset(&guard.sa_mask);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (int signal = 1; signal <= SIGRTMAX; ++signal) {
        struct sigaction current {};
        if (!EndsTheProgram(signal) || ::sigaction(signal, nullptr, &current) != 0) continue;
        if (current.sa_handler != SIG_DFL || (current.sa_flags & SA_SIGINFO)) continue;
        ::sigaction(signal, signal == SIGXFSZ || signal == SIGPIPE ? &ignore : &guard, nullptr);
    }
}

}  // namespace qsplot
