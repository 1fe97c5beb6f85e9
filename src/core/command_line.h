#pragma once

#include <string>

namespace qsplot {

// The exit statuses of qsplot's command-line programs.
inline constexpr int ExitDone = 0;           // the work was done, or the help was shown
inline constexpr int ExitRefused = 1;        // one of qsplot's own refusals, with its message
inline constexpr int ExitPlatformError = 2;  // the system failed: a file, a number, memory
inline constexpr int ExitLimitNotMet = 3;    // qsplot-render: a figure missed its --max-ripple or --min-rejection
inline constexpr int ExitUsage = 64;         // the command line is wrong

// A command line that asks for something the program does not do: the message says what.
struct UsageError {
    std::string message;
};

// A command line that asks for the help text.
struct HelpRequested {
    std::string text;
};

}  // namespace qsplot
