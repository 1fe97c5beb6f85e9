// qsplot-efc: one filter's taps, as design tools write them, made into the efc file qsplot draws.

#include "core/command_line.h"
#include "core/platform_error.h"
#include "drawing/error_display.h"
#include "drawing/user_decimal_separator.h"
#include "efc/efc_options.h"
#include "efc/filter_conversion.h"
#include "output/pending_name.h"
#include "output/terminal_text.h"

#include <clocale>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

namespace {

using namespace qsplot;

int Run(int argc, char** argv)
{
    // The system's reasons in messages come in the user's language, as qsplot-render's do; the
    // numbers written and read follow no locale of the process.
    std::setlocale(LC_CTYPE, "");
    std::setlocale(LC_MESSAGES, "");
    GuardOutputAgainstSignals();
    const std::vector<std::string> arguments(argv, argv + argc);
    const auto parsed = ParseEfcArguments(arguments);
    if (const auto* help = std::get_if<HelpRequested>(&parsed)) {
        std::fputs(help->text.c_str(), stdout);
        return ExitDone;
    }
    if (const auto* usage = std::get_if<UsageError>(&parsed)) {
        PrintTerminalLine("qsplot-efc: " + usage->message);
        return ExitUsage;
    }
    return ConvertFilter(std::get<EfcOptions>(parsed), UserDecimalSeparator(), PrintTerminalLine);
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        PrintTerminalLine("qsplot-efc: " + ErrorDisplayText(std::string(OutOfMemoryMessage)));
        return ExitPlatformError;
    }
}
