/*
 * Encodes chart rasters as bitmaps, saves them and reads the results back as raw bytes or through
 * QImage. The fixture makes a temporary folder the working directory, and its save helper passes a
 * folder but no stage file. The tests compare header fields and pixels, save over earlier files
 * and through a link, and match the messages of thrown errors.
 */
#include "chart/chart_export.h"

#include "core/platform_error.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace qsplot {
namespace {

namespace fs = std::filesystem;

// Reads a little-endian number by starting at its last byte and shifting the earlier ones in
// below. The width bytes 08 07 00 00 give 0, 0, 7 and then 7 * 256 + 8 = 1800. The size may be at
// most 4, and the caller must have checked that the bytes reach that far.
std::uint32_t Field(const std::vector<std::uint8_t>& bytes, std::size_t offset, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[offset + static_cast<std::size_t>(i)];
    return value;
}

// A file that cannot be opened yields an empty vector rather than an error, so a comparison with
// an encoded picture then fails.
std::vector<std::uint8_t> FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Runs each test in a folder of its own as the working directory.
class ChartExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old directory is remembered before the change, because TearDown must leave folder_
        // before that member is destroyed.
        previous_ = fs::current_path();
        fs::current_path(folder_.Path());
    }
    void TearDown() override { fs::current_path(previous_); }
    // A raster with a few distinct pixels, corners included.
    static void Decorate(ChartRaster& raster)
    {
        raster.SetPixel(0, 0, Red);
        raster.SetPixel(1799, 0, Blue);
        raster.SetPixel(0, 699, Lime);
        raster.SetPixel(1799, 699, Aqua);
        raster.SetPixel(900, 350, Rgb{12, 34, 56});
        raster.TextOut(40, 580, "■■■ x16 interpolation ■■■");
    }

    // The window's save with no stage file chosen.
    static void Save(const ChartPicture& picture, const std::string& workingFolder)
    {
        // Anything but nullopt is recorded as a test failure here, while a PlatformError passes
        // through to the caller, which the failure test relies on.
        EXPECT_EQ(SaveChartBitmap(picture, workingFolder, {}), std::nullopt);
    }

    fs::path previous_;
    testing::TempFolder folder_;
};

TEST_F(ChartExportTest, HeaderDescribesA24BitBottomUpBitmap)
{
    const ChartRaster raster;
    const auto bytes = EncodeBitmap(raster.Image());
    // 54 header bytes plus 1800 * 700 pixels of 3 bytes. A row takes 5400 bytes, already a
    // multiple of 4, so no padding is added. The assertion also guards the unchecked reads below.
    ASSERT_EQ(bytes.size(), 3780054u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    const struct {
        const char* field;
        std::size_t offset;
        int size;
        std::uint32_t value;
    } fields[] = {
        {"bfSize", 2, 4, 3780054},  {"bfReserved", 6, 4, 0},   {"bfOffBits", 10, 4, 54},
        {"biSize", 14, 4, 40},      {"biWidth", 18, 4, 1800},  {"biHeight", 22, 4, 700},
        {"biPlanes", 26, 2, 1},     {"biBitCount", 28, 2, 24}, {"biCompression", 30, 4, 0},
        {"biSizeImage", 34, 4, 3780000}, {"biXPelsPerMeter", 38, 4, 3780}, {"biYPelsPerMeter", 42, 4, 3780},
        {"biClrUsed", 46, 4, 0},    {"biClrImportant", 50, 4, 0},
    };
    for (const auto& f : fields) EXPECT_EQ(Field(bytes, f.offset, f.size), f.value) << f.field;
}

TEST_F(ChartExportTest, SavedPixelsReadBackUnchanged)
{
    ChartPicture picture;
    Decorate(picture.Raster());
    Save(picture, folder_.Path().string());
    ASSERT_EQ(fs::file_size(folder_ / "qsPlot.bmp"), 3780054u);
    const QImage read(QString::fromStdString((folder_ / "qsPlot.bmp").string()));
    ASSERT_FALSE(read.isNull());
    ASSERT_EQ(read.size(), picture.Existing()->Image().size());
    const auto& written = picture.Existing()->Image();
    // Differences are counted so that a bad picture gives one failure instead of up to 1,260,000.
    int differing = 0;
    for (int y = 0; y < 700; ++y) {
        for (int x = 0; x < 1800; ++x) differing += read.pixel(x, y) != written.pixel(x, y);
    }
    EXPECT_EQ(differing, 0);
    // Bottom row first, blue-green-red: the lime pixel at (0, 699) opens the pixel data.
    const auto bytes = FileBytes(folder_ / "qsPlot.bmp");
    EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin() + 54, bytes.begin() + 57)), (std::vector<std::uint8_t>{0, 255, 0}));
}

TEST_F(ChartExportTest, SavingAgainOverwritesTheFile)
{
    ChartPicture picture;
    // Asking for the raster creates it, so the first save writes a blank white picture that the
    // second must replace.
    picture.Raster();
    Save(picture, folder_.Path().string());
    Decorate(picture.Raster());
    Save(picture, folder_.Path().string());
    EXPECT_EQ(FileBytes(folder_ / "qsPlot.bmp"), EncodeBitmap(picture.Existing()->Image()));
    // A single directory entry shows that saving twice leaves no temporary or backup file beside
    // the picture.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.Path()), fs::directory_iterator{}), 1);
}

TEST_F(ChartExportTest, SavingWritesThroughALinkAndKeepsTheModeBits)
{
    ChartPicture picture;
    Decorate(picture.Raster());
    fs::create_directory(folder_ / "pictures");
    std::ofstream(folder_ / "pictures/mine.bmp") << "an earlier picture";
    fs::permissions(folder_ / "pictures/mine.bmp", fs::perms(0640));
    // The link's relative target is resolved from the folder that holds the link. Replacing the
    // link with a new file would break the first check below, and replacing its target with a
    // fresh file could lose the 0640 mode.
    fs::create_symlink("pictures/mine.bmp", folder_ / "qsPlot.bmp");
    Save(picture, folder_.Path().string());
    EXPECT_TRUE(fs::is_symlink(folder_ / "qsPlot.bmp"));
    EXPECT_EQ(FileBytes(folder_ / "pictures/mine.bmp"), EncodeBitmap(picture.Existing()->Image()));
    EXPECT_EQ(fs::status(folder_ / "pictures/mine.bmp").permissions(), fs::perms(0640));
}

TEST_F(ChartExportTest, NoRasterNoFile)
{
    // A new ChartPicture has no raster until one is asked for; saving it must neither throw nor
    // create a file.
    Save(ChartPicture{}, folder_.Path().string());
    EXPECT_FALSE(fs::exists(folder_ / "qsPlot.bmp"));
}

TEST_F(ChartExportTest, FailuresCarryTheirMessages)
{
    ChartPicture picture;
    picture.Raster();

    // A directory already holding the name makes opening the file fail with EISDIR, so the message
    // carries the path and the system's text.
    fs::create_directory(folder_ / "qsPlot.bmp");
    try {
        Save(picture, folder_.Path().string());
        ADD_FAILURE() << "saved over a folder";
    } catch (const PlatformError& error) {
        EXPECT_EQ(error.message(), "ファイル \"" + (folder_ / "qsPlot.bmp").string() + "\". " +
                                       std::system_category().message(EISDIR) + " を作成できません");
    }
    fs::remove(folder_ / "qsPlot.bmp");

    // On Linux /dev/full opens normally but refuses writes for lack of space. This reaches the
    // write error, whose message names no path.
    fs::create_symlink("/dev/full", folder_ / "qsPlot.bmp");
    try {
        Save(picture, folder_.Path().string());
        ADD_FAILURE() << "a full disk took the picture";
    } catch (const PlatformError& error) {
        EXPECT_EQ(error.message(), "ストリームへの書き込みエラー");
    }

    // The working folder deleted under the window: the error still names it.
    const testing::TempFolder gone;
    fs::current_path(gone.Path());
    // The removal works because the folder is still empty. The process then stands in a deleted
    // directory until TearDown returns to previous_.
    fs::remove(gone.Path());
    try {
        Save(picture, gone.Path().string());
        ADD_FAILURE() << "saved into a folder that is gone";
    } catch (const PlatformError& error) {
        EXPECT_EQ(error.message(), "ファイル \"" + (gone / "qsPlot.bmp").string() + "\". " +
                                       std::system_category().message(ENOENT) + " を作成できません");
    }
}

}  // namespace
}  // namespace qsplot
