#pragma once

#include "chart/chart_picture.h"
#include "drawing/cascade_response.h"
#include "drawing/draw_request.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qsplot {

// Where the draw command shows its own messages: a plain modal box in the window, a line on
// the terminal in qsplot-render.
class MessageDisplay {
public:
    virtual ~MessageDisplay() = default;
    virtual void Show(std::string_view message) = 0;
};

// How drawings run here: the decimal separator of coefficient lines, and the threads that
// evaluate the response (1: the caller's thread alone).
struct DrawSettings {
    char decimalSeparator = '.';
    int threads = 1;
    // When set, the level of every sample of a drawing that completes, k = 0..N.
    std::vector<SampleLevel>* levels = nullptr;
    // When set, the filters of a drawing that completes, stage 1 first, flat override applied:
    // the response can then be evaluated between its samples.
    std::vector<StageFilter>* stages = nullptr;
    // Every row evaluated in 80 bits, none decided by its float64 estimate (the picture is the
    // same); so is every drawing that records levels, which are 80-bit values.
    bool direct = false;
    // When set, called on the drawing's thread now and then while the trace is drawn, between
    // two of its points (at most a few milliseconds apart on one core), so that a window can
    // answer its window system through a long drawing.
    std::function<void()> whileDrawing = {};
};

enum class DrawOutcome {
    Drawn,    // the chart and the trace are on the picture
    Refused,  // a check failed and its message was shown
};

// One drawing: the clear, the path and extension checks, opening and reading the stage files,
// the chart and the trace. It returns when the trace is complete, whatever the threads.
// Platform errors (opening, reading, parsing, overflow) throw PlatformError; the stage files
// are closed on every way out.
DrawOutcome RunDrawCommand(const DrawRequest& request, ChartPicture& picture,
                           MessageDisplay& messages, const DrawSettings& settings);

}  // namespace qsplot
