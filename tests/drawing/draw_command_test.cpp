/*
 * Runs whole drawings through RunDrawCommand on real files in a temporary folder and checks how
 * each one ended, what the raster then holds and whether the stage files were closed. Draw folds
 * the possible ends, a drawn chart, a message or a thrown PlatformError, into one Ending that a
 * table row can compare. A test that needs to see what one drawing leaves for the next keeps its
 * own ChartPicture. Picture instead clears first and hands back a copy, which lets runs on
 * different thread counts be compared as a whole.
 */
#include "drawing/draw_command.h"

#include "core/platform_error.h"
#include "drawing/stage_file.h"
#include "support/efc_text.h"
#include "support/raster_probe.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <fcntl.h>
#include <sys/resource.h>

namespace qsplot {
namespace {

using testing::Efc;
using testing::PixelsOf;
using testing::TempFolder;

// The message texts are written out here and compared in full, so a single changed character in
// what the user sees fails a test.
const std::string MissingPath = "指定されていないファイルがあります。";
const std::string NotEfc = "係数ファイルはすべてｅｆｃフォーマットのファイルとして下さい。";
const std::string EvenZeroRefusal = "フィルタ係数には偶数次零位相フィルタを指定して下さい。";
const std::string CountRefusal = "フィルタ係数の個数は 2001 以下として下さい。";

// Keeps the messages in the order they were shown, which lets Draw check their number as well as
// their text.
class RecordedMessages final : public MessageDisplay {
public:
    void Show(std::string_view message) override { shown.emplace_back(message); }
    std::vector<std::string> shown;
};

// Descriptors 0 to 4095 are counted; one with a higher number would not show up in the
// comparisons.
constexpr int DescriptorsLooked = 4096;

// F_GETFD only asks for the descriptor's flags and fails on a number that is not open, so the
// probe changes nothing.
bool IsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

// Opens nothing itself, so two counts taken around a drawing differ only by what the drawing left
// open or closed.
int OpenDescriptors()
{
    int open = 0;
    for (int fd = 0; fd < DescriptorsLooked; ++fd) open += IsOpen(fd);
    return open;
}

// How a drawing ended: drawn, stopped with the command's own message, or a platform error.
struct Ending {
    enum Kind { Drawn, Message, Error } kind;
    std::string text;
    // Compares the kind and the text together, so a drawing that stops in the right way but with
    // the wrong message still fails.
    friend bool operator==(const Ending&, const Ending&) = default;
};

// GoogleTest finds this operator through the type's namespace and uses it to print both endings
// when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Ending& e)
{
    return out << (e.kind == Ending::Drawn ? "drawn" : e.kind == Ending::Message ? "message" : "error") << " '"
               << e.text << "'";
}

// Also checks the contract between the result and the messages on every call, so each test that
// uses it covers that contract too. An exception other than PlatformError passes through and fails
// the test.
Ending Draw(const DrawRequest& request, ChartPicture& picture, int threads = 1)
{
    RecordedMessages messages;
    try {
        const auto outcome = RunDrawCommand(request, picture, messages, DrawSettings{'.', threads});
        // A finished drawing shows no message and a stopped one exactly one. This is an EXPECT
        // because the plain return inside an ASSERT does not compile in a function that returns a
        // value.
        EXPECT_EQ(messages.shown.size(), outcome == DrawOutcome::Drawn ? 0u : 1u);
        if (outcome == DrawOutcome::Drawn) return {Ending::Drawn, ""};
        // The test for empty keeps front() from being called on an empty vector after the
        // expectation above has failed.
        return {Ending::Message, messages.shown.empty() ? "" : messages.shown.front()};
    } catch (const PlatformError& error) {
        // A platform error leaves as an exception only; a message shown as well would report the
        // same failure twice.
        EXPECT_TRUE(messages.shown.empty());
        return {Ending::Error, error.message()};
    }
}

// The multiple is a code: 3 stands for x2, 2 for x4, 1 for x8 and 0 for x16, which use the first
// one, two, three and four paths. Paths left out of the list are empty strings, so Request(3,
// {good}) fills in stage 1 alone.
DrawRequest Request(RateMultiple multiple, std::array<std::string, 4> paths, std::array<bool, 4> flat = {})
{
    DrawRequest request;
    request.multiple = multiple;
    request.stagePaths = std::move(paths);
    request.stageFlat = flat;
    request.colourIndex = 1;
    return request;
}

class DrawCommandTest : public ::testing::Test {
protected:
    DrawCommandTest()
    {
        // The first two files differ only in their order, 2 against 3, so a refusal of odd.efc can
        // come from nothing but the order. The third has the single coefficient 1, whose response
        // is the same at every frequency.
        good = folder.Write("good.efc", Efc("2", "zero", "2", {"0.5", "0.25"}));
        odd = folder.Write("odd.efc", Efc("3", "zero", "2", {"0.5", "0.25"}));
        flat = folder.Write("flat.efc", Efc("0", "zero", "1", {"1"}));
    }
    // Only forms the name and creates nothing, so it also serves for files that must be missing.
    std::string Path(const std::string& name) const { return (folder / name).string(); }

    // GoogleTest builds a new fixture for each test, so a file that one test rewrites is back in
    // its first form for the next.
    TempFolder folder;
    std::string good;
    std::string odd;
    std::string flat;
};

TEST_F(DrawCommandTest, ChecksStopTheDrawingWithTheirMessageAndCloseEveryFile)
{
    // These two put a dot in a folder name, which must not be taken for part of the file's
    // extension.
    folder.Write("filters.old/lp.efc", Efc("2", "zero", "1", {"1"}));
    folder.Write(".local/share/lp.efc", Efc("2", "zero", "1", {"1"}));
    const auto dir = Path("dir.efc");
    // The folder's name ends in .efc, so it passes the extension check and fails only when it is
    // opened as a file.
    std::filesystem::create_directory(dir);
    // The two links point at each other, so opening either fails with ELOOP, which is error 40 on
    // Linux and is reported by its number.
    std::filesystem::create_symlink(Path("loop2.efc"), Path("loop1.efc"));
    std::filesystem::create_symlink(Path("loop1.efc"), Path("loop2.efc"));
    // The header announces 2002 coefficients but none follow, so the refusal must come from the
    // count alone, before any coefficient is read.
    const auto tooMany = folder.Write("many.efc", Efc("2", "zero", "2002", {}));
    const auto badNumber = folder.Write("bad.efc", Efc("2", "zero", "2", {"0.5", "abc"}));
    const auto missing = Path("missing.efc");
    const Ending drawn{Ending::Drawn, ""};

    const struct {
        const char* name;
        DrawRequest request;
        Ending ending;
    } cases[] = {
        {"x2 without a path", Request(3, {"", good, good, good}), {Ending::Message, MissingPath}},
        {"every path is checked before any extension",
         Request(2, {Path("lp.txt"), "", "", ""}), {Ending::Message, MissingPath}},
        {"every extension is checked before anything is opened",
         Request(2, {missing, Path("lp.txt"), "", ""}), {Ending::Message, NotEfc}},
        {"capitals", Request(3, {Path("lp.EFC")}), {Ending::Message, NotEfc}},
        {"two extensions", Request(3, {Path("lp.v2.efc")}), {Ending::Message, NotEfc}},
        {"a name without a dot", Request(3, {Path("xefc")}), {Ending::Message, NotEfc}},
        {"a dotted folder", Request(3, {Path("filters.old/lp.efc")}), drawn},
        {"a hidden folder", Request(3, {Path(".local/share/lp.efc")}), drawn},
        {"x16 whose stage 3 is missing", Request(0, {good, good, missing, good}),
         {Ending::Error, "ファイルが見つかりません"}},
        {"a folder of the path is missing", Request(3, {Path("nowhere/lp.efc")}),
         {Ending::Error, "ファイル名の指定が間違っています"}},
        {"a file taken for a folder", Request(3, {good + "/lp.efc"}),
         {Ending::Error, "ファイル名の指定が間違っています"}},
        {"a folder taken for a file", Request(3, {dir}), {Ending::Error, "ファイルへのアクセスが拒否されました"}},
        {"any other system error", Request(3, {Path("loop1.efc")}), {Ending::Error, "I/O エラー (40)"}},
        {"x4 where only stage 2 is odd", Request(2, {good, odd, "", ""}), {Ending::Message, EvenZeroRefusal}},
        {"more than 2001 coefficients", Request(1, {good, tooMany, good, ""}), {Ending::Message, CountRefusal}},
        {"a coefficient that is no number", Request(2, {good, badNumber}),
         {Ending::Error, "'abc' は浮動小数点数ではありません"}},
        {"x2 never looks at stages 2 to 4", Request(3, {good, "", Path("x.txt"), missing}), drawn},
        {"x8 never looks at stage 4", Request(1, {good, good, good, missing}, {false, false, false, true}), drawn},
        {"a flat stage's missing file", Request(2, {good, missing}, {false, true}),
         {Ending::Error, "ファイルが見つかりません"}},
        {"a flat stage's wrong extension", Request(2, {good, Path("x.txt")}, {false, true}), {Ending::Message, NotEfc}},
        {"a flat stage's odd order", Request(2, {odd, good}, {true, false}), {Ending::Message, EvenZeroRefusal}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted again for each row, so a descriptor left open by one row is not blamed on the
        // next.
        const int descriptors = OpenDescriptors();
        ChartPicture picture;
        EXPECT_EQ(Draw(c.request, picture), c.ending);
        EXPECT_EQ(OpenDescriptors(), descriptors) << "a stage file stayed open";
        // None of these requests asks for a clear, so a drawing that is stopped by a check must
        // not even have created the raster.
        EXPECT_EQ(picture.Existing() != nullptr, c.ending.kind == Ending::Drawn) << "drawn although stopped";
    }
}

// Stage 1 opens and stage 2 cannot, so the unchanged count at the end shows that the file already
// open was closed on the way out.
TEST_F(DrawCommandTest, TooManyOpenFilesClosesWhatWasOpened)
{
    // The sanitizer build's type checks need descriptors of their own the first time they meet
    // a stage file or an error; meeting both before the limit is tightened keeps them working.
    StageFile(good).Close();
    ChartPicture warmUp;
    ASSERT_EQ(Draw(Request(3, {Path("missing.efc")}), warmUp).kind, Ending::Error);
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    // Below the limit, only the lowest free descriptor is left: room for stage 1 alone.
    int firstFree = 0;
    while (IsOpen(firstFree)) ++firstFree;
    // The limit is one more than the highest number a new descriptor may get. With 3 and 5 free
    // and 4 in use, the limit becomes 5, so 3 can still be handed out and 5 cannot.
    int secondFree = firstFree + 1;
    while (IsOpen(secondFree)) ++secondFree;
    const int descriptors = OpenDescriptors();
    rlimit tight = limit;
    tight.rlim_cur = static_cast<rlim_t>(secondFree);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    ChartPicture picture;
    const auto ending = Draw(Request(1, {good, good, good, ""}), picture);
    // Put back before anything is checked, so that a failing expectation and the tests that follow
    // can open files again.
    setrlimit(RLIMIT_NOFILE, &limit);
    EXPECT_EQ(ending, (Ending{Ending::Error, "オープンしたファイルが多すぎます"}));
    EXPECT_EQ(OpenDescriptors(), descriptors);
}

// The same faulty request runs without and with the clear: the first must leave the old picture
// untouched, the second must wipe it although the drawing then stops.
TEST_F(DrawCommandTest, TheClearComesBeforeEveryCheck)
{
    ChartPicture picture;
    ASSERT_EQ(Draw(Request(0, {good, good, good, good}), picture).kind, Ending::Drawn);
    // A deep copy, so the comparison below is with the pixels as they were at this point.
    const QImage drawn = picture.Existing()->Image().copy();

    auto unticked = Request(2, {good, ""});
    EXPECT_EQ(Draw(unticked, picture), (Ending{Ending::Message, MissingPath}));
    EXPECT_EQ(picture.Existing()->Image(), drawn);

    auto ticked = unticked;
    ticked.clearBeforeDraw = true;
    EXPECT_EQ(Draw(ticked, picture), (Ending{Ending::Message, MissingPath}));
    // 1800 columns by 700 rows make 1260000 white pixels, so nothing of the first drawing is left.
    EXPECT_EQ(PixelsOf(*picture.Existing(), White).size(), 1800u * 700u);

    ChartPicture fresh;
    EXPECT_EQ(Draw(ticked, fresh).kind, Ending::Message);
    ASSERT_NE(fresh.Existing(), nullptr) << "the clear creates the raster";
}

// The request stays the same while the file under its path changes from order 3 to order 4, so the
// second drawing succeeds only if the file is read anew.
TEST_F(DrawCommandTest, ARefusedStageDrawsOnceItIsCorrected)
{
    ChartPicture picture;
    const auto request = Request(2, {good, odd});
    EXPECT_EQ(Draw(request, picture), (Ending{Ending::Message, EvenZeroRefusal}));
    EXPECT_EQ(picture.Existing(), nullptr);
    folder.Write("odd.efc", Efc("4", "zero", "1", {"1"}));
    EXPECT_EQ(Draw(request, picture).kind, Ending::Drawn);
    ASSERT_NE(picture.Existing(), nullptr);
    EXPECT_FALSE(PixelsOf(*picture.Existing(), Red).empty());
}

// A flat stage has the amplitude 1 everywhere, which is 0 dB and lies on row 100. The file itself
// has two taps, so a level line shows that the flag replaced them.
TEST_F(DrawCommandTest, AFlatCascadeDrawsOneLineOnTheZeroDecibelRow)
{
    for (const std::int32_t colourIndex : {1, -1}) {
        SCOPED_TRACE("colour " + std::to_string(colourIndex));
        auto request = Request(3, {good}, {true});
        request.colourIndex = colourIndex;
        request.clearBeforeDraw = true;
        ChartPicture picture;
        ASSERT_EQ(Draw(request, picture).kind, Ending::Drawn);
        const auto& raster = *picture.Existing();
        const Rgb colour = colourIndex == 1 ? Red : Aqua;
        testing::Pixels line;
        // The x2 plot takes 100 columns for 1 fs, so the line covers columns 100 to 299. Comparing
        // whole sets rules out gaps as well as stray pixels of this colour.
        for (int x = 100; x < 300; ++x) line.insert({x, 100});
        EXPECT_EQ(PixelsOf(raster, colour), line);
        EXPECT_EQ(raster.Pixel(300, 100), Black);  // the plot frame; the last point stays unpainted
        EXPECT_EQ(raster.PenColour(), Black);
    }
}

TEST_F(DrawCommandTest, DrawingsWithoutAClearOverlay)
{
    ChartPicture picture;
    auto first = Request(0, {good, good, good, good});
    first.clearBeforeDraw = true;
    ASSERT_EQ(Draw(first, picture).kind, Ending::Drawn);
    // This request leaves the clear at its default, which must keep the first picture; its plot is
    // narrower, so most of the x16 trace lies outside it.
    auto second = Request(3, {flat});
    second.colourIndex = 2;
    ASSERT_EQ(Draw(second, picture).kind, Ending::Drawn);
    const auto& raster = *picture.Existing();
    EXPECT_EQ(raster.Pixel(1750, 300), Black);  // the x16 outer frame
    EXPECT_EQ(raster.Pixel(350, 300), Black);   // the x2 outer frame over it
    EXPECT_FALSE(PixelsOf(raster, Red).empty());
    EXPECT_EQ(raster.Pixel(150, 100), Blue);    // the later trace lies over the earlier one
    EXPECT_GT(PixelsOf(raster, Red).size(), 1000u);
}

// The picture of a drawing on `threads` threads, with how it ended.
std::pair<QImage, Ending> Picture(const DrawRequest& request, int threads)
{
    ChartPicture picture;
    auto cleared = request;
    cleared.clearBeforeDraw = true;
    const auto ending = Draw(cleared, picture, threads);
    // The clear has created the raster even if the drawing then stopped, so Existing() is not null
    // here. The deep copy outlives the local picture.
    return {picture.Existing()->Image().copy(), ending};
}

TEST_F(DrawCommandTest, EveryThreadCountDrawsTheSamePicture)
{
    const auto example = [](const char* name) { return std::string(QSPLOT_EXAMPLES_DIR) + "/" + name; };
    // A fixed seed, so a failure can be repeated with the same filters.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> tap(-0.5, 0.5);
    const auto randomFilter = [&](const std::string& name, int taps) {
        std::vector<std::string> lines;
        // The range shrinks with the tap number: tap 0 lies within 0.5 of zero and tap 9 within
        // 0.05.
        for (int n = 0; n < taps; ++n) lines.push_back(std::to_string(tap(random) / (n + 1)));
        return folder.Write(name, Efc("2", "zero", std::to_string(taps), lines));
    };
    const std::array<std::string, 4> randoms = {randomFilter("r1.efc", 150), randomFilter("r2.efc", 40),
                                                randomFilter("r3.efc", 17), randomFilter("r4.efc", 9)};
    auto decimation = Request(2, {randoms[0], randoms[1]});
    decimation.mode = 1;
    const struct {
        const char* name;
        DrawRequest request;
    } drawings[] = {
        {"the examples", Request(0, {example("hb64_2fs.efc"), example("hb20_4fs.efc"), example("hb12_8fs.efc"),
                                     example("hb10_16fs.efc")})},
        {"random filters, x16", Request(0, randoms)},
        {"random filters, 1/4", decimation},
    };
    for (const auto& drawing : drawings) {
        SCOPED_TRACE(drawing.name);
        const auto serial = Picture(drawing.request, 1);
        ASSERT_EQ(serial.second.kind, Ending::Drawn);
        // Each comparison takes in the image and the ending, so a thread count that draws the same
        // lines but ends differently fails as well.
        for (const int threads : {2, 5, 15}) {
            EXPECT_EQ(Picture(drawing.request, threads), serial) << threads << " threads";
        }
    }
}

// The same cascade is drawn with and without the callback. The positions it records show that it
// comes from the start of the trace to its end, and the equal images that it disturbs nothing.
TEST_F(DrawCommandTest, TheCallWhileDrawingComesAllAlongTheTraceAndChangesNothing)
{
    const auto example = [](const char* name) { return std::string(QSPLOT_EXAMPLES_DIR) + "/" + name; };
    const auto request = Request(0, {example("hb64_2fs.efc"), example("hb20_4fs.efc"), example("hb12_8fs.efc"),
                                     example("hb10_16fs.efc")});
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        const auto unpaced = Picture(request, threads);
        ChartPicture picture;
        std::vector<TracePoint> seen;  // where the pen stood at each call
        bool penWasTheTraces = true;
        DrawSettings settings{'.', threads};
        // The lambda appends to a plain vector without a lock, so it relies on never being called
        // by two threads at once. It also needs the raster to exist at each call.
        settings.whileDrawing = [&] {
            seen.push_back(picture.Existing()->Position());
            penWasTheTraces = penWasTheTraces && picture.Existing()->PenColour() == Red;
        };
        RecordedMessages messages;
        ASSERT_EQ(RunDrawCommand(request, picture, messages, settings), DrawOutcome::Drawn);
        EXPECT_EQ(picture.Existing()->Image(), unpaced.first);
        EXPECT_TRUE(penWasTheTraces) << "called outside the trace";
        ASSERT_FALSE(seen.empty());
        // At 100 columns for 1 fs, the x16 trace runs from column 100 to column 1700; the first
        // and last calls must come close to those ends.
        EXPECT_LE(seen.front().x, 101);
        EXPECT_GE(seen.back().x, 1695);
        for (std::size_t i = 1; i < seen.size(); ++i) {
            // The pen may stay in one column over several calls but never goes back. ASSERT ends
            // the test at the first gap instead of reporting every later one.
            ASSERT_LE(seen[i - 1].x, seen[i].x);
            ASSERT_LE(seen[i].x - seen[i - 1].x, 4) << "no call from column " << seen[i - 1].x << " to " << seen[i].x;
        }
    }
}

TEST_F(DrawCommandTest, AnOverflowKeepsTheChartAndTheTraceSoFar)
{
    // Stage 1 is finite at 0 fs (8e4931) but not near its half clock (1.2e4932); stage 2
    // brings the product into view.
    const auto large = folder.Write("large.efc", Efc("2", "zero", "2", {"1e4932", "-1e4931"}));
    const auto small = folder.Write("small.efc", Efc("0", "zero", "1", {"1e-4930"}));
    const int descriptors = OpenDescriptors();
    // The same lines before the overflow, whatever the threads.
    const auto serial = Picture(Request(2, {large, small}), 1);
    EXPECT_EQ(serial.second, (Ending{Ending::Error, "浮動小数点数のオーバーフロー"}));
    EXPECT_EQ(Picture(Request(2, {large, small}), 8), serial);

    ChartPicture picture;
    EXPECT_EQ(Draw(Request(2, {large, small}), picture, 8), (Ending{Ending::Error, "浮動小数点数のオーバーフロー"}));
    EXPECT_EQ(OpenDescriptors(), descriptors);
    ASSERT_NE(picture.Existing(), nullptr);
    const auto& raster = *picture.Existing();
    EXPECT_EQ(raster.Pixel(500, 300), Black);  // the layout
    const auto trace = PixelsOf(raster, Red);
    ASSERT_FALSE(trace.empty());
    // The pixels are ordered by column first, so the last one is the rightmost. Column 200 is 1
    // fs, where stage 1 reaches its half clock.
    EXPECT_LT(trace.rbegin()->first, 200);  // it stopped before 1 fs
    // The pen must be black again even though an exception ended the trace.
    EXPECT_EQ(raster.PenColour(), Black);
}

}  // namespace
}  // namespace qsplot
