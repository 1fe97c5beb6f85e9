// Where qsplot-efc writes: the output whole or not at all, standard output, and never the input.

#include "efc_files.h"
#include "output/checked_write.h"
#include "support/file_contents.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

namespace qsplot {
namespace {

using namespace testing;
namespace fs = std::filesystem;

// A valid filter of order 2, whose half list is 0.5 and 0.25.
const std::string Taps = "0.25\n0.5\n0.25\n";
// Deliberately no efc file: finding this text afterwards shows that the target kept its content.
const std::string Earlier = "an earlier filter\n";

// Lists the folder's entries by name. They are sorted because a directory iterator gives them in
// no particular order, and the callers compare the whole list.
std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::ranges::sort(names);
    return names;
}

// Starts each test with one good input and one existing target in a fresh folder.
class OutputTarget : public ::testing::Test {
protected:
    OutputTarget()
    {
        folder_.Write("taps.txt", Taps);
        folder_.Write("old.efc", Earlier);
    }

    // Checks both contents and then the complete list of names, so a partial output or a temporary
    // file left behind fails the test as well.
    void ExpectNothingTouched()
    {
        EXPECT_EQ(Contents(folder_ / "old.efc"), Earlier);
        EXPECT_EQ(Contents(folder_ / "taps.txt"), Taps);
        EXPECT_EQ(Names(folder_.Path()), (std::vector<std::string>{"old.efc", "taps.txt"}));
    }

    TempFolder folder_;
    // Kept apart from folder_, whose exact listing is checked: anything extra in there would count
    // as a leftover.
    TempFolder programFolder_;
};

// The same file is reached by its own name, a symbolic link, a hard link, and two spellings of its
// path. Comparing names would catch only the first, so the tool has to recognise the file itself.
TEST_F(OutputTarget, TheInputIsNeverWrittenOver)
{
    // The input already ends in .efc, so in the first case, without -o, the default output is the
    // input.
    folder_.Write("half.efc", "0.5\n0.25\n");
    fs::create_symlink("half.efc", folder_ / "link.efc");
    fs::create_hard_link(folder_ / "half.efc", folder_ / "hard.efc");
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--half", "half.efc"}, "the output 'half.efc' is the input file 'half.efc'"},
        {{"--half", "half.efc", "-o", "link.efc"}, "the output 'link.efc' is the input file 'half.efc'"},
        {{"--half", "link.efc", "-o", "hard.efc"}, "the output 'hard.efc' is the input file 'link.efc'"},
        {{"--half", "./half.efc", "-o", folder_.Path().string() + "/half.efc"},
         "the output '" + folder_.Path().string() + "/half.efc' is the input file './half.efc'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const auto run = RunEfc(folder_.Path(), c.arguments);
        // The status for a usage error, unlike the 2 expected below when the system refuses the
        // write.
        EXPECT_EQ(run.exitCode, 64);
        EXPECT_EQ(run.err, "qsplot-efc: " + c.message + ", which is never written over (see qsplot-efc --help)\n");
        EXPECT_EQ(Contents(folder_ / "half.efc"), "0.5\n0.25\n");
    }
    // Replacing the output by a rename would have turned the link into a plain file without
    // changing half.efc.
    EXPECT_TRUE(fs::is_symlink(folder_ / "link.efc"));
}

TEST_F(OutputTarget, StandardOutputGetsTheFileAndNothingElseIsWritten)
{
    const auto run = RunEfc(folder_.Path(), {"taps.txt", "-o", "-"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(run.out.starts_with("filter from taps.txt\norder: 2\n")) << run.out;
    EXPECT_TRUE(run.out.ends_with("--------\n5.00000000000000000000e-01\n2.50000000000000000000e-01\n")) << run.out;
    ExpectNothingTouched();
}

TEST_F(OutputTarget, AReplacedFileIsWholeAndKeepsItsPermissions)
{
    // Under the common umask 022 a new file would get 0644, so 0640 afterwards shows that the old
    // permissions were carried over.
    fs::permissions(folder_ / "old.efc", fs::perms(0640));
    const auto run = RunEfc(folder_.Path(), {"taps.txt", "-o", "old.efc"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // A second run to standard output supplies the expected text; it leaves old.efc alone.
    const auto expected = RunEfc(folder_.Path(), {"taps.txt", "-o", "-"}).out;
    EXPECT_EQ(Contents(folder_ / "old.efc"), expected);
    EXPECT_EQ(fs::status(folder_ / "old.efc").permissions(), fs::perms(0640));
    EXPECT_EQ(Names(folder_.Path()), (std::vector<std::string>{"old.efc", "taps.txt"}));
}

TEST_F(OutputTarget, AReadOnlyTargetKeepsWhatWasThere)
{
    // Root passes over permission bits, so the tool must run as another user for 0444 to matter.
    if (!CanRunAsOrdinaryUser()) GTEST_SKIP() << "setpriv is not installed; root writes any file";
    fs::permissions(folder_ / "old.efc", fs::perms(0444));
    const auto run = RunRaw(folder_.Path(), AsOrdinaryUser(QSPLOT_EFC, {"taps.txt", "-o", "old.efc"}, programFolder_.Path(), folder_.Path()));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "qsplot-efc: " + FileCreationError((folder_ / "old.efc").string(), EACCES) + ".\n");
    ExpectNothingTouched();
}

TEST_F(OutputTarget, AFullTargetKeepsWhatWasThere)
{
    if (!HasProgram("prlimit")) GTEST_SKIP() << "prlimit is not installed";
    // The limit of 100 bytes is less than the header and two coefficients need. Writing past it
    // raises SIGXFSZ, which by default ends the process; the status and message expected here
    // require the program to outlive it and report the failed write.
    const auto run = RunRaw(folder_.Path(), {"prlimit", "--fsize=100", "--", QSPLOT_EFC, "taps.txt", "-o", "old.efc"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "qsplot-efc: " + std::string(StreamWriteError) + ".\n");
    ExpectNothingTouched();

    // A file system that fills up, where one can be mounted: the longest filter does not fit.
    const auto small = folder_ / "small";
    fs::create_directory(small);
    const std::string mount = "mount -t tmpfs -o size=8k tmpfs '" + small.string() + "' 2>/dev/null";
    // The first half has been checked by now, though a skip here marks the whole test as skipped.
    if (std::system(mount.c_str()) != 0) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    std::string longest;
    // 4001 taps give 2001 coefficients of 27 bytes a line, about 54,000 bytes for a file system of
    // 8192.
    for (int n = 0; n < 4001; ++n) longest += "1e-3\n";
    folder_.Write("longest.txt", longest);
    // Written after mounting, since the mount hides whatever the folder held before.
    folder_.Write("small/old.efc", Earlier);
    const auto full = RunEfc(folder_.Path(), {"longest.txt", "-o", "small/old.efc"});
    // EXPECT from here on: an ASSERT would leave the test with the tmpfs still mounted.
    EXPECT_EQ(full.exitCode, 2);
    EXPECT_EQ(full.err, "qsplot-efc: " + std::string(StreamWriteError) + ".\n");
    EXPECT_EQ(Contents(small / "old.efc"), Earlier);
    EXPECT_EQ(Names(small), std::vector<std::string>{"old.efc"});
    // A mounted folder cannot be removed, so this has to come before folder_ is cleaned up.
    std::system(("umount '" + small.string() + "'").c_str());
}

}  // namespace
}  // namespace qsplot
