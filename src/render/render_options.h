#pragma once

#include "drawing/draw_request.h"

#include <QStringList>

#include <string>
#include <variant>

namespace qsplot {

// What one run of qsplot-render is asked to do.
struct RenderOptions {
    DrawRequest request;             // clearBeforeDraw always set
    std::string output = "qsPlot.bmp";
    int threads = 1;                 // threads that evaluate the response: -j, or all cores
};

struct UsageError {
    std::string message;
};

struct HelpRequested {
    std::string text;
};

using ParsedArguments = std::variant<RenderOptions, UsageError, HelpRequested>;

// Reads the command line (arguments[0] is the program name).
ParsedArguments ParseRenderArguments(const QStringList& arguments);

}  // namespace qsplot
