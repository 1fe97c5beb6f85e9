// qsplot-render: one drawing from the command line, saved as a picture.

#include "chart/chart_import.h"
#include "chart/chart_raster.h"
#include "core/command_line.h"
#include "core/platform_error.h"
#include "drawing/band_figures.h"
#include "drawing/draw_command.h"
#include "drawing/error_display.h"
#include "drawing/user_decimal_separator.h"
#include "output/output_file.h"
#include "output/pending_name.h"
#include "output/terminal_text.h"
#include "render/band_json.h"
#include "render/band_table.h"
#include "render/picture_output.h"
#include "render/render_options.h"
#include "render/response_data.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <span>
#include <string_view>
#include <vector>

namespace {

using namespace qsplot;

class TerminalMessages final : public MessageDisplay {
public:
    void Show(std::string_view message) override { PrintTerminalLine(message); }
};

// A headless tool keeps its terminal for its own messages; a fatal one (Qt cannot start)
// ends the run as a platform error instead of an abort.
void OnQtMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtFatalMsg) return;
    PrintTerminalLine("qsplot-render: " + message.simplified().toStdString());
    std::_Exit(ExitPlatformError);
}

int PrintUsageError(const UsageError& usage)
{
    PrintTerminalLine("qsplot-render: " + usage.message);
    return ExitUsage;
}

UsageError StageFileOutput(const std::string& output, const std::string& stage)
{
    return {"the output '" + output + "' is the stage file '" + stage + "', which is never written (see qsplot-render --help)"};
}

// The stage files of the stages in use: what no output may become.
ProtectedFiles StageFilesOf(const RenderOptions& options)
{
    const auto stages = static_cast<std::size_t>(ProfileOf(options.request.multiple).stagesInUse);
    return ProtectedFiles(std::span(options.request.stagePaths).first(stages));
}

// Outputs that would destroy an input or each other, as far as the file system shows before the
// drawing; the writer looks again just before it writes. -o may name the picture drawn onto.
std::optional<UsageError> RefusedOutput(const RenderOptions& options, const ProtectedFiles& stages)
{
    const auto outputs = OutputsOf(options);
    for (const auto& output : outputs) {
        if (const auto stage = ProtectedFileAt(output.path, stages)) return StageFileOutput(output.path, *stage);
    }
    for (auto a = outputs.begin(); a != outputs.end(); ++a) {
        for (auto b = a + 1; b != outputs.end(); ++b) {
            if (!LandInOneFile(a->path, b->path)) continue;
            return UsageError{a->Named() + " and " + b->Named() + " are one file; each output needs its own (see qsplot-render --help)"};
        }
        if (options.onto && a->kind != OutputKind::Picture && LandInOneFile(*options.onto, a->path)) {
            return UsageError{a->Named() + " is the picture '" + *options.onto + "' drawn onto, which would be lost (see qsplot-render --help)"};
        }
    }
    return std::nullopt;
}

// What a drawing gives its outputs: the picture, and the levels and filters the data and the
// band figures are made of.
struct Drawing {
    ChartPicture picture;
    std::vector<SampleLevel> levels;
    std::vector<StageFilter> stages;
};

// The band figures of the drawing as they were asked for, and the limits they miss.
struct BandReport {
    std::string text;
    std::vector<std::string> unmet;
};

BandReport MeasureBandFigures(const RenderOptions& options, const Drawing& drawing)
{
    const CascadeResponse response(options.request.mode, ProfileOf(options.request.multiple), drawing.stages);
    const BandFigures figures = MeasureBands(drawing.levels, *options.bandEdgeFs,
                                             [&](long double position) { return response.LevelAt(position); },
                                             options.threads);
    const BandLimits& limits = options.bandLimits;
    return {options.bandsJson ? BandJsonText(figures, limits) : BandTableText(figures), UnmetLimits(figures, limits)};
}

// The bytes of an output of the drawing.
std::vector<std::uint8_t> OutputBytes(const NamedOutput& output, const RenderOptions& options, const Drawing& drawing,
                                      const std::optional<BandReport>& bands)
{
    if (output.kind == OutputKind::Picture) return EncodePicture(drawing.picture.Existing()->Image(), options.picture->format);
    const std::string text = output.kind == OutputKind::Data ? ResponseDataText(drawing.levels) : bands->text;
    return {text.begin(), text.end()};
}

// "the picture 'a.bmp' was", "the picture 'a.bmp' and the data 'b.txt' were"
std::string Listed(std::span<const NamedOutput> outputs)
{
    std::string list;
    for (const auto& output : outputs) {
        list += (list.empty() ? "" : " and ") + output.Named();
    }
    return list + (outputs.size() > 1 || outputs.front().Plural() ? " were" : " was");
}

// The outputs, one after the other: when one of several fails, its message says which, and
// which were written before it.
int WriteOutputs(const RenderOptions& options, const Drawing& drawing, const std::optional<BandReport>& bands,
                 const ProtectedFiles& stages)
{
    const auto outputs = OutputsOf(options);
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const auto& output = outputs[i];
        try {
            if (const auto stage = WriteOutputFile(OutputBytes(output, options, drawing, bands), output.path, stages)) {
                return PrintUsageError(StageFileOutput(output.path, *stage));
            }
        } catch (const PlatformError& error) {
            const auto written = std::span(outputs).first(i);
            const std::string which =
                outputs.size() == 1 ? ""
                                    : "qsplot-render: " + Listed(std::span(outputs).subspan(i, 1)) + " not written" +
                                          (written.empty() ? "" : " (" + Listed(written) + ")") + ": ";
            PrintTerminalLine(which + ErrorDisplayText(error.message()));
            return ExitPlatformError;
        }
    }
    return ExitDone;
}

int Render(const RenderOptions& options, const ProtectedFiles& stages)
{
    Drawing drawing;
    TerminalMessages messages;
    std::optional<BandReport> bands;
    try {
        LoadChartFont();  // before the stage files take descriptors a font file may need
        if (options.onto) {
            if (const auto refusal = LoadChartPicture(drawing.picture, *options.onto)) {
                PrintTerminalLine("qsplot-render: the picture '" + *options.onto + "' " + refusal->reason);
                return refusal->unreadable ? ExitPlatformError : ExitRefused;
            }
        }
        const bool measured = options.bandEdgeFs.has_value();
        const DrawSettings settings{UserDecimalSeparator(), options.threads,
                                    options.data || measured ? &drawing.levels : nullptr,
                                    measured ? &drawing.stages : nullptr, options.direct};
        if (RunDrawCommand(options.request, drawing.picture, messages, settings) != DrawOutcome::Drawn) {
            return ExitRefused;
        }
        if (measured) bands = MeasureBandFigures(options, drawing);
    } catch (const PlatformError& error) {
        PrintTerminalLine(ErrorDisplayText(error.message()));
        return ExitPlatformError;
    }
    if (const int written = WriteOutputs(options, drawing, bands, stages); written != ExitDone) return written;
    if (!bands || bands->unmet.empty()) return ExitDone;
    for (const auto& sentence : bands->unmet) PrintTerminalLine("qsplot-render: " + sentence);
    return ExitLimitNotMet;
}

int Run(int argc, char** argv)
{
    qInstallMessageHandler(OnQtMessage);
    GuardOutputAgainstSignals();
    // Text is painted with Qt's font engine, which needs no display on this platform, whatever
    // platform the environment names for other programs.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const std::vector<std::string> arguments(argv, argv + argc);
    const auto parsed = ParseRenderArguments(arguments);
    if (const auto* help = std::get_if<HelpRequested>(&parsed)) {
        std::fputs(help->text.c_str(), stdout);
        return ExitDone;
    }
    if (const auto* usage = std::get_if<UsageError>(&parsed)) return PrintUsageError(*usage);
    const auto& options = std::get<RenderOptions>(parsed);
    const auto stages = StageFilesOf(options);
    if (const auto refused = RefusedOutput(options, stages)) return PrintUsageError(*refused);
    return Render(options, stages);
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        PrintTerminalLine(ErrorDisplayText(std::string(OutOfMemoryMessage)));
        return ExitPlatformError;
    }
}
