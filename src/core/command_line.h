#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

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

// One option a program takes: "--name", and "-x" where it has a short name.
struct CommandLineOption {
    std::string_view longName;
    char shortName = '\0';            // '\0': none
    std::string_view valueName = {};  // what its value is called in the help; empty for a switch
    std::string help = {};            // its line of the help, where the help is made from the options
};

// A command line split into its options, in order, each by its long name with its value ("" for
// a switch), and its operands: what is no option, and everything after "--".
struct SplitCommandLine {
    std::vector<std::pair<std::string_view, std::string>> options;
    std::vector<std::string> operands;

    bool Has(std::string_view longName) const;
};

// Splits arguments[1..] (arguments[0] is the program) as the bytes they are: "--name",
// "--name=value", "--name value"; "-x", "-xvalue", "-x value", switches together ("-dh"); "-"
// alone is an operand. Options may stand before, between and after the operands. An unknown
// option, a value given to a switch or a value missing is a usage error saying so.
std::variant<SplitCommandLine, UsageError> SplitArguments(std::span<const std::string> arguments,
                                                          std::span<const CommandLineOption> options);

}  // namespace qsplot
