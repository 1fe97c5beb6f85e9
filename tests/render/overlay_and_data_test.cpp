// qsplot-render drawing over an earlier picture (--onto) and writing the numbers behind the
// curve (--data): what the window would draw, and the values of the same evaluation.

#include "chart/chart_export.h"
#include "chart/chart_layout.h"
#include "chart/response_trace.h"
#include "core/efc_header.h"
#include "drawing/draw_command.h"
#include "drawing/efc_reader.h"
#include "drawing/stage_file.h"
#include "support/file_contents.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>

#include <zlib.h>

#include <cmath>
#include <clocale>
#include <cstring>
#include <locale.h>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qsplot {
namespace {

using testing::Contents;
using testing::TempFolder;

namespace fs = std::filesystem;

const char* const X4Files[] = {"hb64_2fs.efc", "hb20_4fs.efc"};

struct Outcome {
    int exitCode;
    std::string err;
};

class OverlayAndDataTest : public ::testing::Test {
protected:
    OverlayAndDataTest()
    {
        for (const char* name : {"hb64_2fs.efc", "hb20_4fs.efc", "hb12_8fs.efc"}) {
            fs::copy_file(fs::path(QSPLOT_EXAMPLES_DIR) / name, folder_ / name);
        }
    }

    Outcome Render(const QStringList& arguments, const QString& locale = "C.UTF-8")
    {
        QProcess process;
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LC_ALL", locale);
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(QString::fromStdString(folder_.Path().string()));
        process.start(QSPLOT_RENDER, arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitCode(), process.readAllStandardError().toStdString()};
    }

    // A drawing as the window makes it, in this folder, onto `picture`.
    DrawOutcome DrawInWindow(ChartPicture& picture, DrawRequest request, std::vector<SampleLevel>* levels = nullptr)
    {
        const auto previous = fs::current_path();
        fs::current_path(folder_.Path());
        const DrawSettings settings{'.', 2, levels};
        NoMessages messages;
        const auto outcome = RunDrawCommand(request, picture, messages, settings);
        fs::current_path(previous);
        return outcome;
    }

    static DrawRequest Request(RateMultiple multiple, std::vector<std::string> paths, std::int32_t colour, bool clear)
    {
        DrawRequest request;
        request.multiple = multiple;
        std::ranges::copy(paths, request.stagePaths.begin());
        request.colourIndex = colour;
        request.clearBeforeDraw = clear;
        return request;
    }

    struct NoMessages final : MessageDisplay {
        void Show(std::string_view message) override { ADD_FAILURE() << message; }
    };

    TempFolder folder_;
};

TEST_F(OverlayAndDataTest, AnOverlayIsWhatTheWindowDrawsWithoutClearing)
{
    ASSERT_EQ(Render({"-m", "4", "-c", "red", "-o", "first.png", X4Files[0], X4Files[1]}).exitCode, 0);
    // The second design onto the first, written over the picture it was drawn onto.
    const auto second = Render({"-m", "8", "-c", "blue", "--onto", "first.png", "-o", "first.png", "hb64_2fs.efc",
                                "hb20_4fs.efc", "hb12_8fs.efc"});
    ASSERT_EQ(second.exitCode, 0) << second.err;

    ChartPicture window;
    ASSERT_EQ(DrawInWindow(window, Request(2, {X4Files[0], X4Files[1]}, 1, true)), DrawOutcome::Drawn);
    ASSERT_EQ(DrawInWindow(window, Request(1, {"hb64_2fs.efc", "hb20_4fs.efc", "hb12_8fs.efc"}, 2, false)), DrawOutcome::Drawn);
    const QImage overlay(QString::fromStdString((folder_ / "first.png").string()));
    EXPECT_TRUE(overlay.convertToFormat(QImage::Format_RGB32) == window.Existing()->Image());

    // A bitmap as qsplot writes it is taken as well, and gives the same bytes again.
    ASSERT_EQ(Render({"-m", "4", "-c", "red", "-o", "first.bmp", X4Files[0], X4Files[1]}).exitCode, 0);
    ASSERT_EQ(Render({"-m", "8", "-c", "blue", "--onto", "first.bmp", "-o", "both.bmp", "hb64_2fs.efc",
                      "hb20_4fs.efc", "hb12_8fs.efc"}).exitCode, 0);
    const auto bitmap = EncodeBitmap(window.Existing()->Image());
    EXPECT_TRUE(Contents(folder_ / "both.bmp") == std::string(bitmap.begin(), bitmap.end()));
}

std::uint32_t BigEndianAt(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

void PutBigEndian(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

void PutLittleEndian(std::string bytes, std::size_t at, std::uint32_t value, int size, std::string& out)
{
    for (int i = 0; i < size; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
    out = bytes;
}

// `png` with one byte of the chunk whose type starts at `type` changed, its check made right
// again: damage that only the content shows.
std::string WithChunkByte(std::string png, std::size_t type, std::size_t offset, char value)
{
    const std::uint32_t length = BigEndianAt(png, type - 4);
    png[type + 4 + offset] = value;
    const auto* start = reinterpret_cast<const Bytef*>(png.data() + type);
    PutBigEndian(png, type + 4 + length, static_cast<std::uint32_t>(crc32(0, start, length + 4)));
    return png;
}

// Every picture that is not a chart as qsplot writes it is refused with one line that says
// why, before anything is drawn or written; so is a file that cannot be read.
TEST_F(OverlayAndDataTest, PicturesThatAreNoChartAreRefusedAndNothingIsWritten)
{
    ASSERT_EQ(Render({"-o", "chart.png", X4Files[0]}).exitCode, 0);
    ASSERT_EQ(Render({"-o", "chart.bmp", X4Files[0]}).exitCode, 0);
    const std::string png = Contents(folder_ / "chart.png");
    const std::string bmp = Contents(folder_ / "chart.bmp");
    const auto save = [this](const QImage& image, const char* name) {
        ASSERT_TRUE(image.save(QString::fromStdString((folder_ / name).string())));
    };
    const auto write = [this](const char* name, const std::string& bytes) {
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
    };
    const auto bitmapWith = [&bmp](std::size_t at, std::uint32_t value, int size) {
        std::string patched;
        PutLittleEndian(bmp, at, value, size, patched);
        return patched;
    };
    save(QImage(640, 480, QImage::Format_RGB32), "small.png");
    ASSERT_TRUE(QImage(1800, 700, QImage::Format_RGB32).save(QString::fromStdString((folder_ / "chart.jpg").string()), "JPEG"));
    save(QImage(1800, 700, QImage::Format_RGBX64), "deep.png");
    save(QImage(1800, 700, QImage::Format_Grayscale8), "grey.png");
    save(QImage(1800, 700, QImage::Format_ARGB32), "alpha.png");
    QImage palette(1800, 700, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(255, 255, 255)});
    palette.fill(0);
    save(palette, "palette.png");
    write("text.png", "not a picture");
    write("empty.bmp", "");
    write("cut.bmp", bmp.substr(0, 2000000));
    write("long.bmp", bmp + "x");
    write("deep.bmp", bitmapWith(28, 32, 2));
    write("rle.bmp", bitmapWith(30, 1, 4));
    write("top-down.bmp", bitmapWith(22, static_cast<std::uint32_t>(-700), 4));
    write("v5.bmp", bitmapWith(14, 124, 4));
    write("promise.bmp", bitmapWith(2, 1000, 4));
    const std::size_t header = png.find("IHDR"), data = png.find("IDAT");
    write("cut.png", png.substr(0, png.size() / 2));
    write("crc.png", png.substr(0, data + 10) + static_cast<char>(png[data + 10] ^ 0x40) + png.substr(data + 11));
    write("inflate.png", WithChunkByte(png, data, 2, '\xFF'));
    write("interlaced.png", WithChunkByte(png, header, 12, 1));
    write("after.png", png + "x");
    {
        std::ofstream huge(folder_ / "huge.png", std::ios::binary);
        huge << png.substr(0, 8);
        huge.seekp(17 << 20);  // sparse
        huge << 'x';
    }
    fs::create_directory(folder_ / "folder.png");
    const struct {
        const char* onto;
        std::string says;
        int exitCode = 1;
    } cases[] = {
        {"small.png", "is 640 x 480, not 1800 x 700"},
        {"chart.jpg", "is neither a BMP nor a PNG picture"},
        {"text.png", "is neither a BMP nor a PNG picture"},
        {"empty.bmp", "is neither a BMP nor a PNG picture"},
        {"deep.png", "is a 16-bit RGB PNG; qsplot writes 8-bit RGB"},
        {"grey.png", "is an 8-bit grey PNG; qsplot writes 8-bit RGB"},
        {"alpha.png", "is an 8-bit RGBA PNG; qsplot writes 8-bit RGB"},
        {"palette.png", "is an 8-bit palette PNG; qsplot writes 8-bit RGB"},
        {"interlaced.png", "is an interlaced PNG; qsplot writes none"},
        {"cut.png", "is cut short: it ends inside a chunk"},
        {"crc.png", "is damaged: its chunk 'IDAT' fails its check"},
        {"inflate.png", "is damaged: its image data"},
        {"after.png", "holds 1 bytes after its end"},
        {"huge.png", "is larger than any chart qsplot writes"},
        {"cut.bmp", "is cut short: 2000000 of the 3780054 bytes its header promises"},
        {"long.bmp", "holds 3780055 bytes, more than the 3780054 its header promises"},
        {"deep.bmp", "is a 32-bit BMP; qsplot writes 24 bits per pixel"},
        {"rle.bmp", "is a compressed BMP; qsplot writes none"},
        {"top-down.bmp", "is a BMP with the top row first; qsplot writes the bottom row first"},
        {"v5.bmp", "is a BMP with a 124-byte info header; qsplot writes 40 bytes"},
        {"promise.bmp", "is damaged: its header promises 1000 bytes, too few for its pixels"},
        {"missing.png", "cannot be read: No such file or directory", 2},
        {"folder.png", "cannot be read: Is a directory", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.onto);
        const auto run = Render({"--onto", c.onto, "-o", "out.bmp", "--data", "out.txt", X4Files[0], X4Files[1]});
        EXPECT_EQ(run.exitCode, c.exitCode);
        const std::string line = "qsplot-render: the picture '" + std::string(c.onto) + "' " + c.says;
        EXPECT_TRUE(run.err.starts_with(line) && run.err.find('\n') == run.err.size() - 1) << run.err;
        EXPECT_FALSE(fs::exists(folder_ / "out.bmp"));
        EXPECT_FALSE(fs::exists(folder_ / "out.txt"));
    }

    // A drawing that fails writes no data either; data and picture cannot share stdout.
    EXPECT_EQ(Render({"--data", "out.txt", "missing.efc"}).exitCode, 2);
    EXPECT_FALSE(fs::exists(folder_ / "out.txt"));
    EXPECT_EQ(Render({"-o", "-", "--data", "-", X4Files[0]}).exitCode, 64);
    EXPECT_EQ(Render({"--data", "hb64_2fs.efc", X4Files[0]}).exitCode, 64);
}

// The data of a drawing: the trace's own vertices, and levels that read back to the very values
// the evaluation gave.
TEST_F(OverlayAndDataTest, TheDataAreTheNumbersOfTheTrace)
{
    const auto run = Render({"-m", "4", "--data", "response.txt", X4Files[0], X4Files[1]});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(fs::exists(folder_ / "qsPlot.bmp"));  // --data alone writes no picture
    ASSERT_EQ(Render({"-m", "4", "-o", "response.bmp", X4Files[0], X4Files[1]}).exitCode, 0);

    std::vector<SampleLevel> levels;
    ChartPicture evaluated;
    ASSERT_EQ(DrawInWindow(evaluated, Request(2, {X4Files[0], X4Files[1]}, 0, true), &levels), DrawOutcome::Drawn);
    ASSERT_EQ(levels.size(), 16001u);

    std::istringstream data(Contents(folder_ / "response.txt"));
    std::string line;
    std::getline(data, line);
    EXPECT_EQ(line, "k\tfrequency_fs\tlevel_dB\trow\tcolumn\tfloor");
    std::vector<TracePoint> vertices;
    int floored = 0;
    for (std::size_t k = 0; std::getline(data, line); ++k) {
        ASSERT_LT(k, levels.size());
        std::istringstream fields(line);
        std::string sample, frequency, level;
        int row = 0, column = 0, floor = 0;
        fields >> sample >> frequency >> level >> row >> column >> floor;
        ASSERT_EQ(sample, std::to_string(k));
        const long double readFrequency = std::strtold(frequency.c_str(), nullptr);
        const long double readLevel = std::strtold(level.c_str(), nullptr);
        const long double expectedFrequency = static_cast<long double>(k) / 4000.0L;
        if (std::memcmp(&readLevel, &levels[k].levelDb, 10) != 0 || std::memcmp(&readFrequency, &expectedFrequency, 10) != 0) {
            ADD_FAILURE() << "sample " << k << " does not read back: " << line;
            break;
        }
        EXPECT_EQ(row, levels[k].row);
        EXPECT_EQ(floor, levels[k].floored ? 1 : 0);
        floored += floor;
        vertices.push_back({column, row});
    }
    ASSERT_EQ(vertices.size(), levels.size());
    EXPECT_GT(floored, 0);  // the stop band of these filters reaches the floor

    // Each level is 20 log10 of the floored magnitude of the cascade at its sample.
    std::vector<StageFile> files;
    std::vector<LineReader> readers;
    for (const char* name : X4Files) files.emplace_back((folder_ / name).string());
    for (auto& file : files) readers.emplace_back(file);
    const bool flat[] = {false, false};
    const auto filters = std::get<std::vector<StageFilter>>(ReadStageFilters(readers, flat, '.'));
    for (const std::int32_t k : {0, 1, 999, 4000, 12345, 16000}) {
        const long double amplitudes[] = {StageAmplitude(filters[0], ClockDivisor(ProfileOf(2), 0, 1), k),
                                          StageAmplitude(filters[1], ClockDivisor(ProfileOf(2), 0, 2), k)};
        const long double level = 20.0L * std::log10(CascadeMagnitude(amplitudes));
        EXPECT_EQ(std::memcmp(&level, &levels[static_cast<std::size_t>(k)].levelDb, 10), 0) << "sample " << k;
    }

    // The chart drawn through the data's vertices is the picture of the same drawing.
    struct Vertices final : TracePoints {
        const std::vector<TracePoint>& points;
        explicit Vertices(const std::vector<TracePoint>& p) : points(p) {}
        std::int32_t LastSampleIndex() const override { return static_cast<std::int32_t>(points.size()) - 1; }
        TracePoint StartPoint() const override { return points.front(); }
        TracePoint PointAt(std::int32_t k) const override { return points[static_cast<std::size_t>(k)]; }
    } fromData(vertices);
    ChartPicture redrawn;
    ClearChartRaster(redrawn);
    const std::string paths[] = {X4Files[0], X4Files[1]};
    DrawChartLayout(redrawn.Raster(), ProfileOf(2), 0, paths);
    DrawResponseTrace(redrawn.Raster(), 0, fromData);
    const QImage picture(QString::fromStdString((folder_ / "response.bmp").string()));
    EXPECT_TRUE(picture.convertToFormat(QImage::Format_RGB32) == redrawn.Existing()->Image());
}

// A data file is a format: the same bytes, with a decimal point, whatever the user's locale.
TEST_F(OverlayAndDataTest, TheDataAreTheSameInEveryLocale)
{
    // Integer coefficients read alike in every locale.
    std::ofstream(folder_ / "integers.efc") << EfcHeaderText({"lowpass", "2", "zero", "-", "2", "", "--"}) << "2\n1\n";
    ASSERT_EQ(Render({"--data", "c.txt", "integers.efc"}, "C").exitCode, 0);
    const std::string inC = Contents(folder_ / "c.txt");
    EXPECT_NE(inC.find("\t2.49999999999999999990e-04\t"), std::string::npos);
    for (const char* locale : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
        SCOPED_TRACE(locale);
        const locale_t installed = ::newlocale(LC_ALL_MASK, locale, nullptr);
        ASSERT_NE(installed, nullptr) << "the locale is not installed (scripts/install-deps makes it)";
        ::freelocale(installed);
        const auto run = Render({"--data", "local.txt", "integers.efc"}, locale);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(Contents(folder_ / "local.txt") == inC);
    }
}

}  // namespace
}  // namespace qsplot
