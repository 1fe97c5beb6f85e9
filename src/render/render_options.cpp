#include "render/render_options.h"

#include "drawing/parallel_trace_points.h"

#include <QCommandLineParser>
#include <QFile>

#include <array>
#include <optional>

namespace qsplot {

namespace {

constexpr std::array<std::string_view, 5> ColourNames = {"black", "red", "blue", "lime", "aqua"};

std::optional<int> ToInt(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional(value) : std::nullopt;
}

// The rate change's item index: 16 -> 0, 8 -> 1, 4 -> 2, 2 -> 3.
std::optional<RateMultiple> MultipleOf(int factor)
{
    switch (factor) {
    case 16: return 0;
    case 8: return 1;
    case 4: return 2;
    case 2: return 3;
    default: return std::nullopt;
    }
}

std::optional<std::int32_t> ColourIndexOf(const QString& text)
{
    for (std::size_t i = 0; i < ColourNames.size(); ++i) {
        if (text.toStdString() == ColourNames[i]) return static_cast<std::int32_t>(i);
    }
    return ToInt(text);
}

UsageError Usage(const std::string& what) { return {what + " (see qsplot-render --help)"}; }

}  // namespace

ParsedArguments ParseRenderArguments(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Draws the amplitude response of a filter cascade on the qsplot chart and saves the "
        "picture as a bitmap.");
    const QCommandLineOption multiple({"m", "multiple"}, "Rate change: 16, 8, 4 or 2 (default: 2, 4, 8 or 16 for 1 to 4 stage files).", "N");
    const QCommandLineOption decimation({"d", "decimation"}, "Decimation mode (default: interpolation).");
    const QCommandLineOption flat({"f", "flat"}, "Stage K (1..4) is flat; may be repeated.", "K");
    const QCommandLineOption colour({"c", "colour"}, "Trace colour: black, red, blue, lime, aqua or an item index (default: black).", "C");
    const QCommandLineOption output({"o", "output"}, "Picture to write; a name ending in .png writes a PNG (default: qsPlot.bmp).", "FILE");
    const QCommandLineOption threads({"j", "threads"}, "Threads that evaluate the response (default: all cores).", "N");
    const QCommandLineOption help({"h", "help"}, "Show this help.");
    parser.addOptions({multiple, decimation, flat, colour, output, threads, help});
    parser.addPositionalArgument("STAGE_FILE", "The efc file of each stage, stage 1 first.", "STAGE_FILE [STAGE_FILE ...]");

    if (!parser.parse(arguments)) return Usage(parser.errorText().toStdString());
    if (parser.isSet(help)) return HelpRequested{parser.helpText().toStdString()};

    RenderOptions options;
    options.threads = AvailableCores();
    auto& request = options.request;
    request.clearBeforeDraw = true;
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty()) return Usage("no stage file given");

    const auto factor = parser.isSet(multiple) ? ToInt(parser.value(multiple))
                                               : std::optional(2 << std::min<qsizetype>(files.size() - 1, 3));
    const auto chosen = factor ? MultipleOf(*factor) : std::nullopt;
    if (!chosen) return Usage("the rate change must be 16, 8, 4 or 2");
    request.multiple = *chosen;
    request.mode = parser.isSet(decimation) ? 1 : 0;

    const auto stages = ProfileOf(request.multiple).stagesInUse;
    if (files.size() > stages) {
        return Usage("rate change " + std::to_string(*factor) + " takes " + std::to_string(stages) +
                     " stage file(s)");
    }
    for (qsizetype s = 0; s < files.size(); ++s) {
        request.stagePaths[static_cast<std::size_t>(s)] = QFile::encodeName(files[s]).toStdString();
    }

    for (const auto& text : parser.values(flat)) {
        const auto stage = ToInt(text);
        if (!stage || *stage < 1 || *stage > 4) return Usage("a flat stage is a number from 1 to 4");
        request.stageFlat[static_cast<std::size_t>(*stage - 1)] = true;
    }
    if (parser.isSet(colour)) {
        const auto index = ColourIndexOf(parser.value(colour));
        if (!index) return Usage("unknown colour '" + parser.value(colour).toStdString() + "'");
        request.colourIndex = *index;
    }
    if (parser.isSet(output)) options.output = QFile::encodeName(parser.value(output)).toStdString();
    if (options.output.empty()) return Usage("the output name is empty");
    if (parser.isSet(threads)) {
        const auto count = ToInt(parser.value(threads));
        if (!count || *count < 1) return Usage("the thread count is a number from 1 up");
        options.threads = *count;
    }
    return options;
}

}  // namespace qsplot
