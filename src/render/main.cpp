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

// Every line on stderr is one line a terminal shows as it stands.
void PrintError(std::string_view text)
{
    const std::string line = TerminalSafe(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

class TerminalMessages final : public MessageDisplay {
public:
    void Show(std::string_view message) override { PrintError(message); }
};

// A headless tool keeps its terminal for its own messages; a fatal one (Qt cannot start)
// ends the run as a platform error instead of an abort.
void OnQtMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtFatalMsg) return;
    PrintError("qsplot-render: " + message.simplified().toStdString());
    std::_Exit(ExitPlatformError);
}

int PrintUsageError(const UsageError& usage)
{
    PrintError("qsplot-render: " + usage.message);
    return ExitUsage;
}

std::optional<UsageError> RefusedOutput(const RenderOptions& options)
{
    const auto stages = static_cast<std::size_t>(ProfileOf(options.request.multiple).stagesInUse);
    const auto paths = std::span(options.request.stagePaths).first(stages);
    for (const auto& output : OutputPaths(options)) {
        if (const auto stage = StageFileAt(output, paths)) {
            return UsageError{"the output '" + output + "' is the stage file '" + *stage +
                              "', which is never written (see qsplot-render --help)"};
        }
    }
    return std::nullopt;
}

void WriteText(const std::string& text, const std::string& path)
{
    WriteOutputFile(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), path);
}

// The figures of the drawing, written where they were asked for; whether they meet the limits.
bool WriteBandFigures(const RenderOptions& options, std::span<const SampleLevel> levels,
                      std::span<const StageFilter> stages)
{
    const CascadeResponse response(options.request.mode, ProfileOf(options.request.multiple), stages);
    const BandFigures figures = MeasureBands(levels, *options.bandEdgeFs,
                                             [&](long double position) { return response.LevelAt(position); },
                                             options.threads);
    const BandLimits& limits = options.bandLimits;
    WriteText(options.bandsJson ? BandJsonText(figures, limits) : BandTableText(figures), *BandFiguresOutput(options));
    const auto unmet = UnmetLimits(figures, limits);
    for (const auto& sentence : unmet) PrintError("qsplot-render: " + sentence);
    return unmet.empty();
}

int Render(const RenderOptions& options)
{
    ChartPicture picture;
    TerminalMessages messages;
    try {
        LoadChartFont();  // before the stage files take descriptors a font file may need
        if (options.onto) {
            if (const auto refusal = LoadChartPicture(picture, *options.onto)) {
                PrintError("qsplot-render: the picture '" + *options.onto + "' " + *refusal);
                return ExitRefused;
            }
        }
        std::vector<SampleLevel> levels;
        std::vector<StageFilter> stages;
        const bool bands = options.bandEdgeFs.has_value();
        const DrawSettings settings{UserDecimalSeparator(), options.threads,
                                    options.data || bands ? &levels : nullptr, bands ? &stages : nullptr, options.direct};
        if (RunDrawCommand(options.request, picture, messages, settings) != DrawOutcome::Drawn) {
            return ExitRefused;
        }
        if (options.picture) SaveRenderedPicture(picture.Raster(), *options.picture);
        if (options.data) WriteText(ResponseDataText(levels), *options.data);
        if (bands && !WriteBandFigures(options, levels, stages)) return ExitLimitNotMet;
        return ExitDone;
    } catch (const PlatformError& error) {
        PrintError(ErrorDisplayText(error.message()));
        return ExitPlatformError;
    }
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
    if (const auto refused = RefusedOutput(options)) return PrintUsageError(*refused);
    return Render(options);
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        PrintError(ErrorDisplayText(std::string(OutOfMemoryMessage)));
        return ExitPlatformError;
    }
}
