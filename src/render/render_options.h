#pragma once

#include "core/command_line.h"
#include "drawing/draw_request.h"
#include "output/output_file.h"
#include "render/picture_output.h"

#include <optional>
#include <span>
#include <string>
#include <variant>

namespace qsplot {

// What one run of qsplot-render is asked to do.
struct RenderOptions {
    DrawRequest request;                  // clearBeforeDraw unless drawn onto a picture
    std::optional<OutputTarget> picture;  // -o, or qsPlot.bmp; none with --data alone
    std::optional<std::string> data;      // --data: the response as text, "-" for stdout
    std::optional<std::string> onto;      // --onto: the picture drawn over
    int threads = 1;                      // threads that evaluate the response: -j, or all cores
};

using ParsedArguments = std::variant<RenderOptions, UsageError, HelpRequested>;

// Reads the command line as the bytes it is made of (arguments[0] is the program name), so
// that every path names the file it names on the system. Options may come before, between
// and after the stage files; "--" ends them.
ParsedArguments ParseRenderArguments(std::span<const std::string> arguments);

}  // namespace qsplot
