#pragma once

#include "core/command_line.h"
#include "efc/half_list.h"

#include <span>
#include <string>
#include <variant>

namespace qsplot {

// What one run of qsplot-efc is asked to do.
struct EfcOptions {
    std::string input;   // a path, or "-" for standard input
    std::string output;  // -o, or the input's name with the extension ".efc"; "-" for standard output
    ConversionSettings conversion;
};

using ParsedEfcArguments = std::variant<EfcOptions, UsageError, HelpRequested>;

// Reads the command line as the bytes it is made of (arguments[0] is the program name).
// Options may come before and after the input; "--" ends them. The output must be a name the
// window opens as an efc file, or "-".
ParsedEfcArguments ParseEfcArguments(std::span<const std::string> arguments);

}  // namespace qsplot
