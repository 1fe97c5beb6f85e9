// qsplot-render run as a process: its exit codes, its messages and the picture it leaves.

#include "support/efc_text.h"
#include "support/file_contents.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace qsplot {
namespace {

using testing::Efc;
using testing::Contents;
using testing::TempFolder;

namespace fs = std::filesystem;

struct Run {
    // -1 stands for a crash, so that it cannot pass for an exit code the tests expect.
    int exitCode;
    std::string out;
    std::string err;
};

// Passes the arguments as a list and without a shell, so an empty string reaches the program as an
// argument of its own. Relative names in them resolve in workingDirectory. Blocks until the
// program ends and only then collects both streams.
Run Render(const fs::path& workingDirectory, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(workingDirectory.string()));
    auto environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL outranks LANG and the other LC_ variables, so nothing in the caller's locale settings
    // can win over it.
    environment.insert("LC_ALL", "C.UTF-8");  // the system's own error texts in English
    // With neither a platform choice nor an X display inherited from the caller, the program has
    // to manage on its own, as it would on a machine without a desktop.
    environment.remove("QT_QPA_PLATFORM");
    environment.remove("DISPLAY");
    process.setProcessEnvironment(environment);
    process.start(QSPLOT_RENDER, arguments);
    // ASSERT_TRUE would not compile here, as it returns no value from a function that must return
    // a Run. The limit is in milliseconds, so 60 seconds.
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
}

// The program runs in a temporary folder, so a bare file name would not find the examples.
QString Example(const char* name) { return QString(QSPLOT_EXAMPLES_DIR) + "/" + name; }

// The order matters: stage files are positional, here from 2 fs up to 16 fs.
const QStringList X16Examples = {Example("hb64_2fs.efc"), Example("hb20_4fs.efc"), Example("hb12_8fs.efc"),
                                 Example("hb10_16fs.efc")};

TEST(QsplotRender, RendersTheExamplesSilently)
{
    const TempFolder folder;
    // Four files are accepted without -m, whereas an explicit -m 2 with two files is a usage error
    // further down.
    const auto run = Render(folder.Path(), X16Examples + QStringList{"-c", "red"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    // Fatal, because file_size throws when the file is missing.
    ASSERT_TRUE(fs::exists(folder / "qsPlot.bmp"));
    EXPECT_EQ(fs::file_size(folder / "qsPlot.bmp"), 3780054u);
    // A default-constructed directory_iterator is the end, so this counts the entries: the picture
    // and no leftover beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator{}), 1);

    const QImage bitmap(QString::fromStdString((folder / "qsPlot.bmp").string()));
    ASSERT_FALSE(bitmap.isNull());
    EXPECT_EQ(bitmap.pixel(100, 100), qRgb(255, 0, 0));  // 0 dB at 0 fs, in red
    EXPECT_EQ(bitmap.pixel(40, 20), qRgb(0, 0, 0));

    // The same picture as a PNG, by name.
    const auto png = Render(folder.Path(), X16Examples + QStringList{"-c", "1", "-o", "chart.png"});
    EXPECT_EQ(png.exitCode, 0);
    const QImage picture(QString::fromStdString((folder / "chart.png").string()));
    ASSERT_FALSE(picture.isNull());
    // QImage takes images of different pixel formats as unequal, and the two loaders may choose
    // different ones, so both are brought to one format first.
    EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32), bitmap.convertToFormat(QImage::Format_RGB32));
}

TEST(QsplotRender, OptionsChooseTheDrawing)
{
    const TempFolder folder;
    // The coefficient is 0.5 and not 1 so that a stage which read its file in spite of -f would
    // draw its line away from row 100.
    const auto flat = QString::fromStdString(folder.Write("flat.efc", Efc("0", "zero", "1", {"0.5"})));
    // x4 decimation of two flat stages in aqua: one line on row 100 up to 4 fs; the flat box
    // of stage 3 is not in use and ignored.
    const auto run = Render(folder.Path(), {"-d", "-m", "4", "-f", "1", "-f", "2", "-f", "3", "-c", "-1", "-o",
                                            "x4.bmp", flat, flat});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const QImage image(QString::fromStdString((folder / "x4.bmp").string()));
    // The index -1 is drawn in aqua here, the colour that the parser gives index 4 when it is
    // named.
    EXPECT_EQ(image.pixel(499, 100), qRgb(0, 255, 255));
    EXPECT_EQ(image.pixel(201, 112), qRgb(255, 255, 255));  // not the 0.5 of the files
    EXPECT_EQ(image.pixel(550, 20), qRgb(0, 0, 0));         // the x4 outer frame
}

TEST(QsplotRender, FailuresExitWithTheirMessageAndLeaveNoFile)
{
    const TempFolder folder;
    const auto good = QString::fromStdString(folder.Write("good.efc", Efc("2", "zero", "1", {"1"})));
    const auto odd = QString::fromStdString(folder.Write("odd.efc", Efc("3", "zero", "1", {"1"})));
    const auto bad = QString::fromStdString(folder.Write("bad.efc", Efc("2", "zero", "1", {"one"})));
    // Announces 5000 coefficients and holds none, so the count alone must be enough for the
    // refusal.
    const auto many = QString::fromStdString(folder.Write("many.efc", Efc("2", "zero", "5000", {})));
    // 1e4000 fits an 80-bit long double, which reaches about 1.19e4932, but the product of two,
    // 1e8000, does not; the overflow row passes this file twice.
    const auto huge = QString::fromStdString(folder.Write("huge.efc", Efc("2", "zero", "1", {"1e4000"})));
    // A folder that already has the output's name, so the picture cannot take its place.
    fs::create_directory(folder / "taken.bmp");

    // Exit code 1 goes with stage files that are unset or unsuitable, 2 with failures in reading,
    // calculating or writing, and 64 with a command line that is refused.
    const struct {
        const char* name;
        QStringList arguments;
        int exitCode;
        std::string err;  // the whole of stderr; empty for usage errors, checked by prefix
    } cases[] = {
        {"fewer files than stages", {"-m", "4", good}, 1, "指定されていないファイルがあります。\n"},
        {"an empty argument", {""}, 1, "指定されていないファイルがあります。\n"},
        {"not efc", {folder.Write("lp.txt", "").c_str()}, 1,
         "係数ファイルはすべてｅｆｃフォーマットのファイルとして下さい。\n"},
        {"odd order", {odd}, 1, "フィルタ係数には偶数次零位相フィルタを指定して下さい。\n"},
        {"too many coefficients", {many}, 1, "フィルタ係数の個数は 2001 以下として下さい。\n"},
        {"missing file", {good, "missing.efc"}, 2, "ファイルが見つかりません.\n"},
        {"no number", {bad}, 2, "'one' は浮動小数点数ではありません.\n"},
        {"overflow", {huge, huge}, 2, "浮動小数点数のオーバーフロー.\n"},
        {"a folder in the way", {"-o", "taken.bmp", good}, 2,
         "ファイル \"" + (folder / "taken.bmp").string() + "\". Is a directory を作成できません.\n"},
        {"no such folder", {"-o", "nowhere/out.bmp", good}, 2,
         "ファイル \"" + (folder / "nowhere/out.bmp").string() + "\". No such file or directory を作成できません.\n"},
        {"an output under a file", {"-o", "/dev/full/out.bmp", good}, 2,
         "ファイル \"/dev/full/out.bmp\". Not a directory を作成できません.\n"},
        {"no stage file", {}, 64, ""},
        {"more files than stages", {"-m", "2", good, good}, 64, ""},
        {"five files", {good, good, good, good, good}, 64, ""},
        {"a rate change of 3", {"-m", "3", good}, 64, ""},
        {"flat stage 5", {"-f", "5", good}, 64, ""},
        {"unknown colour", {"-c", "green", good}, 64, ""},
        {"no threads", {"-j", "0", good}, 64, ""},
        {"unknown option", {"--fast", good}, 64, ""},
        {"option without its value", {good, "-o"}, 64, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each row, so that one row's damage does not carry over. The stream is a
        // temporary: it is flushed and closed at the end of this statement, before the time is
        // taken and the program starts.
        std::ofstream(folder / "qsPlot.bmp") << "an earlier picture";
        const auto before = fs::last_write_time(folder / "qsPlot.bmp");
        const auto run = Render(folder.Path(), c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, "");
        if (c.exitCode == 64) {
            // The wording of usage errors is checked in the parser's own tests; here it is enough
            // that the program names itself.
            EXPECT_TRUE(run.err.starts_with("qsplot-render: ")) << run.err;
        } else {
            EXPECT_EQ(run.err, c.err);
        }
        EXPECT_EQ(Contents(folder / "qsPlot.bmp"), "an earlier picture");
        // The time catches a rewrite that would leave the same bytes.
        EXPECT_EQ(fs::last_write_time(folder / "qsPlot.bmp"), before);
        for (const auto& entry : fs::directory_iterator(folder.Path())) {
            // No row may leave a file with this marker in its name behind, whatever step it failed
            // at.
            EXPECT_EQ(entry.path().string().find(".partial-"), std::string::npos) << entry.path();
        }
    }
    // A missing output folder is reported and not created.
    EXPECT_FALSE(fs::exists(folder / "nowhere"));
}

TEST(QsplotRender, HelpGoesToStandardOutput)
{
    const TempFolder folder;
    const auto run = Render(folder.Path(), {"--help"});
    // Asking for help is a success even without a stage file, which otherwise exits with 64.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("STAGE_FILE"), std::string::npos);
    EXPECT_NE(run.out.find("--decimation"), std::string::npos);
    EXPECT_EQ(run.err, "");
    // Help ends the run before any drawing, so not even the default qsPlot.bmp appears.
    EXPECT_TRUE(fs::is_empty(folder.Path()));
}

}  // namespace
}  // namespace qsplot
