// qsplot-render --bands: the figures read off a drawing, their JSON and table, the limits for
// scripts, and that asking for them changes nothing else the run writes.

#include "support/file_contents.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace qsplot {
namespace {

using testing::Contents;
using testing::TempFolder;

namespace fs = std::filesystem;

// The outcome of one run; an exit code of -1 stands for a program that did not end normally.
struct RenderRun {
    int exitCode;
    std::string out;
    std::string err;
};

// Gives each test its own copies of the bundled stage files, because some tests aim the program's
// output at a stage file and then check that it survived.
class BandsOptionTest : public ::testing::Test {
protected:
    BandsOptionTest()
    {
        for (const char* name : {"hb64_2fs.efc", "hb20_4fs.efc", "hb12_8fs.efc", "hb10_16fs.efc"}) {
            fs::copy_file(fs::path(QSPLOT_EXAMPLES_DIR) / name, folder_ / name);
        }
    }

    // Runs the program inside the folder, so the arguments can use bare file names, and collects
    // everything it printed.
    RenderRun Render(const QStringList& arguments, const char* locale = "C.UTF-8")
    {
        QProcess process;
        process.setWorkingDirectory(QString::fromStdString(folder_.Path().string()));
        // Starts from the caller's environment, since the program may need the rest of it, and
        // sets LC_ALL, which outranks the other locale variables.
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LC_ALL", locale);
        process.setProcessEnvironment(environment);
        process.start(QSPLOT_RENDER, arguments);
        // A run longer than a minute fails the test here without stopping it.
        EXPECT_TRUE(process.waitForFinished(60000));
        // The exit code means something only after a normal exit, so a crash is given as -1, which
        // none of the tests expects.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
    }

    std::string Read(const char* name) const { return Contents(folder_ / name); }

    // A copy of the stage file whose coefficients have a decimal comma; its name.
    QString CommaCopy(const QString& name) const
    {
        std::string text = Contents(folder_ / name.toStdString());
        const auto coefficients = text.find("--------\n");
        // Only the part from the line of dashes on is changed; points in the header above it stay
        // as they are.
        std::replace(text.begin() + static_cast<std::ptrdiff_t>(coefficients), text.end(), '.', ',');
        const std::string copy = "comma_" + name.toStdString();
        // A new name, so the original with its decimal points remains for runs under the C locale.
        folder_.Write(copy, text);
        return QString::fromStdString(copy);
    }

    TempFolder folder_;
};

// The four stages in order; together they span 16 fs.
const QStringList X16 = {"hb64_2fs.efc", "hb20_4fs.efc", "hb12_8fs.efc", "hb10_16fs.efc"};

// One line of --data: the frequency and the level as the extended values written.
struct DataSample {
    // Kept in extended precision, because the tests compare these with the figures in the JSON for
    // exact equality.
    long double frequencyFs;
    long double levelDb;
    // Set when the last column of the line is 1.
    bool floored;
};

// Reads the table written by --data, one sample per line, in the file's order. The searches below
// rely on that order to find the first sample that fits.
std::vector<DataSample> ReadData(const std::string& text)
{
    std::istringstream data(text);
    std::string line;
    // The first line is the heading and is thrown away.
    std::getline(data, line);
    std::vector<DataSample> samples;
    while (std::getline(data, line)) {
        std::istringstream fields(line);
        std::string k, frequency, level;
        int row = 0, column = 0, floor = 0;
        fields >> k >> frequency >> level >> row >> column >> floor;
        // The two numbers are read as words and converted with strtold, which keeps all their
        // bits; of the other columns only the floor flag is used.
        samples.push_back({std::strtold(frequency.c_str(), nullptr), std::strtold(level.c_str(), nullptr), floor == 1});
    }
    return samples;
}

// Every value of `key` in the JSON text, in order, read as the extended value it was written
// as; NaN for null.
std::vector<long double> ValuesOf(const std::string& json, const std::string& key)
{
    std::vector<long double> values;
    // The opening quote is part of the search, so "worst_db" does not also match inside
    // "grid_worst_db". The colon and the one blank after the key are part of it too, so the JSON
    // must be laid out that way.
    const std::string quoted = "\"" + key + "\": ";
    for (auto at = json.find(quoted); at != std::string::npos; at = json.find(quoted, at + 1)) {
        const char* text = json.c_str() + at + quoted.size();
        // Reads straight from the text, because Qt's JSON values hold numbers as double and would
        // drop the lower bits. strtold stops by itself at the comma or brace after the number.
        values.push_back(std::strncmp(text, "null", 4) == 0 ? NAN : std::strtold(text, nullptr));
    }
    return values;
}

// For keys that must occur exactly once. When the key is missing it returns NaN, which equals
// nothing, so comparisons for equality made with it fail too.
long double ValueOf(const std::string& json, const std::string& key)
{
    const auto values = ValuesOf(json, key);
    EXPECT_EQ(values.size(), 1u) << key;
    return values.empty() ? NAN : values.front();
}

// The sample of largest (or, with `sign` -1, smallest) level whose frequency lies in the band,
// both ends included; the first of equals.
const DataSample& ExtremeOfData(const std::vector<DataSample>& data, long double fromFs, long double toFs, int sign = 1)
{
    // The band has to hold at least one sample; the narrowest one asked for below runs from 0 to
    // 0.123456 fs.
    const DataSample* best = nullptr;
    for (const auto& sample : data) {
        if (sample.frequencyFs < fromFs || sample.frequencyFs > toFs) continue;
        // Multiplying both levels by -1 turns the search for the largest into one for the
        // smallest. The strict comparison keeps the earlier of two equal samples.
        if (!best || sign * sample.levelDb > sign * best->levelDb) best = &sample;
    }
    return *best;
}

// Checks that the text is one valid JSON object. The tests take whole numbers, flags and nulls
// from it, and leave the long decimals to ValuesOf.
QJsonObject ParsedJson(const std::string& text)
{
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << " at " << error.offset;
    EXPECT_TRUE(document.isObject());
    return document.object();
}

// Computes the grid figures again from the --data table of the same run and expects the same bits
// in the JSON. The refined figures, which lie between samples, are held to bounds set by the grid.
TEST_F(BandsOptionTest, GridFiguresAreTheExtremesOfTheDataOverTheSameBands)
{
    // The spans halve from 16 to 2 over the cases, and the pass edges differ, so that both the
    // number and the width of the bands vary.
    const struct {
        QStringList arguments;
        const char* passEdge;
        int span;
    } cases[] = {
        {X16, "0.2", 16},
        {{"-d", "hb10_16fs.efc", "hb12_8fs.efc", "hb20_4fs.efc"}, "0.3", 8},
        {{"-m", "4", "hb64_2fs.efc", "hb20_4fs.efc"}, "0.123456", 4},
        {{"hb20_4fs.efc"}, "0.45", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(" ").toStdString() + " --bands " + c.passEdge);
        const auto run = Render(c.arguments + QStringList{"--bands", c.passEdge, "--bands-json", "bands.json", "--data", "data.txt"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "");  // the JSON replaces the table
        // Asking for the figures without -o also leaves out the picture that would otherwise get
        // this default name.
        EXPECT_FALSE(fs::exists(folder_ / "qsPlot.bmp"));
        const std::string json = Read("bands.json");
        const QJsonObject parsed = ParsedJson(json);
        EXPECT_EQ(parsed["span_fs"].toInt(), c.span);
        const auto data = ReadData(Read("data.txt"));
        // 4000 steps for each fs and both ends: 64001 samples for a span of 16.
        ASSERT_EQ(data.size(), static_cast<std::size_t>(4000 * c.span + 1));
        // Converted from the very text given to the program, so the edge in the JSON can be
        // compared exactly.
        const long double passEdge = std::strtold(c.passEdge, nullptr);

        // The pass band.
        EXPECT_EQ(ValueOf(json, "edge_fs"), passEdge);
        const DataSample& largest = ExtremeOfData(data, 0, passEdge);
        const DataSample& smallest = ExtremeOfData(data, 0, passEdge, -1);
        EXPECT_EQ(ValueOf(json, "grid_max_db"), largest.levelDb);
        EXPECT_EQ(ValueOf(json, "grid_max_at_fs"), largest.frequencyFs);
        EXPECT_EQ(ValueOf(json, "grid_min_db"), smallest.levelDb);
        EXPECT_EQ(ValueOf(json, "grid_min_at_fs"), smallest.frequencyFs);
        EXPECT_EQ(ValueOf(json, "grid_ripple_db"), largest.levelDb - smallest.levelDb);
        // The grid's samples are points of the same curve, so a refined maximum cannot lie below
        // theirs, nor a refined minimum above; hence the refined ripple is at least the grid's.
        EXPECT_GE(ValueOf(json, "max_db"), largest.levelDb);
        EXPECT_LE(ValueOf(json, "min_db"), smallest.levelDb);
        EXPECT_EQ(ValueOf(json, "ripple_db"), ValueOf(json, "max_db") - ValueOf(json, "min_db"));
        EXPECT_GE(ValueOf(json, "ripple_db"), ValueOf(json, "grid_ripple_db"));

        // Every band that images or aliases onto it.
        const auto bands = parsed["bands"].toArray();
        // One band around each whole multiple of fs from 1 to span - 1: fifteen of them for a span
        // of 16.
        ASSERT_EQ(bands.size(), c.span - 1);
        const auto from = ValuesOf(json, "from_fs");
        const auto to = ValuesOf(json, "to_fs");
        const auto worst = ValuesOf(json, "worst_db");
        const auto worstAt = ValuesOf(json, "worst_at_fs");
        const auto gridWorst = ValuesOf(json, "grid_worst_db");
        const auto gridWorstAt = ValuesOf(json, "grid_worst_at_fs");
        // The size checks come before the indexing below, and ASSERT ends the test if a list is
        // too short.
        ASSERT_EQ(gridWorst.size(), static_cast<std::size_t>(c.span - 1));
        ASSERT_EQ(worst.size(), static_cast<std::size_t>(c.span));  // and the worst band's
        // Follows the largest level while the loop runs, to be compared afterwards with the band
        // the program named.
        std::size_t worstBand = 0;
        for (int m = 1; m < c.span; ++m) {
            SCOPED_TRACE("band around " + std::to_string(m) + " fs");
            // Band m stands at index m - 1, since there is no entry for the pass band around 0.
            const auto i = static_cast<std::size_t>(m - 1);
            EXPECT_EQ(bands[m - 1].toObject()["centre_fs"].toInt(), m);
            // With an edge of 0.2 the first band runs from 0.8 to 1.2 fs.
            EXPECT_EQ(from[i], m - passEdge);
            EXPECT_EQ(to[i], m + passEdge);
            // Searches between the limits taken from the JSON, which the two lines above have just
            // checked.
            const DataSample& grid = ExtremeOfData(data, from[i], to[i]);
            EXPECT_EQ(gridWorst[i], grid.levelDb);
            EXPECT_EQ(gridWorstAt[i], grid.frequencyFs);
            EXPECT_EQ(bands[m - 1].toObject()["grid_worst_floored"].toBool(), grid.floored);
            EXPECT_GE(worst[i], gridWorst[i]);
            EXPECT_GE(worstAt[i], from[i]);
            EXPECT_LE(worstAt[i], to[i]);
            // The flag must tell the truth both ways: set when refining moved the level, clear
            // when the grid's own value was kept.
            EXPECT_EQ(bands[m - 1].toObject()["worst_refined"].toBool(), worst[i] != gridWorst[i]);
            // On a tie the band nearer 0 stays, and the program is expected to choose likewise.
            if (worst[i] > worst[worstBand]) worstBand = i;
        }
        const QJsonObject worstOfAll = parsed["worst_band"].toObject();
        EXPECT_EQ(worstOfAll["centre_fs"].toInt(), static_cast<int>(worstBand) + 1);
        // ValuesOf returns values in the order of the text, and the worst band's object comes
        // after the list, so its figures are the last.
        EXPECT_EQ(worst.back(), worst[worstBand]);
        EXPECT_EQ(worstAt.back(), worstAt[worstBand]);

        // The edges: the first sample 3 and 6 dB below the level at 0 fs, refined below it.
        for (const auto& [key, depth] : {std::pair{"minus3db_fs", 3.0L}, {"minus6db_fs", 6.0L}}) {
            SCOPED_TRACE(key);
            const auto crossing = std::ranges::find_if(data, [&](const DataSample& sample) {
                return sample.levelDb <= data.front().levelDb - depth;
            });
            // The search cannot stop at the first sample, which is not 3 dB below itself; so once
            // a crossing is found, the sample before it exists.
            ASSERT_NE(crossing, data.end());
            EXPECT_EQ(ValueOf(json, std::string("grid_") + key), crossing->frequencyFs);
            const long double refined = ValueOf(json, key);
            // The refined edge lies after the last sample still above the threshold and no later
            // than the first one at or below it.
            EXPECT_LE(refined, crossing->frequencyFs);
            EXPECT_GT(refined, (crossing - 1)->frequencyFs);
        }
    }
}

// Runs each set of limits with the table and with the JSON. The status must be 3 when a limit is
// missed, and the figures must be complete in either case.
TEST_F(BandsOptionTest, LimitsGiveExitStatusThreeWhenNotMetAfterWritingTheFigures)
{
    // The bundled cascade with FP = 0.2 fs: a ripple of 7e-6 dB, its worst band at -134.46 dB.
    const struct {
        QStringList limits;
        int exitCode;
        std::size_t unmet;  // lines on stderr, one for each limit not met
        // Fragments of the messages rather than whole lines, leaving out the frequency of the
        // worst band.
        std::vector<std::string> says;
    } cases[] = {
        {{"--max-ripple", "0.001"}, 0, 0, {}},
        {{"--min-rejection", "130"}, 0, 0, {}},
        {{"--max-ripple", "1", "--min-rejection", "134.4"}, 0, 0, {}},
        {{"--max-ripple", "0.000001"}, 3, 1, {"the pass-band ripple 0.000007 dB exceeds the limit 0.000001 dB (--max-ripple)"}},
        {{"--max-ripple", "0"}, 3, 1, {"(--max-ripple)"}},
        {{"--min-rejection", "134.5"}, 3, 1, {"the band around ", " fs reaches -134.459982 dB at ", " fs, above the limit -134.500000 dB (--min-rejection)"}},
        {{"--max-ripple", "0", "--min-rejection", "140"}, 3, 2, {"(--max-ripple)", "(--min-rejection)"}},
        // Between the grid's worst, -134.460021 dB, and the refined one, -134.459982 dB: the
        // refined figure decides.
        {{"--min-rejection", "134.46001"}, 3, 1, {"reaches -134.459982 dB", "above the limit -134.460010 dB"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limits.join(" ").toStdString());
        for (const bool json : {false, true}) {
            SCOPED_TRACE(json ? "JSON" : "table");
            // Removes the file of the case before, so that a run which writes nothing cannot pass
            // on old figures.
            fs::remove(folder_ / "bands.json");
            const QStringList output = json ? QStringList{"--bands-json", "bands.json"} : QStringList{};
            const auto run = Render(X16 + QStringList{"--bands", "0.2"} + output + c.limits);
            EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
            for (const auto& part : c.says) EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
            // Counts the lines, so a message beyond those for the unmet limits fails the test, and
            // so does any output when all are met.
            const auto lines = static_cast<std::size_t>(std::ranges::count(run.err, '\n'));
            EXPECT_EQ(lines, c.unmet) << run.err;
            if (lines > 0) {
                EXPECT_TRUE(run.err.starts_with("qsplot-render: the ")) << run.err;
            }
            // The figures are written, met or not.
            const std::string figures = json ? Read("bands.json") : run.out;
            EXPECT_NE(figures.find(json ? "\"worst_band\"" : "\nworst: around "), std::string::npos);
            if (json) {
                // "met" covers both limits together: it is false as soon as one of them is missed.
                EXPECT_EQ(ParsedJson(figures)["limits"].toObject()["met"].toBool(), c.exitCode == 0);
            }
        }
    }
}

TEST_F(BandsOptionTest, BadValuesAreUsageErrorsAndWriteNothing)
{
    // The edge must lie strictly between 0 and 0.5: at 0.5 the band around 1 fs would begin where
    // the pass band ends. The other cases give words or nothing for a number, a limit without
    // --bands, and two outputs both sent to standard output.
    const QStringList cases[] = {
        {"--bands", "0"},
        {"--bands", "0.5"},
        {"--bands", "nan"},
        {"--bands", "fs/4"},
        {"--bands", "0.2", "--max-ripple", "a little"},
        {"--bands", "0.2", "--min-rejection", ""},
        {"--max-ripple", "1"},
        {"--bands", "0.2", "--bands-json", "-", "--data", "-"},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments.join(" ").toStdString());
        // The case's own arguments come last, so its --bands-json "-" follows the file name given
        // here. Both output files are named in order to show that neither is created.
        const auto run = Render(X16 + QStringList{"--bands-json", "bands.json", "-o", "chart.bmp"} + arguments);
        EXPECT_EQ(run.exitCode, 64);
        EXPECT_TRUE(run.err.starts_with("qsplot-render: ")) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(folder_ / "bands.json"));
        EXPECT_FALSE(fs::exists(folder_ / "chart.bmp"));
    }
    // Never a stage file.
    const auto onStage = Render(X16 + QStringList{"--bands", "0.2", "--bands-json", "./hb64_2fs.efc"});
    // "./" makes the name differ from the stage's as text, though the file is the same.
    EXPECT_EQ(onStage.exitCode, 64);
    // The link is made inside the lambda, right before the run that uses it, with a harmless name
    // that leads to a stage file.
    const auto throughLink = [&] {
        fs::create_symlink("hb20_4fs.efc", folder_ / "figures.json");
        return Render(X16 + QStringList{"--bands", "0.2", "--bands-json", "figures.json"});
    }();
    EXPECT_EQ(throughLink.exitCode, 64);
    EXPECT_NE(throughLink.err.find("is the stage file 'hb20_4fs.efc'"), std::string::npos) << throughLink.err;
    // Compared with the bundled original, in case the refusal came after the file had already been
    // opened for writing.
    EXPECT_EQ(Read("hb20_4fs.efc"), Contents(fs::path(QSPLOT_EXAMPLES_DIR) / "hb20_4fs.efc"));
}

// Draws each cascade twice, with and without the figures, and compares the picture and the data
// byte for byte.
TEST_F(BandsOptionTest, AskingForTheFiguresChangesNeitherThePictureNorTheData)
{
    for (const auto& drawing : {X16, QStringList{"-d", "-m", "4", "-f", "1", "hb12_8fs.efc", "hb64_2fs.efc"}}) {
        SCOPED_TRACE(drawing.join(" ").toStdString());
        ASSERT_EQ(Render(drawing + QStringList{"-o", "plain.png", "--data", "plain.txt"}).exitCode, 0);
        const auto withBands =
            Render(drawing + QStringList{"-o", "bands.png", "--data", "bands.txt", "--bands", "0.25", "-c", "0"});
        ASSERT_EQ(withBands.exitCode, 0) << withBands.err;
        // No JSON was asked for, so the table is on standard output, which proves that the second
        // run did produce figures.
        EXPECT_NE(withBands.out.find("pass band 0 to 0.250000 fs"), std::string::npos);
        const auto picture = Read("plain.png");
        // Two empty files would also be equal, so each comparison first makes sure there is
        // something to compare.
        ASSERT_FALSE(picture.empty());
        EXPECT_TRUE(picture == Read("bands.png"));
        const auto data = Read("plain.txt");
        ASSERT_FALSE(data.empty());
        EXPECT_TRUE(data == Read("bands.txt"));
    }
}

// The table holds the JSON's figures, rounded, in any locale; and "never" for an edge a flat
// cascade never reaches, which the JSON gives as null.
TEST_F(BandsOptionTest, TheTableShowsTheFiguresOfTheJsonInAnyLocale)
{
    const struct {
        QStringList drawing;
        // Text the table must hold right up to the end of a line: the newline is added in the
        // search, so anything extra after it fails.
        std::vector<std::string> lines;
    } cases[] = {
        {X16,
         {"                             level (dB)      at (fs)        grid (dB)      at (fs)",
          "pass band 0 to 0.200000 fs", "image and alias bands, worst level",
          "edges, where the level first falls below its 0.000000 dB at 0 fs"}},
        {{"-f", "1", "hb64_2fs.efc"},
         {"  largest                      0.000000     0.000000         0.000000     0.000000",
          "  0.800000 to 1.200000         0.000000     0.800000         0.000000     0.800000",
          "worst: around 1 fs             0.000000     0.800000         0.000000     0.800000",
          "  3 dB below                                   never                         never",
          "  6 dB below                                   never                         never"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drawing.join(" ").toStdString());
        const auto table = Render(c.drawing + QStringList{"--bands", "0.2"});
        ASSERT_EQ(table.exitCode, 0) << table.err;
        EXPECT_FALSE(fs::exists(folder_ / "qsPlot.bmp"));  // --bands alone writes no picture
        for (const auto& line : c.lines) EXPECT_NE(table.out.find(line + "\n"), std::string::npos) << line << "\n" << table.out;

        // The same drawing and edge again, so the two outputs can only differ in form.
        const auto json = Render(c.drawing + QStringList{"--bands", "0.2", "--bands-json", "-"});
        ASSERT_EQ(json.exitCode, 0) << json.err;
        const QJsonObject parsed = ParsedJson(json.out);
        // Rounds to six decimals as the table does. A value such as -0.0000001 would print as
        // -0.000000, which the table is expected to show without the sign.
        const auto fixed = [](long double value) {
            char text[64];
            std::snprintf(text, sizeof text, "%.6Lf", value);
            return std::string(std::strcmp(text, "-0.000000") == 0 ? "0.000000" : text);
        };
        // The worst band's line: its refined figure, then the grid's.
        const auto worstAt = table.out.find("\nworst: around " +
                                            std::to_string(parsed["worst_band"].toObject()["centre_fs"].toInt()) + " fs ");
        ASSERT_NE(worstAt, std::string::npos) << table.out;
        // Cuts out the one line: from past the newline that began the match to just before the
        // next one.
        std::istringstream worstLine(table.out.substr(worstAt + 1, table.out.find('\n', worstAt + 1) - worstAt - 1));
        std::vector<std::string> numbers;  // past "worst: around N fs", without the marks
        for (std::string word; worstLine >> word;) {
            // A word counts as a number only if it is made of digits, points and minus signs,
            // which drops "worst:", "around" and "fs".
            if (word.find_first_not_of("-.0123456789") == std::string::npos) numbers.push_back(word);
        }
        // The list of bands starts at 1 fs, so the band around N fs is entry N - 1.
        const auto band = static_cast<std::size_t>(parsed["worst_band"].toObject()["centre_fs"].toInt() - 1);
        // The refined pair comes from the worst band's own object, the last match in the text,
        // while the grid's pair comes from that band's entry in the list.
        const std::vector<std::string> expected = {
            fixed(ValuesOf(json.out, "worst_db").back()), fixed(ValuesOf(json.out, "worst_at_fs").back()),
            fixed(ValuesOf(json.out, "grid_worst_db")[band]), fixed(ValuesOf(json.out, "grid_worst_at_fs")[band])};
        // The first number on the line is the N of "around N fs", so it is skipped.
        EXPECT_EQ(std::vector(numbers.begin() + 1, numbers.end()), expected) << table.out;
        // The case with -f is the flat one, whose level never falls 3 dB; its edges must be null,
        // and those of the other case must not.
        const bool flat = c.drawing.contains("-f");
        for (const char* edge : {"minus3db_fs", "minus6db_fs"}) {
            EXPECT_EQ(parsed["edges"].toObject()[edge].isNull(), flat) << edge;
        }

        // Where the decimal separator is a comma, the stage files have commas; the figures do not.
        QStringList commaDrawing;
        // Only the stage files are swapped for their copies; options and their values pass through
        // unchanged.
        for (const auto& argument : c.drawing) commaDrawing << (argument.endsWith(".efc") ? CommaCopy(argument) : argument);
        for (const char* locale : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
            SCOPED_TRACE(locale);
            // The whole output must match the one made under C.UTF-8, although the stage files now
            // have other names, so the table may not mention them.
            EXPECT_EQ(Render(commaDrawing + QStringList{"--bands", "0.2"}, locale).out, table.out);
            // Here a decimal comma would do more than look different: JSON allows only a point in
            // a number.
            EXPECT_EQ(Render(commaDrawing + QStringList{"--bands", "0.2", "--bands-json", "-"}, locale).out, json.out);
        }
    }
}

}  // namespace
}  // namespace qsplot
