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
#include <array>
#include <functional>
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
        EXPECT_EQ(WriteOutputFile(EncodePicture(raster_.Image(), format), path, {}), std::nullopt);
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
    const std::string mount = "mount -t tmpfs -o size=12k tmpfs '" + small.string() + "' 2>/dev/null";
    if (std::system(mount.c_str()) != 0) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    std::ofstream(small / "linked.bmp") << "an earlier picture";
    fs::create_hard_link(small / "linked.bmp", small / "other-name.bmp");  // written in place
    for (const auto& [name, format] : {std::pair{"old.bmp", PictureFormat::Bitmap}, {"old.png", PictureFormat::Png},
                                       {"linked.bmp", PictureFormat::Bitmap}}) {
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
    EXPECT_EQ(left, (std::vector<std::string>{"linked.bmp", "old.bmp", "old.png", "other-name.bmp"}));
    EXPECT_EQ(Contents(small / "other-name.bmp"), "an earlier picture");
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
    fs::create_symlink("b.bmp", folder_ / "a.bmp");
    fs::create_symlink("a.bmp", folder_ / "b.bmp");
    const struct {
        std::string path;
        int error;
    } cases[] = {
        {(folder_ / "nowhere/out.bmp").string(), ENOENT},
        {"/dev/full/out.bmp", ENOTDIR},
        {folder_.Path().string(), EISDIR},
        {(folder_ / "a.bmp").string(), ELOOP},
    };
    for (const auto& c : cases) {
        try {
            Save(c.path);
            ADD_FAILURE() << c.path;
        } catch (const PlatformError& error) {
            EXPECT_EQ(error.message(), FileCreationError(c.path, c.error));
        }
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.bmp", "b.bmp"}));
    EXPECT_TRUE(fs::is_symlink(folder_ / "a.bmp") && fs::is_symlink(folder_ / "b.bmp"));
}

TEST_F(OutputFileTest, TheStageFileAnOutputWouldReplaceIsFoundThroughLinks)
{
    const std::string stage = (folder_ / "hb.efc").string();
    std::ofstream(stage) << "efc";
    fs::create_symlink("hb.efc", folder_ / "chart.bmp");
    fs::create_hard_link(stage, folder_ / "hard.bmp");
    const std::array<std::string, 2> stages = {(folder_ / "other.efc").string(), stage};
    const ProtectedFiles never(stages);
    EXPECT_EQ(ProtectedFileAt((folder_ / "chart.bmp").string(), never), stage);
    EXPECT_EQ(ProtectedFileAt((folder_ / "hard.bmp").string(), never), stage);
    EXPECT_EQ(ProtectedFileAt((folder_ / "new.bmp").string(), never), std::nullopt);
}

struct stat StatusOf(const fs::path& path)
{
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status;
}

// The file system changed under the writer once the content is ready: whatever the output's
// name then leads to is checked by what it is, and a stage file is never written.
TEST_F(OutputFileTest, AStageFileSwappedInJustBeforeTheWriteIsRefused)
{
    const std::string stageText = "order:2\nthe stage file\n";
    fs::create_directory(folder_ / "stages");
    const std::string stage = folder_.Write("stages/hb.efc", stageText);
    const std::string stageAsBitmap = folder_.Write("stages/out.bmp", stageText);
    const ProtectedFiles never(std::array{stage, stageAsBitmap});
    const struct {
        const char* name;
        std::string output;
        std::function<void()> swap;
        bool refused = true;
    } cases[] = {
        {"the output becomes a link to a stage file", "out.bmp",
         [&] {
             fs::remove(folder_ / "out.bmp");
             fs::create_symlink("stages/hb.efc", folder_ / "out.bmp");
         }},
        {"a link of the output is turned to a stage file", "link.bmp",
         [&] {
             fs::remove(folder_ / "link.bmp");
             fs::create_symlink(stage, folder_ / "link.bmp");
         }},
        {"the output becomes a hard link of a stage file", "out.bmp",
         [&] {
             fs::remove(folder_ / "out.bmp");
             fs::create_hard_link(stage, folder_ / "out.bmp");
         }},
        {"the output's folder becomes a link to the stages' folder", "sub/out.bmp",
         [&] {
             fs::rename(folder_ / "sub", folder_ / "sub.old");
             fs::create_symlink("stages", folder_ / "sub");
         }},
        // The file is held open: it gets the picture under the name it keeps.
        {"a file written in place becomes a link to a stage file", "shared.bmp",
         [&] {
             fs::remove(folder_ / "shared.bmp");
             fs::create_symlink("stages/hb.efc", folder_ / "shared.bmp");
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* old : {"out.bmp", "link.bmp", "shared.bmp", "sub", "sub.old", "other.bmp", "target.bmp"}) {
            fs::remove_all(folder_ / old);
        }
        std::ofstream(folder_ / "out.bmp") << "an earlier picture";
        std::ofstream(folder_ / "target.bmp") << "an earlier picture";
        fs::create_symlink("target.bmp", folder_ / "link.bmp");
        std::ofstream(folder_ / "shared.bmp") << "an earlier picture";
        fs::create_hard_link(folder_ / "shared.bmp", folder_ / "other.bmp");
        fs::create_directory(folder_ / "sub");
        std::ofstream(folder_ / "sub/out.bmp") << "an earlier picture";

        WriteOptions options;
        options.beforeLastCheck = c.swap;
        const auto refused = WriteOutputFile(EncodeBitmap(raster_.Image()), (folder_ / c.output).string(), never, options);
        if (c.refused) {
            EXPECT_TRUE(refused == stage || refused == stageAsBitmap) << refused.value_or("written");
        } else {
            EXPECT_EQ(refused, std::nullopt);
            EXPECT_EQ(Contents(folder_ / "other.bmp"), Bitmap());
        }
        EXPECT_EQ(Contents(stage), stageText);
        EXPECT_EQ(Contents(stageAsBitmap), stageText);
        for (const auto& name : Names()) EXPECT_FALSE(name.starts_with(".qsplot-")) << name;
        EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "stages"), fs::directory_iterator()), 2);
    }
}

// A file whose replacement would be another file to its other names or to its owner is written
// where it is; a file of the user's own with one name is replaced, keeping its group.
TEST_F(OutputFileTest, AFileThatMustStayTheSameFileIsWrittenInPlace)
{
    if (::geteuid() != 0) GTEST_SKIP() << "giving files to other users needs root";
    constexpr uid_t Nobody = 65534;
    const auto path = [this](const char* name) { return folder_ / name; };
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool inPlace;
    } cases[] = {
        {"another hard link", [&](const fs::path& file) { fs::create_hard_link(file, path("second-name")); }, true},
        {"another owner", [](const fs::path& file) { ASSERT_EQ(::chown(file.c_str(), Nobody, Nobody), 0); }, true},
        {"a sticky folder", [](const fs::path& file) { fs::permissions(file.parent_path(), fs::perms(01777)); }, true},
        {"the user's own, in another group", [](const fs::path& file) { ASSERT_EQ(::chown(file.c_str(), 0, Nobody), 0); }, false},
        {"the user's own", [](const fs::path&) {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(path("in"));
        fs::remove(path("second-name"));
        fs::create_directory(path("in"));
        const auto file = path("in") / "chart.bmp";
        std::ofstream(file) << "an earlier picture";
        fs::permissions(file, fs::perms(0646));
        c.make(file);
        const struct stat before = StatusOf(file);

        Save(file);
        const struct stat after = StatusOf(file);
        EXPECT_EQ(Contents(file), Bitmap());
        EXPECT_EQ(after.st_ino == before.st_ino, c.inPlace);
        EXPECT_EQ(after.st_nlink, before.st_nlink);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_mode & 07777, 0646u);
        if (fs::exists(path("second-name"))) {
            EXPECT_EQ(Contents(path("second-name")), Bitmap());
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(path("in")), fs::directory_iterator()), 1);
    }
}

TEST(LandInOneFile, OutputsAreOneFileThroughLinksAndWhileNew)
{
    const TempFolder folder;
    std::ofstream(folder / "a.png") << "a";
    std::ofstream(folder / "b.png") << "b";
    fs::create_symlink("a.png", folder / "link-a.png");
    fs::create_hard_link(folder / "a.png", folder / "hard-a.png");
    fs::create_symlink("new.png", folder / "to-new.png");
    fs::create_directory(folder / "sub");
    const auto at = [&](const char* name) { return (folder / name).string(); };
    const struct {
        std::string a;
        std::string b;
        bool one;
    } cases[] = {
        {at("a.png"), at("a.png"), true},
        {at("a.png"), at("link-a.png"), true},
        {at("hard-a.png"), at("link-a.png"), true},
        {at("sub/../a.png"), at("a.png"), true},
        {at("new.png"), at("to-new.png"), true},
        {at("new.png"), at("sub/../new.png"), true},
        {at("a.png"), at("b.png"), false},
        {at("new.png"), at("other-new.png"), false},
        {at("new.png"), at("sub/new.png"), false},
        {at("nowhere/x.png"), at("nowhere/x.png"), false},  // no place: the writer reports it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b);
        EXPECT_EQ(LandInOneFile(c.a, c.b), c.one);
        EXPECT_EQ(LandInOneFile(c.b, c.a), c.one);
    }
}

}  // namespace
}  // namespace qsplot
