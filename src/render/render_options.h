#pragma once

#include "core/command_line.h"
#include "drawing/draw_request.h"
#include "output/output_file.h"
#include "render/band_limits.h"
#include "render/picture_output.h"

#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace qsplot {

// What one run of qsplot-render is asked to do.
struct RenderOptions {
    DrawRequest request;                  // clearBeforeDraw unless drawn onto a picture
    std::optional<OutputTarget> picture;  // -o, or qsPlot.bmp; none with --data or --bands alone
    std::optional<std::string> data;      // --data: the response as text, "-" for stdout
    std::optional<std::string> onto;      // --onto: the picture drawn over
    int threads = 1;                      // threads that evaluate the response: -j, or all cores
    std::optional<long double> bandEdgeFs;  // --bands FP: the figures of the pass band [0, FP] fs, 0 < FP < 0.5
    std::optional<std::string> bandsJson;   // --bands-json: the figures as JSON instead of the table, "-" for stdout
    BandLimits bandLimits;                  // --max-ripple, --min-rejection: exit status 3 when one is not met
    bool direct = false;                    // --direct: every sample in 80 bits, none decided by its estimate
};

// Where the band figures go: the --bands-json file, standard output for the table, or nowhere
// without --bands.
std::optional<std::string> BandFiguresOutput(const RenderOptions& options);

enum class OutputKind { Picture, Data, BandFigures };

// One output of a run.
struct NamedOutput {
    OutputKind kind;
    std::string path;  // as named on the command line, "-" for standard output

    // As messages name it: "the picture 'a.png'", "the band figures '-'".
    std::string Named() const;
    bool Plural() const { return kind == OutputKind::BandFigures; }
};

// Every output of the run, in the order they are written: the picture, the data, the band
// figures.
std::vector<NamedOutput> OutputsOf(const RenderOptions& options);

using ParsedArguments = std::variant<RenderOptions, UsageError, HelpRequested>;

// Reads the command line as the bytes it is made of (arguments[0] is the program name), so
// that every path names the file it names on the system. Options may come before, between
// and after the stage files; "--" ends them.
ParsedArguments ParseRenderArguments(std::span<const std::string> arguments);

}  // namespace qsplot
