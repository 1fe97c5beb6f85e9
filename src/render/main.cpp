// qsplot-render: one drawing from the command line, saved as a picture.

#include "chart/platform_error.h"
#include "drawing/draw_command.h"
#include "drawing/error_display.h"
#include "drawing/user_decimal_separator.h"
#include "render/output_file.h"
#include "render/render_options.h"

#include <QGuiApplication>

#include <cstdio>
#include <string_view>

namespace {

using namespace qsplot;

constexpr int ExitDrawn = 0;
constexpr int ExitRefused = 1;
constexpr int ExitPlatformError = 2;
constexpr int ExitUsage = 64;

void PrintLine(std::FILE* stream, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
}

class TerminalMessages final : public MessageDisplay {
public:
    void Show(std::string_view message) override { PrintLine(stderr, message); }
};

// A headless tool keeps its terminal for its own messages.
void DiscardQtMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

int Render(const RenderOptions& options)
{
    ChartPicture picture;
    TerminalMessages messages;
    try {
        const DrawSettings settings{UserDecimalSeparator(), options.threads};
        if (RunDrawCommand(options.request, picture, messages, settings) != DrawOutcome::Drawn) {
            return ExitRefused;
        }
        SaveRenderedPicture(picture.Raster(), options.output);
        return ExitDrawn;
    } catch (const PlatformError& error) {
        PrintLine(stderr, ErrorDisplayText(error.message()));
        return ExitPlatformError;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(DiscardQtMessages);
    // Text is painted with Qt's font engine, which needs no display on this platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const auto parsed = ParseRenderArguments(QCoreApplication::arguments());
    if (const auto* help = std::get_if<HelpRequested>(&parsed)) {
        std::fputs(help->text.c_str(), stdout);
        return ExitDrawn;
    }
    if (const auto* usage = std::get_if<UsageError>(&parsed)) {
        PrintLine(stderr, "qsplot-render: " + usage->message);
        return ExitUsage;
    }
    return Render(std::get<RenderOptions>(parsed));
}
