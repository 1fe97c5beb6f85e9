#pragma once

#include "drawing/draw_request.h"
#include "render/output_file.h"

#include <span>
#include <string>
#include <variant>

namespace qsplot {

// What one run of qsplot-render is asked to do.
struct RenderOptions {
    DrawRequest request;  // clearBeforeDraw always set
    OutputTarget output;
    int threads = 1;      // threads that evaluate the response: -j, or all cores
};

struct UsageError {
    std::string message;
};

struct HelpRequested {
    std::string text;
};

using ParsedArguments = std::variant<RenderOptions, UsageError, HelpRequested>;

// Reads the command line as the bytes it is made of (arguments[0] is the program name), so
// that every path names the file it names on the system. Options may come before, between
// and after the stage files; "--" ends them.
ParsedArguments ParseRenderArguments(std::span<const std::string> arguments);

}  // namespace qsplot
