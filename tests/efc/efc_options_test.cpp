/*
 * Checks how the command line of qsplot-efc is read, one table of command lines per kind of
 * result. ParseEfcArguments returns options, a usage error or a help request, and each test first
 * asserts which of these it holds and then compares its contents. No input is opened: the names
 * are only parsed, so none of the files has to exist.
 */
#include "efc/efc_options.h"

#include <gtest/gtest.h>

namespace qsplot {
namespace {

// The cases list only what follows the program name, which goes in front here as in argv; the
// empty list in the table of bad usage therefore stands for a bare "qsplot-efc".
ParsedEfcArguments Parse(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "qsplot-efc");
    return ParseEfcArguments(arguments);
}

TEST(EfcOptions, TheCommandLineSaysWhatToConvertAndHow)
{
    // Without -o the output is the input's name with its last extension replaced: taps.npy gives
    // taps.efc, but the dot in dir.v2/taps belongs to the folder, so .efc is appended. After "--"
    // a leading dash is part of the name, as in -taps.txt.
    const struct {
        std::vector<std::string> arguments;
        std::string input;
        std::string output;
        bool half;
        // Empty when no --scale is given, which differs from every number; the last case shows
        // that -0.5 after --scale is taken as its value and not as an option.
        std::optional<long double> scale;
        bool unitDc;
        long double tolerance;
    } cases[] = {
        {{"taps.npy"}, "taps.npy", "taps.efc", false, std::nullopt, false, DefaultSymmetryTolerance},
        {{"dir.v2/taps"}, "dir.v2/taps", "dir.v2/taps.efc", false, std::nullopt, false, DefaultSymmetryTolerance},
        {{"-o", "lp.efc", "a.b.c"}, "a.b.c", "lp.efc", false, std::nullopt, false, DefaultSymmetryTolerance},
        {{"x.coe", "-olp.efc", "--scale", "32768"}, "x.coe", "lp.efc", false, 32768.0L, false, DefaultSymmetryTolerance},
        {{"--output=lp.efc", "--unit-dc", "--tolerance=1e-7", "x"}, "x", "lp.efc", false, std::nullopt, true, 1e-7L},
        {{"-o", "-", "--half", "--", "-taps.txt"}, "-taps.txt", "-", true, std::nullopt, false, DefaultSymmetryTolerance},
        {{"-", "-o", "-"}, "-", "-", false, std::nullopt, false, DefaultSymmetryTolerance},
        {{"--scale", "-0.5", "--tolerance", "0", "x"}, "x", "x.efc", false, -0.5L, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const auto parsed = Parse(c.arguments);
        const auto* options = std::get_if<EfcOptions>(&parsed);
        // Ends the whole test at the first command line that is refused or asks for help, before
        // the null pointer could be used below.
        ASSERT_NE(options, nullptr) << (std::holds_alternative<UsageError>(parsed) ? std::get<UsageError>(parsed).message : "help");
        EXPECT_EQ(options->input, c.input);
        EXPECT_EQ(options->output, c.output);
        EXPECT_EQ(options->conversion.half, c.half);
        EXPECT_EQ(options->conversion.scale, c.scale);
        EXPECT_EQ(options->conversion.unitDc, c.unitDc);
        // Compared exactly: 1e-7 has no exact binary form, so a value parsed by way of double
        // would differ from 1e-7L.
        EXPECT_EQ(options->conversion.tolerance, c.tolerance);
    }
}

TEST(EfcOptions, BadUsageSaysWhatIsWrong)
{
    // A default output name is checked like a given one: lp.v2.txt becomes lp.v2.efc, whose text
    // after the first dot is "v2.efc" and not "efc". The extension must also match in case, so
    // lp.EFC is refused.
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{}, "no input given"},
        {{"a.txt", "b.txt"}, "one input at a time"},
        {{"--frobnicate", "a.txt"}, "unknown option '--frobnicate'"},
        {{"-x", "a.txt"}, "unknown option '-x'"},
        {{"a.txt", "-o"}, "option '-o' needs a value"},
        {{"a.txt", "--half=yes"}, "option '--half=yes' takes no value"},
        {{"a.txt", "-o", ""}, "the output name is empty"},
        {{"a.txt", "--scale", "0"}, "the scale is a number other than 0, not '0'"},
        {{"a.txt", "--scale", "1/32768"}, "the scale is a number other than 0, not '1/32768'"},
        {{"a.txt", "--scale", "inf"}, "the scale is a number other than 0, not 'inf'"},
        {{"a.txt", "--tolerance", "-1e-9"}, "the tolerance is a number from 0 up, not '-1e-9'"},
        {{"a.txt", "--tolerance", " 1e-9"}, "the tolerance is a number from 0 up, not ' 1e-9'"},
        {{"a.txt", "--scale", "2", "--unit-dc"}, "--scale and --unit-dc exclude each other: --unit-dc sets the scale"},
        {{"--half", "a.txt", "--tolerance", "1e-9"}, "--tolerance has no use with --half, which checks no symmetry"},
        {{"-"}, "reading standard input needs -o"},
        {{"a.txt", "-o", "lp.png"}, "the output 'lp.png' is no name qsplot opens: the text after the first '.' of its file name must be efc"},
        {{"a.txt", "-o", "lp.v2.efc"}, "the output 'lp.v2.efc' is no name qsplot opens: the text after the first '.' of its file name must be efc"},
        {{"lp.v2.txt"}, "the output 'lp.v2.efc' is no name qsplot opens: the text after the first '.' of its file name must be efc"},
        {{"a.txt", "-o", "lp.EFC"}, "the output 'lp.EFC' is no name qsplot opens: the text after the first '.' of its file name must be efc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const auto parsed = Parse(c.arguments);
        const auto* usage = std::get_if<UsageError>(&parsed);
        ASSERT_NE(usage, nullptr);
        EXPECT_EQ(usage->message, c.message + " (see qsplot-efc --help)");
    }
}

TEST(EfcOptions, HelpTellsTheFormsTheLimitsTheLocaleAndTheExitStatus)
{
    // In the second command line -h wins over the scale of 0 after it, which on its own is a usage
    // error.
    for (const auto& arguments : {std::vector<std::string>{"--help"}, {"a.txt", "-h", "--scale", "0"}}) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const auto parsed = Parse(arguments);
        const auto* help = std::get_if<HelpRequested>(&parsed);
        ASSERT_NE(help, nullptr);
        for (const char* says : {"Usage: qsplot-efc [options] INPUT [-o OUTPUT.efc]", "NumPy", "COE", "text",
                                 "at most 4001 (2001 coefficients)", "LC_ALL=C qsplot-efc", "64 bad usage", "efc(5)"}) {
            EXPECT_NE(help->text.find(says), std::string::npos) << says;
        }
    }
}

}  // namespace
}  // namespace qsplot
