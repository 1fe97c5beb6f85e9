/*
 * Turns the arguments of a run into settings, a usage error or a request for help.
 * ParseEfcArguments splits them against the Options table, answers help, then feeds the given
 * options one by one to ApplyOption, which checks each value by itself. Rules that span several
 * options come after that loop, and the output name last, since its default is derived from the
 * input.
 */
#include "efc/efc_options.h"

#include "core/file_path.h"
#include "core/stage_limits.h"
#include "drawing/efc_extension.h"
#include "efc/input_file.h"
#include "output/output_file.h"

#include <array>
#include <optional>

namespace qsplot {

namespace {

// The tap limit follows from the half list: L coefficients c(0) .. c(L-1) stand for 2L - 1 taps,
// so 4 of them cover 7.
std::string HelpText(const std::string& program)
{
    return "Usage: " + program + R"( [options] INPUT [-o OUTPUT.efc]
Reads the full impulse response h(0) .. h(M) of one zero-phase FIR filter and writes the efc
file qsplot draws: seven header lines, then the half list c(0) .. c(M/2), the centre tap
c(0) = h(M/2) first, c(n) the tap at distance n from the centre. Nothing is written when the
input is refused; the message says what is wrong where.

Options:
  -o, --output <FILE>  The efc file to write (default: INPUT with the extension .efc); - writes
                       to standard output. Written whole or not at all, never over INPUT.
      --half           INPUT holds the half list c(0) .. c(L-1) itself, centre tap first.
      --scale <S>      Divide every value by S (quantised taps: 32768 for Q15).
      --unit-dc        Scale the filter to gain 1 at 0 Hz.
      --tolerance <T>  Largest difference of h(M/2 - n) and h(M/2 + n), relative to the
                       largest tap, taken as rounding (default: 1e-12); each c(n) is their mean.
  -h, --help           Show this help.

INPUT (- for standard input) is read as its name and content say:
  NumPy    a name ending in .npy, or a file that starts as one: a one-dimensional array, or
           one column or one row, of float64, float32, longdouble (x87, as on x86-64) or
           integers; numpy.save writes them.
  COE      a name ending in .coe, or a file whose first statement is radix = or coefdata =:
           radix=10; and coefdata=v0, v1, ...; as FPGA tools write them (keys in any case,
           ; starts a comment line).
  text     anything else: numbers with a decimal point, separated by white space, commas or
           semicolons, as one column or one row; # starts a comment; a first line of names
           (a CSV header) is skipped. numpy.savetxt, Octave and MATLAB write them.
The filter has an odd number of taps, at most )" +
           std::to_string(2 * MaxCoefficients - 1) + " (" + std::to_string(MaxCoefficients) + R"( coefficients), symmetric
within the tolerance, every one finite.

Decimal separator: the coefficients are written with the decimal separator of this user's
numeric locale (LC_ALL, LC_NUMERIC, LANG), the one qsplot reads them with here, so that each
reads back to the same 80-bit value. A file made under a locale with a decimal comma (de_DE)
is refused by qsplot under one with a point (C, en_US), and the other way round: convert again
for the other locale, e.g. LC_ALL=C qsplot-efc ..., or draw it under the locale it was
made for. See efc(5).

Exit status: 0 written, 1 the input is refused, 2 a platform error (reading the input,
writing the output, memory), 64 bad usage.
)";
}

UsageError Usage(const std::string& what) { return {what + " (see qsplot-efc --help)"}; }

// The input's name with its extension, if any, replaced by ".efc".
std::string DefaultOutputOf(const std::string& input)
{
    const std::string_view name = FileNameOf(input);
    const auto dot = name.rfind('.');
    // keep counts the folder part plus the name up to its last dot: for dir.d/lowpass.npy it is 17
    // - 11 + 7 = 13, giving dir.d/lowpass.efc. Searching the name alone keeps a dot in a folder
    // from being taken for the extension. A leading dot starts no extension, so .taps becomes
    // .taps.efc.
    const std::size_t keep = input.size() - name.size() + (dot == std::string_view::npos || dot == 0 ? name.size() : dot);
    return input.substr(0, keep) + ".efc";
}

// The names must match the ones ApplyOption and the help test compare with; ApplyOption passes
// over a name it does not know without an error.
const std::array<CommandLineOption, 6> Options = {{
    {"output", 'o', "FILE"},
    {"half"},
    {"scale", '\0', "S"},
    {"unit-dc"},
    {"tolerance", '\0', "T"},
    {"help", 'h'},
}};

// Returns nothing when the value is accepted. A later call for the same name overwrites what an
// earlier one set.
std::optional<UsageError> ApplyOption(std::string_view name, const std::string& value, EfcOptions& options)
{
    auto& conversion = options.conversion;
    if (name == "output") {
        if (value.empty()) return Usage("the output name is empty");
        options.output = value;
    } else if (name == "half") {
        conversion.half = true;
    } else if (name == "unit-dc") {
        conversion.unitDc = true;
    } else if (name == "scale") {
        const auto scale = TapValue(value);
        // The values are divided by the scale, hence no zero; a negative scale is not refused
        // here.
        if (!scale || *scale == 0) return Usage("the scale is a number other than 0, not '" + value + "'");
        conversion.scale = scale;
    } else if (name == "tolerance") {
        const auto tolerance = TapValue(value);
        if (!tolerance || *tolerance < 0) return Usage("the tolerance is a number from 0 up, not '" + value + "'");
        conversion.tolerance = *tolerance;
    }
    return std::nullopt;
}

}  // namespace

ParsedEfcArguments ParseEfcArguments(std::span<const std::string> arguments)
{
    const auto splitOrError = SplitArguments(arguments, Options);
    // Wrapped again so that the splitter's message ends with the same pointer to --help as the
    // others.
    if (const auto* usage = std::get_if<UsageError>(&splitOrError)) return Usage(usage->message);
    const auto& split = std::get<SplitCommandLine>(splitOrError);
    const auto given = [&split](std::string_view name) { return split.Has(name); };
    // Answered before the operands and values are checked, so --help works without an input.
    if (given("help")) return HelpRequested{HelpText(arguments.empty() ? "qsplot-efc" : arguments[0])};
    if (split.operands.size() != 1) return Usage(split.operands.empty() ? "no input given" : "one input at a time");

    EfcOptions options;
    options.input = split.operands.front();
    for (const auto& [name, value] : split.options) {
        if (const auto usage = ApplyOption(name, value, options)) return *usage;
    }
    // These pairs are judged on the whole command line, so the order of the options makes no
    // difference.
    if (given("scale") && given("unit-dc")) return Usage("--scale and --unit-dc exclude each other: --unit-dc sets the scale");
    if (given("tolerance") && options.conversion.half) return Usage("--tolerance has no use with --half, which checks no symmetry");
    // Empty means no -o was given, because ApplyOption refuses an empty name. Standard input has
    // no name to derive a default from.
    if (options.output.empty()) {
        if (options.input == StandardInputName) return Usage("reading standard input needs -o");
        options.output = DefaultOutputOf(options.input);
    }
    // Applies to the derived name too: the input a.b.npy yields a.b.efc, whose text after the
    // first dot is b.efc, and is refused.
    if (options.output != StandardOutputName && !HasEfcExtension(options.output)) {
        return Usage("the output '" + options.output +
                     "' is no name qsplot opens: the text after the first '.' of its file name must be efc");
    }
    return options;
}

}  // namespace qsplot
