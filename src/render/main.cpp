// qsplot-render: one drawing from the command line, saved as a picture.

#include "chart/chart_import.h"
#include "chart/chart_raster.h"
#include "core/platform_error.h"
#include "drawing/draw_command.h"
#include "drawing/error_display.h"
#include "drawing/user_decimal_separator.h"
#include "output/output_file.h"
#include "output/pending_name.h"
#include "render/picture_output.h"
#include "render/render_options.h"
#include "render/response_data.h"
#include "render/terminal_text.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <span>
#include <string_view>
#include <vector>

namespace {

using namespace qsplot;

constexpr int ExitDrawn = 0;
constexpr int ExitRefused = 1;
constexpr int ExitPlatformError = 2;
constexpr int ExitUsage = 64;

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
// drawing; the writer looks again just before it writes.
std::optional<UsageError> RefusedOutput(const RenderOptions& options, const ProtectedFiles& stages)
{
    const auto picture = options.picture ? std::optional(options.picture->path) : std::nullopt;
    for (const auto& output : {picture, options.data}) {
        if (!output) continue;
        if (const auto stage = ProtectedFileAt(*output, stages)) return StageFileOutput(*output, *stage);
    }
    if (!options.data) return std::nullopt;
    if (picture && LandInOneFile(*picture, *options.data)) {
        return UsageError{"the picture '" + *picture + "' and the data '" + *options.data +
                          "' are one file; each output needs its own (see qsplot-render --help)"};
    }
    if (options.onto && LandInOneFile(*options.onto, *options.data)) {
        return UsageError{"the data '" + *options.data + "' is the picture '" + *options.onto +
                          "' drawn onto, which would be lost (see qsplot-render --help)"};
    }
    return std::nullopt;
}

// The data, written last: when a picture was written before it, a failure says which of the
// two outputs it is.
int WriteData(std::span<const SampleLevel> levels, const RenderOptions& options, const ProtectedFiles& stages)
{
    const std::string text = ResponseDataText(levels);
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    try {
        if (const auto stage = WriteOutputFile(bytes, *options.data, stages)) {
            return PrintUsageError(StageFileOutput(*options.data, *stage));
        }
        return ExitDrawn;
    } catch (const PlatformError& error) {
        const std::string which = options.picture ? "qsplot-render: the data '" + *options.data +
                                                        "' was not written (the picture '" + options.picture->path + "' was): "
                                                  : "";
        PrintError(which + ErrorDisplayText(error.message()));
        return ExitPlatformError;
    }
}

int Render(const RenderOptions& options, const ProtectedFiles& stages)
{
    ChartPicture picture;
    TerminalMessages messages;
    std::vector<SampleLevel> levels;
    try {
        LoadChartFont();  // before the stage files take descriptors a font file may need
        if (options.onto) {
            if (const auto refusal = LoadChartPicture(picture, *options.onto)) {
                PrintError("qsplot-render: the picture '" + *options.onto + "' " + refusal->reason);
                return refusal->unreadable ? ExitPlatformError : ExitRefused;
            }
        }
        const DrawSettings settings{UserDecimalSeparator(), options.threads, options.data ? &levels : nullptr};
        if (RunDrawCommand(options.request, picture, messages, settings) != DrawOutcome::Drawn) {
            return ExitRefused;
        }
        if (options.picture) {
            if (const auto stage = SaveRenderedPicture(picture.Raster(), *options.picture, stages)) {
                return PrintUsageError(StageFileOutput(options.picture->path, *stage));
            }
        }
    } catch (const PlatformError& error) {
        PrintError(ErrorDisplayText(error.message()));
        return ExitPlatformError;
    }
    return options.data ? WriteData(levels, options, stages) : ExitDrawn;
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
        return ExitDrawn;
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
        PrintError(ErrorDisplayText(std::string(OutOfMemoryMessage)));
        return ExitPlatformError;
    }
}
