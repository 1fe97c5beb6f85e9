/*
 * Runs command lines through ParseRenderArguments and checks which outcome its result variant
 * holds: filled-in options, a usage error or a help text. The stage files named here are not
 * created, as only the reading of the arguments is under test. The tests build their lists through
 * Parse, then ask for the expected alternative with std::get_if and stop on null before using it.
 * Accepted command lines are paired with a function that looks at the options, refused ones with a
 * part of the message they must give.
 */
#include "render/render_options.h"

#include <gtest/gtest.h>

#include <functional>

namespace qsplot {
namespace {

// Puts the program name in front, where main would have it, so that the real arguments start at
// index 1. The list is taken by value, so the insertion leaves the caller's table row as it was.
ParsedArguments Parse(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "qsplot-render");
    return ParseRenderArguments(arguments);
}

TEST(RenderOptions, ReadsEveryFormOfTheOptionsAndKeepsPathsAsBytes)
{
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        // The rows look at different fields, and lambdas each have a type of their own;
        // std::function lets them share one column.
        std::function<void(const RenderOptions&)> check;
    } cases[] = {
        {"defaults", {"a.efc"}, [](const RenderOptions& o) {
             // multiple is an index and not the factor: 16, 8 and 4 give 0, 1 and 2 in the rows
             // below, while one file without -m gives 3.
             EXPECT_EQ(o.request.multiple, 3);
             EXPECT_EQ(o.request.mode, 0);
             EXPECT_TRUE(o.request.clearBeforeDraw);
             EXPECT_EQ(o.picture->path, "qsPlot.bmp");
             EXPECT_EQ(o.picture->format, PictureFormat::Bitmap);
             // Just a lower bound: the default count is not fixed here, but it must leave at least
             // one thread.
             EXPECT_GE(o.threads, 1);
             EXPECT_FALSE(o.direct);
         }},
        {"separate values", {"-m", "16", "-c", "red", "a", "b", "-f", "2", "-o", "x.png", "-j", "3"},
         [](const RenderOptions& o) {
             EXPECT_EQ(o.request.multiple, 0);
             EXPECT_EQ(o.request.colourIndex, 1);
             // -f counts stages from 1 and the array from 0, so -f 2 sets element 1. The outer
             // parentheses keep the macro from splitting the braces at their commas.
             EXPECT_EQ(o.request.stageFlat, (std::array<bool, 4>{false, true, false, false}));
             // Stage files may stand among the options: b comes before -f, -o and -j and is still
             // the second stage.
             EXPECT_EQ(o.request.stagePaths[1], "b");
             EXPECT_EQ(o.picture->format, PictureFormat::Png);
             EXPECT_EQ(o.threads, 3);
         }},
        {"attached values", {"-m8", "-f1", "-c-1", "-oout.PNG", "a"}, [](const RenderOptions& o) {
             EXPECT_EQ(o.request.multiple, 1);
             EXPECT_TRUE(o.request.stageFlat[0]);
             // In -c-1 the second dash belongs to the value and does not start another option.
             EXPECT_EQ(o.request.colourIndex, -1);
             // The ending is matched whatever its case, .PNG here and .Bmp in the next row, but
             // the path keeps its spelling.
             EXPECT_EQ(o.picture->path, "out.PNG");
             EXPECT_EQ(o.picture->format, PictureFormat::Png);
         }},
        {"long names", {"--multiple=4", "--decimation", "--colour", "aqua", "--output=p.Bmp", "--direct", "a"},
         [](const RenderOptions& o) {
             EXPECT_TRUE(o.direct);
             EXPECT_EQ(o.request.multiple, 2);
             EXPECT_EQ(o.request.mode, 1);
             EXPECT_EQ(o.request.colourIndex, 4);
             EXPECT_EQ(o.picture->format, PictureFormat::Bitmap);
         }},
        {"standard output and devices get the bitmap", {"-o", "-", "a"}, [](const RenderOptions& o) {
             EXPECT_EQ(o.picture->path, "-");
             // A lone dash has no ending to choose a format by, so the bitmap is the fallback.
             EXPECT_EQ(o.picture->format, PictureFormat::Bitmap);
         }},
        {"-- ends the options", {"--", "-d.efc"}, [](const RenderOptions& o) {
             // Without the -- this name would begin with the option -d; mode staying 0 shows that
             // no decimation was read out of it.
             EXPECT_EQ(o.request.mode, 0);
             EXPECT_EQ(o.request.stagePaths[0], "-d.efc");
         }},
        {"bytes that are not UTF-8", {"-o", "\xff\xfe.bmp", "st\xe9.efc"}, [](const RenderOptions& o) {
             // Converting these bytes to Unicode text and back could replace them and so name a
             // different file.
             EXPECT_EQ(o.request.stagePaths[0], "st\xe9.efc");
             EXPECT_EQ(o.picture->path, "\xff\xfe.bmp");
         }},
        {"band figures alone write no picture", {"--bands", "0.2", "a"}, [](const RenderOptions& o) {
             // Where long double is wider than double, 0.2 read as a double and then widened
             // differs from 0.2L, so this fails if the parser loses precision on the way.
             EXPECT_EQ(o.bandEdgeFs, 0.2L);
             // Asking for --bands without -o drops the default picture name, which leaves standard
             // output to the figures.
             EXPECT_FALSE(o.picture);
             EXPECT_FALSE(o.bandsJson);
             EXPECT_EQ(BandFiguresOutput(o), "-");
             EXPECT_FALSE(o.bandLimits.Any());
         }},
        {"band figures as JSON, with limits", {"--max-ripple=0.01", "--bands-json", "f.json", "--min-rejection", "-3.5e1",
                                              "--bands=0.123456789", "-o", "-", "a"},
         [](const RenderOptions& o) {
             // --max-ripple stands before --bands on this command line, so whether a limit has its
             // --bands can be judged only after the whole list is read.
             EXPECT_EQ(o.bandEdgeFs, 0.123456789L);
             EXPECT_EQ(BandFiguresOutput(o), "f.json");
             EXPECT_EQ(o.bandLimits.maxRippleDb, 0.01L);
             // The value is taken in spite of its leading dash and with its exponent: -3.5e1 is
             // -3.5 times 10, or -35.
             EXPECT_EQ(o.bandLimits.minRejectionDb, -35.0L);
             EXPECT_EQ(o.picture->path, "-");
         }},
        {"band figures on standard output beside a data file", {"--bands", "0.49", "--bands-json", "-", "--data", "d", "a"},
         [](const RenderOptions& o) {
             EXPECT_EQ(BandFiguresOutput(o), "-");
             EXPECT_EQ(o.data, "d");
             EXPECT_FALSE(o.picture);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = Parse(c.arguments);
        const auto* options = std::get_if<RenderOptions>(&parsed);
        // Null means a refusal or a help text. The message asks which one it is first, because
        // std::get throws on the wrong alternative.
        ASSERT_NE(options, nullptr) << (std::holds_alternative<UsageError>(parsed)
                                            ? std::get<UsageError>(parsed).message
                                            : "help");
        c.check(*options);
    }
}

TEST(RenderOptions, RefusesBadUsageWithAMessageThatSaysWhy)
{
    // Several rows sit on the edge of a range. Both ends of --bands are excluded, so 0 and 0.5 are
    // refused; 1e-5000 is too small for a long double and 1e99999 too large, so neither yields a
    // usable number.
    const struct {
        std::vector<std::string> arguments;
        // A part of the message that is enough to show the reason; the wording around it may
        // change.
        std::string says;
    } cases[] = {
        {{}, "no stage file"},
        {{"-m", "3", "a"}, "16, 8, 4 or 2"},
        {{"-m", "2", "a", "b"}, "takes 1 stage file"},
        {{"a", "b", "c", "d", "e"}, "at most 4 stages, one stage file each"},
        {{"-m", "16", "a", "b", "c", "d", "e"}, "at most 4 stages, one stage file each"},
        {{"-f", "5", "a"}, "from 1 to 4"},
        {{"-c", "green", "a"}, "unknown colour 'green'"},
        {{"-j", "0", "a"}, "thread count"},
        {{"-j", "2x", "a"}, "thread count"},
        {{"--fast", "a"}, "unknown option '--fast'"},
        {{"-x", "a"}, "unknown option '-x'"},
        {{"a", "-o"}, "needs a value"},
        {{"--decimation=yes", "a"}, "takes no value"},
        {{"--direct=yes", "a"}, "takes no value"},
        {{"-o", "", "a"}, "output name is empty"},
        {{"-o", "a.efc", "a.efc"}, "ends in .efc"},
        {{"-o", "B.EFC", "a"}, "ends in .efc"},
        {{"-o", "chart.jpg", "a"}, "must end in .bmp or .png"},
        {{"-o", "chart.gif", "a"}, "must end in .bmp or .png"},
        {{"--bands", "0", "a"}, "above 0 and below 0.5, not '0'"},
        {{"--bands", "0.5", "a"}, "above 0 and below 0.5"},
        {{"--bands", "-0.1", "a"}, "above 0 and below 0.5"},
        {{"--bands", "1e-5000", "a"}, "above 0 and below 0.5"},
        {{"--bands", "0,2", "a"}, "above 0 and below 0.5, not '0,2'"},
        {{"--bands", "0.2x", "a"}, "above 0 and below 0.5"},
        {{"--bands", "nan", "a"}, "above 0 and below 0.5"},
        {{"--bands", "", "a"}, "above 0 and below 0.5"},
        {{"--bands", "0.2", "--max-ripple", "-0.1", "a"}, "--max-ripple is a number of dB from 0 up"},
        {{"--bands", "0.2", "--max-ripple", "inf", "a"}, "--max-ripple is a number of dB from 0 up"},
        {{"--bands", "0.2", "--min-rejection", "lots", "a"}, "--min-rejection is a number of dB, not 'lots'"},
        {{"--bands", "0.2", "--min-rejection", "1e99999", "a"}, "--min-rejection is a number of dB"},
        {{"--bands-json", "f.json", "a"}, "need --bands"},
        {{"--max-ripple", "1", "a"}, "need --bands"},
        {{"--min-rejection", "100", "a"}, "need --bands"},
        {{"--bands", "0.2", "--bands-json", "", "a"}, "band figures' file is empty"},
        {{"--bands", "0.2", "--bands-json", "a.EFC", "a"}, "ends in .efc"},
        {{"--bands", "0.2", "--data", "-", "a"}, "only one of the picture, the data and the band figures"},
        {{"--bands", "0.2", "-o", "-", "a"}, "only one of the picture, the data and the band figures"},
        {{"--bands", "0.2", "--bands-json", "-", "--data", "-", "a"}, "only one of"},
        {{"-o", "-", "--data", "-", "a"}, "only one of"},
    };
    for (const auto& c : cases) {
        const auto parsed = Parse(c.arguments);
        const auto* usage = std::get_if<UsageError>(&parsed);
        // A fatal check: if a row is accepted, the rows after it do not run, and the expected text
        // tells which row it was.
        ASSERT_NE(usage, nullptr) << c.says;
        EXPECT_NE(usage->message.find(c.says), std::string::npos) << usage->message;
    }
}

TEST(RenderOptions, HelpWinsAndListsEveryOption)
{
    // The first list spells out its type so that the loop can deduce it for the others. -h comes
    // without a stage file, which alone would be a usage error, and -dh packs two short options
    // into one argument.
    for (const auto& arguments : {std::vector<std::string>{"-h"}, {"a", "--help"}, {"-dh"}}) {
        const auto parsed = Parse(arguments);
        const auto* help = std::get_if<HelpRequested>(&parsed);
        ASSERT_NE(help, nullptr);
        for (const char* option : {"--multiple", "--decimation", "--flat", "--colour", "--output", "--onto", "--data",
                                   "--bands", "--bands-json", "--max-ripple", "--min-rejection", "--threads", "--direct",
                                   "STAGE_FILE", "Exit status", "3 a --max-ripple or --min-rejection limit not met",
                                   "64 bad usage"}) {
            EXPECT_NE(help->text.find(option), std::string::npos) << option;
        }
    }
}

}  // namespace
}  // namespace qsplot
