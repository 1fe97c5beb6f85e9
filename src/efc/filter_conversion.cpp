/*
 * Carries one conversion from input to written output and turns its outcome into the exit status.
 * Convert runs reading, parsing, halving and formatting in turn and stops at the first refusal, so
 * writing starts once the whole text exists. ConvertFilter reports refusals through the message
 * sink and catches a PlatformError thrown while converting or writing.
 */
#include "efc/filter_conversion.h"

#include "core/efc_header.h"
#include "core/file_path.h"
#include "core/platform_error.h"
#include "drawing/error_display.h"
#include "efc/input_file.h"
#include "efc/input_form.h"
#include "output/output_file.h"
#include "output/output_place.h"
#include "output/protected_files.h"
#include "output/terminal_text.h"

#include <vector>

namespace qsplot {

namespace {

std::string EfcTextOf(const std::string& inputName, const HalfList& half, char decimalSeparator)
{
    return EfcFileOf("filter from " + TerminalSafe(FileNameOf(inputName)), half.note, half.coefficients, decimalSeparator);
}

// The efc text of the input, or the refusal of it.
std::variant<std::string, Refusal> Convert(const EfcOptions& options, char decimalSeparator)
{
    const auto read = ReadInputFile(options.input);
    if (const auto* refusal = std::get_if<Refusal>(&read)) return *refusal;
    const std::string name = InputName(options.input);
    auto taps = ReadInputTaps(options.input, std::get<std::string>(read), name);
    if (const auto* refusal = std::get_if<Refusal>(&taps)) return *refusal;
    const auto half = ConvertToHalfList(std::get<InputTaps>(std::move(taps)), options.conversion, name);
    if (const auto* refusal = std::get_if<Refusal>(&half)) return *refusal;
    return EfcTextOf(name, std::get<HalfList>(half), decimalSeparator);
}

}  // namespace

int ConvertFilter(const EfcOptions& options, char decimalSeparator, const MessageSink& messages)
{
    // Standard input has no path, so there is nothing to protect and the list stays empty.
    const auto inputPaths = options.input == StandardInputName ? std::vector<std::string>{}
                                                               : std::vector<std::string>{options.input};
    const ProtectedFiles input(inputPaths);
    const auto refuseInputAsOutput = [&] {
        messages("qsplot-efc: the output '" + options.output + "' is the input file '" + options.input +
                 "', which is never written over (see qsplot-efc --help)");
        return ExitUsage;
    };
    // Checked before the input is read, so a clash is reported as bad usage even if the input
    // would be refused.
    if (ProtectedFileAt(options.output, input)) return refuseInputAsOutput();
    try {
        const auto converted = Convert(options, decimalSeparator);
        if (const auto* refusal = std::get_if<Refusal>(&converted)) {
            messages("qsplot-efc: " + refusal->message);
            return ExitRefused;
        }
        // bytes views this text, which lives in converted until the write is over.
        const auto& text = std::get<std::string>(converted);
        const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        // A true result means the output turned out to be the input, and gets the same message and
        // status as the early check.
        if (WriteOutputFile(bytes, options.output, input)) return refuseInputAsOutput();
        return ExitDone;
    } catch (const PlatformError& error) {
        messages("qsplot-efc: " + ErrorDisplayText(error.message()));
        return ExitPlatformError;
    }
}

}  // namespace qsplot
