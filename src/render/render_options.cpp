/*
 * Turns the command line into RenderOptions, a help text or a usage error. ParseRenderArguments
 * splits the arguments against the Options() table, settles the rate change from --multiple or the
 * number of stage files, copies the stage paths, lets ApplyOption store the options one by one,
 * and finally checks the rules that span several options. The table also feeds HelpText, so an
 * option is declared there and acted on elsewhere by its long name. OutputsOf lists what a run
 * will write, both for the last check here and for the program that writes it.
 */
#include "render/render_options.h"

#include "core/trace_colours.h"
#include "drawing/parallel_trace_points.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

namespace qsplot {

namespace {

constexpr std::size_t HelpColumn = 23;

// "black, red, blue, lime, aqua"
std::string ColourList()
{
    std::string list;
    for (const auto& colour : TraceColours) list += (list.empty() ? "" : ", ") + std::string(colour.name);
    return list;
}

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
// A new entry also needs a branch in ApplyOption, which passes over a name it does not know
// without an error.
const std::vector<CommandLineOption>& Options()
{
    static const std::vector<CommandLineOption> options = {
        {"multiple", 'm', "N", "Rate change: 16, 8, 4 or 2 (default: 2, 4, 8 or 16 for 1 to 4 stage files)."},
        {"decimation", 'd', "", "Decimation mode (default: interpolation)."},
        {"flat", 'f', "K", "Stage K (1..4) is flat; may be repeated."},
        {"colour", 'c', "C", "Trace colour: " + ColourList() + " or an item index (default: black)."},
        {"output", 'o', "FILE",
         "Picture to write: FILE.bmp (the window's bitmap) or FILE.png, in any case; - writes the bitmap to "
         "standard output (default: " + std::string(ChartBitmapName) + ")."},
        {"onto", '\0', "PICTURE",
         "Draw over PICTURE (an 1800 x 700 24-bit BMP or 8-bit RGB PNG, as qsplot writes them) as the window "
         "draws without clearBeforeDraw, instead of on a blank chart; -o may name the same file."},
        {"data", '\0', "FILE",
         "Write the response as text to FILE (- for standard output): a header line, then k, frequency_fs, "
         "level_dB, row, column and floor for every sample, tab-separated, with a decimal point in any locale; "
         "with --data and no -o, no picture is written; FILE may be no other output of the run nor the --onto picture."},
        {"bands", '\0', "FP",
         "Write the figures of the response to standard output as a table: of the pass band [0, FP] fs "
         "(0 < FP < 0.5) its largest and smallest level and the ripple between them; of every band "
         "[m - FP, m + FP] fs (m = 1 .. span - 1), which images onto the pass band in interpolation and "
         "aliases onto it in decimation, its worst level; the frequencies where the level first falls 3 dB and "
         "6 dB below its level at 0 fs. A sample counts in a band when its frequency lies in it, both ends "
         "included; every extreme within 3 dB of its band's is then refined between the samples to 0.001 dB, "
         "the edges to 0.000001 fs. Floored samples count at -200 dB. With --bands and no -o, no picture is "
         "written."},
        {"bands-json", '\0', "FILE", "With --bands: write the figures as JSON to FILE (- for standard output) "
                                              "instead of the table; FILE may be no other output of the run nor "
                                              "the --onto picture."},
        {"max-ripple", '\0', "DB", "With --bands: exit status 3 when the pass band's ripple exceeds DB (0 or more)."},
        {"min-rejection", '\0', "DB",
         "With --bands: exit status 3 unless every image and alias band lies at least DB below 0 dB."},
        {"threads", 'j', "N", "Threads that evaluate the response (default: all cores)."},
        {"direct", '\0', "",
         "Evaluate every sample in 80 bits, none decided by its float64 estimate; the same picture, "
         "for comparison."},
        {"help", 'h', "", "Show this help."},
    };
    return options;
}

std::string HelpText(const std::string& program)
{
    std::string text = "Usage: " + program + " [options] STAGE_FILE [STAGE_FILE ...]\n"
                       "Draws the amplitude response of a filter cascade on the qsplot chart and saves the "
                       "picture.\n\nOptions:\n";
    for (const auto& option : Options()) {
        // Both prefixes are 8 characters long, so the long names line up. "  -m, --multiple <N>"
        // has 20 characters and is padded to 23; "      --min-rejection <DB>" has 26 and sends its
        // help to the next line.
        std::string names = (option.shortName != '\0' ? "  -" + std::string(1, option.shortName) + ", --" : "      --") +
                            std::string(option.longName);
        if (!option.valueName.empty()) names += " <" + std::string(option.valueName) + ">";
        // The help starts in column 23, on a line of its own after a longer name.
        names = names.size() < HelpColumn ? names + std::string(HelpColumn - names.size(), ' ')
                                          : names + "\n" + std::string(HelpColumn, ' ');
        text += names + option.help + "\n";
    }
    return text + "\nArguments:\n  STAGE_FILE           The efc file of each stage, stage 1 first.\n"
                  "\nExit status: 0 drawn and written; 1 one of qsplot's own messages (a missing path, a file that is\n"
                  "not efc, a refused filter or picture); 2 a platform error (opening or reading a file, a number,\n"
                  "an overflow, memory, an output file); 3 a --max-ripple or --min-rejection limit not met\n"
                  "(everything asked for was written); 64 bad usage.\n";
}

template <typename Number>
std::optional<Number> NumberOf(std::string_view text)
{
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the test of `end` is what refuses
    // "8x". It takes no leading blank or plus sign, and a value out of range comes back as an
    // error.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::optional<int> ToInt(std::string_view text) { return NumberOf<int>(text); }

// A decimal number as C writes it, whatever the locale; no infinity, no NaN.
std::optional<long double> ToReal(std::string_view text)
{
    const auto value = NumberOf<long double>(text);
    // from_chars reads "inf" and "nan" as numbers, and a NaN would slip through range tests such
    // as `*limit < 0`.
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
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

std::optional<std::int32_t> ColourIndexOf(std::string_view text)
{
    // Names are compared in exact case and come first; other text must be a whole number, which is
    // passed on as the index without a range check here.
    for (std::size_t i = 0; i < TraceColours.size(); ++i) {
        if (text == TraceColours[i].name) return static_cast<std::int32_t>(i);
    }
    return ToInt(text);
}

UsageError Usage(const std::string& what) { return {what + " (see qsplot-render --help)"}; }

// Stores one option, or returns the usage error; the caller then drops the partly filled
// `options`. A repeated option overwrites its earlier value, except --flat, which adds one stage
// with each use.
std::optional<UsageError> ApplyOption(std::string_view name, const std::string& value, RenderOptions& options)
{
    auto& request = options.request;
    if (name == "decimation") {
        request.mode = 1;
    } else if (name == "flat") {
        const auto stage = ToInt(value);
        if (!stage || *stage < 1 || *stage > MaxStages) {
            return Usage("a flat stage is a number from 1 to " + std::to_string(MaxStages));
        }
        request.stageFlat[static_cast<std::size_t>(*stage - 1)] = true;
    } else if (name == "colour") {
        const auto index = ColourIndexOf(value);
        if (!index) return Usage("unknown colour '" + value + "'");
        request.colourIndex = *index;
    } else if (name == "output") {
        if (value.empty()) return Usage("the output name is empty");
        // Tested before the format, which would refuse ".efc" as well, so that the message can
        // give the particular reason.
        if (HasStageFileExtension(value)) {
            return Usage("the output '" + value + "' ends in .efc, the extension of stage files, which are never written");
        }
        const auto format = PictureFormatOf(value);
        if (!format) return Usage("the output '" + value + "' must end in .bmp or .png (in any case)");
        options.picture = OutputTarget{value, *format};
    } else if (name == "onto") {
        options.onto = value;
    } else if (name == "direct") {
        options.direct = true;
    } else if (name == "data") {
        if (value.empty()) return Usage("the data file name is empty");
        if (HasStageFileExtension(value)) {
            return Usage("the data file '" + value + "' ends in .efc, the extension of stage files, which are never written");
        }
        options.data = value;
    } else if (name == "bands") {
        const auto edge = ToReal(value);
        // Both bounds are exclusive, so an edge exactly on either of them is refused.
        if (!edge || !(*edge > SmallestPassEdgeFs && *edge < LargestPassEdgeFs)) {
            return Usage("the pass-band edge of --bands is a frequency in fs above 0 and below 0.5, not '" + value + "'");
        }
        options.bandEdgeFs = *edge;
    } else if (name == "bands-json") {
        if (value.empty()) return Usage("the name of the band figures' file is empty");
        if (HasStageFileExtension(value)) {
            return Usage("the band figures' file '" + value +
                         "' ends in .efc, the extension of stage files, which are never written");
        }
        options.bandsJson = value;
    } else if (name == "max-ripple") {
        const auto limit = ToReal(value);
        if (!limit || *limit < 0) return Usage("the ripple limit of --max-ripple is a number of dB from 0 up, not '" + value + "'");
        options.bandLimits.maxRippleDb = *limit;
    } else if (name == "min-rejection") {
        const auto limit = ToReal(value);
        // A negative number is accepted: -3 lets the image bands reach +3 dB, because UnmetLimits
        // compares with the negated limit.
        if (!limit) return Usage("the rejection limit of --min-rejection is a number of dB, not '" + value + "'");
        options.bandLimits.minRejectionDb = *limit;
    } else if (name == "threads") {
        const auto count = ToInt(value);
        if (!count || *count < 1) return Usage("the thread count is a number from 1 up");
        options.threads = *count;
    }
    return std::nullopt;  // --multiple is read with the stage files
}

std::optional<int> FactorOf(const SplitCommandLine& split)
{
    // The default doubles with each file: 1 gives 2, 2 gives 4, 3 gives 8 and 4 gives 16. The cap
    // of 3 bounds the shift for longer lists, which the caller refuses afterwards by their count.
    // There must be at least one operand, as size() - 1 would wrap around; the caller checks that
    // first.
    std::optional<int> factor = 2 << std::min<std::size_t>(split.operands.size() - 1, 3);
    for (const auto& [name, value] : split.options) {
        // A value that is not a number empties `factor`, so it ends in a usage error instead of
        // falling back to the default.
        if (name == "multiple") factor = ToInt(value);
    }
    return factor;
}

}  // namespace

std::optional<std::string> BandFiguresOutput(const RenderOptions& options)
{
    if (!options.bandEdgeFs) return std::nullopt;
    // Without --bands-json the figures go out as a table on standard output, which therefore
    // counts as an output like a named file.
    return options.bandsJson.value_or(StandardOutputName);
}

std::string NamedOutput::Named() const
{
    const char* what = kind == OutputKind::Picture ? "picture" : kind == OutputKind::Data ? "data" : "band figures";
    return "the " + std::string(what) + " '" + path + "'";
}

// The order matters: the outputs are written in it, and a failure leaves the later ones unwritten.
std::vector<NamedOutput> OutputsOf(const RenderOptions& options)
{
    std::vector<NamedOutput> outputs;
    if (options.picture) outputs.push_back({OutputKind::Picture, options.picture->path});
    if (options.data) outputs.push_back({OutputKind::Data, *options.data});
    if (const auto figures = BandFiguresOutput(options)) outputs.push_back({OutputKind::BandFigures, *figures});
    return outputs;
}

ParsedArguments ParseRenderArguments(std::span<const std::string> arguments)
{
    const auto splitOrError = SplitArguments(arguments, Options());
    if (const auto* usage = std::get_if<UsageError>(&splitOrError)) return Usage(usage->message);
    const auto& split = std::get<SplitCommandLine>(splitOrError);
    // Help comes before the checks below, so it needs no stage file and no valid option values; an
    // error from SplitArguments still takes precedence.
    if (split.Has("help")) {
        return HelpRequested{HelpText(arguments.empty() ? "qsplot-render" : arguments[0])};
    }

    RenderOptions options;
    // Set before the options are applied, so that --threads can replace it.
    options.threads = AvailableCores();
    auto& request = options.request;
    if (split.operands.empty()) return Usage("no stage file given");

    const auto factor = FactorOf(split);
    // An unreadable number and an unsupported factor such as 3 both leave `chosen` empty and share
    // one message.
    const auto chosen = factor ? MultipleOf(*factor) : std::nullopt;
    if (!chosen) return Usage("the rate change must be 16, 8, 4 or 2");
    request.multiple = *chosen;
    const auto stages = static_cast<std::size_t>(ProfileOf(request.multiple).stagesInUse);
    // Tested before the rate change's own stage count, so that five files get the general message
    // and not one about a rate change the user may not have chosen.
    if (split.operands.size() > static_cast<std::size_t>(MaxStages)) {
        return Usage("a cascade has at most " + std::to_string(MaxStages) + " stages, one stage file each");
    }
    // Fewer files than stages are let through; the copy below then leaves the remaining paths at
    // their initial values.
    if (split.operands.size() > stages) {
        return Usage("rate change " + std::to_string(*factor) + " takes " + std::to_string(stages) +
                     " stage file(s)");
    }
    std::ranges::copy(split.operands, request.stagePaths.begin());

    for (const auto& [name, value] : split.options) {
        if (const auto usage = ApplyOption(name, value, options)) return *usage;
    }
    // This has to wait until all options are stored, since --max-ripple may stand before --bands
    // on the command line.
    if ((options.bandsJson || options.bandLimits.Any()) && !options.bandEdgeFs) {
        return Usage("--bands-json, --max-ripple and --min-rejection need --bands");
    }
    // The default picture is for runs that ask for no output: --data FILE alone writes no picture,
    // while --data FILE with -o writes both. It is set before the outputs are listed below, so
    // that the list is complete.
    if (!options.picture && !options.data && !options.bandEdgeFs) options.picture = OutputTarget{};
    // For example, "--bands 0.2 --data -" lists standard output twice, once for the data and once
    // for the table, and is refused; adding --bands-json FILE leaves it to the data alone.
    if (std::ranges::count(OutputsOf(options), std::string(StandardOutputName), &NamedOutput::path) > 1) {
        return Usage("only one of the picture, the data and the band figures can go to standard output");
    }
    // With --onto the loaded picture is the ground to draw on, so the drawing must not clear it
    // first.
    request.clearBeforeDraw = !options.onto;
    return options;
}

}  // namespace qsplot
