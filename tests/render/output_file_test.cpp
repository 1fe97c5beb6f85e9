#include "output/output_file.h"

#include "core/platform_error.h"
#include "output/checked_write.h"
#include "render/picture_output.h"
#include "support/file_contents.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace qsplot {
namespace {

using testing::Contents;
using testing::TempFolder;

namespace fs = std::filesystem;

std::string AsText(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

mode_t ModeOf(const fs::path& path)
{
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status.st_mode;
}

class OutputFileTest : public ::testing::Test {
protected:
    OutputFileTest()
    {
        raster_.FillRect(10, 10, 30, 30);
        raster_.SetPixel(5, 5, Red);
    }

    void Save(const std::string& path, PictureFormat format = PictureFormat::Bitmap)
    {
        SaveRenderedPicture(raster_, {path, format});
    }
    std::string Bitmap() const { return AsText(EncodeBitmap(raster_.Image())); }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_.Path())) names.push_back(entry.path().filename());
        std::ranges::sort(names);
        return names;
    }

    TempFolder folder_;
    ChartRaster raster_;
};

TEST(PictureFormatOf, FollowsTheExtensionInAnyCase)
{
    EXPECT_EQ(PictureFormatOf("a.bmp"), PictureFormat::Bitmap);
    EXPECT_EQ(PictureFormatOf("dir.png/A.BMP"), PictureFormat::Bitmap);
    EXPECT_EQ(PictureFormatOf("chart.PNG"), PictureFormat::Png);
    EXPECT_EQ(PictureFormatOf("x.tar.Png"), PictureFormat::Png);
    EXPECT_EQ(PictureFormatOf("-"), PictureFormat::Bitmap);
    EXPECT_EQ(PictureFormatOf("/dev/null"), PictureFormat::Bitmap);
    EXPECT_EQ(PictureFormatOf(".hidden"), PictureFormat::Bitmap);
    EXPECT_EQ(PictureFormatOf("a.jpg"), std::nullopt);
    EXPECT_EQ(PictureFormatOf("a.bmp.gif"), std::nullopt);
    EXPECT_TRUE(HasStageFileExtension("x/a.EfC"));
    EXPECT_FALSE(HasStageFileExtension("a.efc/x.bmp"));
}

TEST_F(OutputFileTest, AReplacedFileKeepsItsPermissionsAndNothingElseIsLeft)
{
    const auto path = folder_ / "chart.bmp";
    Save(path);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(ModeOf(path) & 0777, 0666 & ~mask);

    fs::permissions(path, fs::perms(0640));
    std::ofstream(path) << "an earlier picture";
    Save(path);
    EXPECT_EQ(Contents(path), Bitmap());
    EXPECT_EQ(ModeOf(path) & 0777, 0640u);
    EXPECT_EQ(Names(), std::vector<std::string>{"chart.bmp"});

    Save(folder_ / "chart.png", PictureFormat::Png);
    EXPECT_EQ(Contents(folder_ / "chart.png"), AsText(EncodePicture(raster_.Image(), PictureFormat::Png)));
    EXPECT_EQ(Contents(folder_ / "chart.png").substr(1, 3), "PNG");
}

TEST_F(OutputFileTest, SymbolicLinksAreWrittenThrough)
{
    std::ofstream(folder_ / "target.bmp") << "old";
    fs::create_symlink("target.bmp", folder_ / "link.bmp");
    fs::create_directory(folder_ / "sub");
    fs::create_symlink("../link.bmp", folder_ / "sub/chain.bmp");  // a link to a link
    fs::create_symlink("new.bmp", folder_ / "dangling.bmp");

    Save(folder_ / "sub/chain.bmp");
    EXPECT_TRUE(fs::is_symlink(folder_ / "link.bmp"));
    EXPECT_TRUE(fs::is_symlink(folder_ / "sub/chain.bmp"));
    EXPECT_EQ(Contents(folder_ / "target.bmp"), Bitmap());

    Save(folder_ / "dangling.bmp");
    EXPECT_TRUE(fs::is_symlink(folder_ / "dangling.bmp"));
    EXPECT_EQ(Contents(folder_ / "new.bmp"), Bitmap());
    EXPECT_EQ(Names(), (std::vector<std::string>{"dangling.bmp", "link.bmp", "new.bmp", "sub", "target.bmp"}));
}

TEST_F(OutputFileTest, DevicesAndFifosAreWrittenWhereTheyAre)
{
    const auto fifo = folder_ / "pipe.bmp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = Contents(fifo); });
    Save(fifo);
    reader.join();
    EXPECT_EQ(received, Bitmap());
    EXPECT_TRUE(fs::is_fifo(fifo));

    Save("/dev/null");
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(Names(), std::vector<std::string>{"pipe.bmp"});
}

TEST_F(OutputFileTest, AFullDiskIsTheStreamErrorAndTheOldPictureStays)
{
    fs::create_symlink("/dev/full", folder_ / "full.png");
    for (const auto format : {PictureFormat::Bitmap, PictureFormat::Png}) {
        try {
            Save(folder_ / "full.png", format);
            ADD_FAILURE() << "a full device took the picture";
        } catch (const PlatformError& error) {
            EXPECT_EQ(error.message(), StreamWriteError);
        }
    }

    // A file system that fills up, where one can be mounted.
    const auto small = folder_ / "small";
    fs::create_directory(small);
    const std::string mount = "mount -t tmpfs -o size=8k tmpfs '" + small.string() + "' 2>/dev/null";
    if (std::system(mount.c_str()) != 0) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    for (const auto& [name, format] : {std::pair{"old.bmp", PictureFormat::Bitmap}, {"old.png", PictureFormat::Png}}) {
        SCOPED_TRACE(name);
        std::ofstream(small / name) << "an earlier picture";
        try {
            Save(small / name, format);
            ADD_FAILURE() << "a full disk took the picture";
        } catch (const PlatformError& error) {
            EXPECT_EQ(error.message(), StreamWriteError);
        }
        EXPECT_EQ(Contents(small / name), "an earlier picture");
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(small)) left.push_back(entry.path().filename());
    std::ranges::sort(left);
    EXPECT_EQ(left, (std::vector<std::string>{"old.bmp", "old.png"}));
    std::system(("umount '" + small.string() + "'").c_str());
}

TEST_F(OutputFileTest, NamesUpToTheLongestTheSystemTakesAndAnyBytesWork)
{
    const std::string longest = std::string(NAME_MAX - 4, 'n') + ".bmp";
    const std::string bytes = "\xFF\xFE caf\xE9.bmp";
    Save(folder_ / longest);
    Save(folder_ / bytes);
    EXPECT_EQ(Contents(folder_ / longest), Bitmap());
    EXPECT_EQ(Contents(folder_ / bytes), Bitmap());
    EXPECT_EQ(Names(), (std::vector<std::string>{longest, bytes}));
}

TEST_F(OutputFileTest, WhatCannotBeCreatedNamesTheFileAndItsReason)
{
    const struct {
        std::string path;
        int error;
    } cases[] = {
        {(folder_ / "nowhere/out.bmp").string(), ENOENT},
        {"/dev/full/out.bmp", ENOTDIR},
        {folder_.Path().string(), EISDIR},
    };
    for (const auto& c : cases) {
        try {
            Save(c.path);
            ADD_FAILURE() << c.path;
        } catch (const PlatformError& error) {
            EXPECT_EQ(error.message(), FileCreationError(c.path, c.error));
        }
    }
    EXPECT_TRUE(Names().empty());
}

TEST_F(OutputFileTest, TheStageFileAnOutputWouldReplaceIsFoundThroughLinks)
{
    const std::string stage = (folder_ / "hb.efc").string();
    std::ofstream(stage) << "efc";
    fs::create_symlink("hb.efc", folder_ / "chart.bmp");
    fs::create_hard_link(stage, folder_ / "hard.bmp");
    const std::array<std::string, 2> stages = {(folder_ / "other.efc").string(), stage};
    EXPECT_EQ(StageFileAt((folder_ / "chart.bmp").string(), stages), stage);
    EXPECT_EQ(StageFileAt((folder_ / "hard.bmp").string(), stages), stage);
    EXPECT_EQ(StageFileAt((folder_ / "new.bmp").string(), stages), std::nullopt);
}

}  // namespace
}  // namespace qsplot
