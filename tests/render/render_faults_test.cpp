// qsplot-render under faults, run as a process with the bytes of its command line as given:
// limits, signals, odd files and odd names. Nothing may be lost or clobbered, nothing may abort.

#include "support/efc_text.h"
#include "support/file_contents.h"
#include "support/run_raw.h"
#include "support/sanitized_build.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qsplot {
namespace {

using testing::Efc;
using testing::Contents;
using testing::Run;
using testing::RunRaw;
using testing::TempFolder;

namespace fs = std::filesystem;

// Starts the renderer as a child process in a temporary folder and judges it by its exit code, its
// error text and the files it leaves. The fixture draws a reference picture without hindrance and
// puts an earlier picture in the way; the tests then wrap the command in a shell, prlimit, gdb or
// another user and compare the outcome with those two. Exit code 0 has to come with the reference
// picture, 64 with a refused command line and 2 with a run that failed, and a failure must leave
// the earlier picture as it was. Tests skip themselves where a needed tool is not installed.
std::vector<std::string> Render(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), QSPLOT_RENDER);
    return arguments;
}

// Sorted because directory_iterator gives no fixed order and the tests compare with written-out
// lists. Hidden names are listed too, so a temporary file left behind shows up.
std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::ranges::sort(names);
    return names;
}

using testing::Sanitized;
// The sanitizers reserve terabytes of address space and need descriptors of their own.
constexpr const char* SanitizedLimits = "limits of memory and descriptors do not apply to a sanitized build";

// True when the first newline is also the last character: "a\n" has size 2 and its newline at 1,
// while "a\nb\n" has size 4 and its first newline at 1. Empty text fails at ends_with, before
// size() - 1 could wrap round.
bool IsOneLine(const std::string& text) { return text.ends_with('\n') && text.find('\n') == text.size() - 1; }

using testing::HasProgram;

// qsplot-render with `arguments` through the shell, so that they may end in redirections.
std::vector<std::string> InShell(const std::vector<std::string>& arguments)
{
    // $0 is the word after the command line in the list returned below, so the program's path
    // stays quoted. exec puts the program in the shell's place, so the exit code the test sees is
    // the program's own.
    std::string line = "exec \"$0\"";
    // Words go in unquoted so that the shell reads 1<>stage.efc as a redirection. An argument with
    // a space or another character special to the shell would be split or changed.
    for (const auto& word : arguments) line += " " + word;
    return {"sh", "-c", line, QSPLOT_RENDER};
}

// A stage file of one coefficient, and the picture qsplot-render draws of it unhindered.
class RenderFaultsTest : public ::testing::Test {
protected:
    // Leaves exactly old.bmp and stage.efc in the folder, the list ExpectNothingTouched compares
    // with; a file added here has to be added there.
    RenderFaultsTest()
    {
        stage_ = folder_.Write("stage.efc", Efc("2", "zero", "1", {"1"}));
        const auto drawn = RunRaw(folder_.Path(), Render({"-o", "reference.bmp", stage_}));
        // EXPECT because gtest's ASSERT macros return from the function, which a constructor does
        // not allow.
        EXPECT_EQ(drawn.exitCode, 0) << drawn.err;
        reference_ = Contents(folder_ / "reference.bmp");
        fs::remove(folder_ / "reference.bmp");
        std::ofstream(folder_ / "old.bmp") << "an earlier picture";
    }

    // The testing:: qualifier matters: this member hides the function of the same name, and an
    // unqualified call would call itself without end.
    bool CanRunAsOrdinaryUser() const { return testing::CanRunAsOrdinaryUser(); }

    // qsplot-render with `arguments` as a user who is not root, in a folder that user may write.
    std::vector<std::string> AsOrdinaryUser(std::vector<std::string> arguments)
    {
        // The helper gets programFolder_ as a folder of its own, so what it may put there does not
        // appear in the names listed from folder_.
        return testing::AsOrdinaryUser(QSPLOT_RENDER, std::move(arguments), programFolder_.Path(), folder_.Path());
    }

    // What must hold after a run that failed: the old picture as it was, no other file.
    void ExpectNothingTouched(const fs::path& folder)
    {
        EXPECT_EQ(Contents(folder / "old.bmp"), "an earlier picture");
        // The whole list is compared, so a test that adds files of its own must remove them first
        // or check a list of its own.
        EXPECT_EQ(Names(folder), (std::vector<std::string>{"old.bmp", "stage.efc"}));
    }

    // Returned so that a test can demand both outcomes. Without that, a sweep in which the runs
    // all succeeded or all failed would pass and prove nothing about the boundary.
    struct MemoryOutcomes {
        int drawn = 0;
        int outOfMemory = 0;  // runs that ended with the memory message
    };

    // qsplot-render with `arguments` under every limit of address space from too little to
    // enough, in steps: each run writes `output` as `expected`, or fails with one line of a
    // platform error and leaves the folder as it was. Where memory runs out depends on the
    // libraries and the threads, so the limits are swept rather than one chosen.
    MemoryOutcomes UnderMemoryLimits(const std::vector<std::string>& arguments, const fs::path& output,
                                     const std::string& expected)
    {
        // The state to bring back before each limit, since a run that succeeds replaces the
        // output.
        const bool existed = fs::exists(output);
        const std::string before = Contents(output);
        MemoryOutcomes outcomes;
        for (int megabytes = 76; megabytes <= 140; megabytes += 2) {
            SCOPED_TRACE(std::to_string(megabytes) + " MB");
            // Without this, a failed run after a successful one would be compared with the new
            // picture instead of the old. Both arms are cast to void because the conditional
            // operator needs them to agree in type.
            existed ? void(std::ofstream(output, std::ios::binary) << before) : void(fs::remove(output));
            const auto names = Names(folder_.Path());
            // The digits are joined as text: 76 becomes --as=76000000, a limit in bytes. From 76
            // to 140 in steps of 2 makes 33 runs.
            std::vector<std::string> command = {"prlimit", "--as=" + std::to_string(megabytes) + "000000", "--"};
            for (const auto& word : Render(arguments)) command.push_back(word);
            const auto run = RunRaw(folder_.Path(), command);
            // Such a run counts for neither outcome, and the checks of the folder are passed over.
            if (run.exitCode == 127 && run.err.find("error while loading shared libraries") != std::string::npos) {
                continue;  // the system's loader, before qsplot runs
            }
            if (run.exitCode == 0) {
                ++outcomes.drawn;
                // A bare comparison in EXPECT_TRUE keeps a failure from printing two binary
                // pictures.
                EXPECT_TRUE(Contents(output) == expected);
                continue;
            }
            EXPECT_EQ(run.exitCode, 2) << run.err;
            EXPECT_TRUE(IsOneLine(run.err)) << run.err;
            EXPECT_TRUE(Contents(output) == before);
            EXPECT_EQ(Names(folder_.Path()), names);
            // The comparison adds 1 or 0. Another one-line error with exit code 2 is accepted but
            // not counted, so the two counters need not add up to the number of runs.
            outcomes.outOfMemory += run.err == "メモリが不足しています.\n";
        }
        return outcomes;
    }

    // gtest builds a new fixture object for each test, so files do not carry over from one test to
    // the next.
    TempFolder folder_;
    TempFolder programFolder_;
    std::string stage_;
    // The bytes of the picture drawn in the constructor; a run under a fault that still reports
    // success must produce the same ones.
    std::string reference_;
};

TEST_F(RenderFaultsTest, AnOutputThatIsAStageFileIsRefusedAsUsage)
{
    // The relative target is resolved from the link's own folder. The link has a permitted ending,
    // so the ending alone cannot give the stage file away.
    fs::create_symlink("stage.efc", folder_ / "link.bmp");
    const std::string stageText = Contents(stage_);
    // other.EFC does not exist and is refused by its ending in either case of letters; the link
    // and the redirections have to be recognised as the stage file itself.
    const struct {
        std::vector<std::string> arguments;
        std::string says;
    } cases[] = {
        {{"-o", "stage.efc", "stage.efc"}, "ends in .efc"},
        {{"-o", "other.EFC", "stage.efc"}, "ends in .efc"},
        {{"-o", "link.bmp", "stage.efc"}, "is the stage file 'stage.efc'"},
        {{"-o", "chart.jpg", "stage.efc"}, "must end in .bmp or .png"},
        {{"--data", "link.bmp", "stage.efc"}, "is the stage file 'stage.efc'"},
        // Standard output opened on the stage file itself.
        {{"-o", "-", "stage.efc", "1<>stage.efc"}, "is the stage file 'stage.efc'"},
        {{"-o", "/dev/stdout", "stage.efc", "1<>stage.efc"}, "is the stage file 'stage.efc'"},
        {{"--data", "-", "stage.efc", "1<>stage.efc"}, "is the stage file 'stage.efc'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[1]);
        // The redirections use <> because a plain > would empty the stage file in the shell,
        // before the program could refuse it.
        const auto run = RunRaw(folder_.Path(), InShell(c.arguments));
        EXPECT_EQ(run.exitCode, 64);
        EXPECT_TRUE(run.err.starts_with("qsplot-render: ") && IsOneLine(run.err)) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // Compared after each run, so the case that damaged the stage file is the one the trace
        // names.
        EXPECT_EQ(Contents(stage_), stageText);
    }
    // ExpectNothingTouched accepts two names, so the link has to go first.
    fs::remove(folder_ / "link.bmp");
    ExpectNothingTouched(folder_.Path());
}

TEST_F(RenderFaultsTest, TwoOutputsOfOneRunInOneFileAreRefusedAsUsage)
{
    // An existing picture that the --onto cases draw onto; its bytes are kept to show that a
    // refusal did not rewrite it.
    ASSERT_EQ(RunRaw(folder_.Path(), Render({"-o", "keep.png", stage_})).exitCode, 0);
    const std::string kept = Contents(folder_ / "keep.png");
    fs::create_symlink("old.bmp", folder_ / "link.bmp");
    // A dangling link: new.bmp is not there yet, so the clash with this name cannot be found by
    // comparing two existing files.
    fs::create_symlink("new.bmp", folder_ / "to-new.bmp");
    // Pairs among the picture, the data, the band figures and the picture drawn onto. With --bands
    // and no --bands-json the expected message calls the band figures '-', which is why a
    // redirection of standard output to old.bmp clashes.
    const struct {
        std::vector<std::string> arguments;
        std::string says;
    } cases[] = {
        {{"-o", "same.png", "--data", "same.png", "stage.efc"}, "the picture 'same.png' and the data 'same.png' are one file"},
        {{"-o", "old.bmp", "--data", "link.bmp", "stage.efc"}, "the picture 'old.bmp' and the data 'link.bmp' are one file"},
        {{"-o", "new.bmp", "--data", "to-new.bmp", "stage.efc"}, "the picture 'new.bmp' and the data 'to-new.bmp' are one file"},
        {{"-o", "old.bmp", "--data", "-", "stage.efc", "1<>old.bmp"}, "the picture 'old.bmp' and the data '-' are one file"},
        {{"--onto", "keep.png", "--data", "keep.png", "stage.efc"}, "the data 'keep.png' is the picture 'keep.png' drawn onto"},
        {{"--onto", "keep.png", "-o", "keep.png", "--data", "keep.png", "stage.efc"}, "are one file"},
        {{"-o", "old.bmp", "--bands", "0.2", "--bands-json", "link.bmp", "stage.efc"},
         "the picture 'old.bmp' and the band figures 'link.bmp' are one file"},
        {{"--data", "same.txt", "--bands", "0.2", "--bands-json", "same.txt", "stage.efc"},
         "the data 'same.txt' and the band figures 'same.txt' are one file"},
        {{"-o", "old.bmp", "--bands", "0.2", "stage.efc", "1<>old.bmp"}, "the picture 'old.bmp' and the band figures '-' are one file"},
        {{"--onto", "keep.png", "--bands", "0.2", "--bands-json", "keep.png", "stage.efc"},
         "the band figures 'keep.png' is the picture 'keep.png' drawn onto"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        const auto run = RunRaw(folder_.Path(), InShell(c.arguments));
        EXPECT_EQ(run.exitCode, 64);
        EXPECT_TRUE(run.err.starts_with("qsplot-render: ") && IsOneLine(run.err)) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(Contents(folder_ / "keep.png"), kept);
        EXPECT_EQ(Contents(folder_ / "old.bmp"), "an earlier picture");
        // Links are listed under their own names, and new.bmp is absent: the refusal came before
        // an output was created.
        EXPECT_EQ(Names(folder_.Path()),
                  (std::vector<std::string>{"keep.png", "link.bmp", "old.bmp", "stage.efc", "to-new.bmp"}));
    }
}

TEST_F(RenderFaultsTest, AFailedSecondOutputSaysWhichOutputFailed)
{
    // /dev/full can be opened, but writes to it fail as on a full disk. The picture comes before
    // the data, so it is complete by then and the message has to say so.
    const auto run = RunRaw(folder_.Path(), Render({"-o", "chart.bmp", "--data", "/dev/full", stage_}));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "qsplot-render: the data '/dev/full' was not written (the picture 'chart.bmp' was): "
                       "ストリームへの書き込みエラー.\n");
    EXPECT_TRUE(Contents(folder_ / "chart.bmp") == reference_);

    // With the failure moved to the third output, the message has to name both outputs that were
    // written before it.
    const auto third = RunRaw(folder_.Path(), Render({"-o", "chart.bmp", "--data", "data.txt", "--bands", "0.2",
                                                      "--bands-json", "/dev/full", stage_}));
    EXPECT_EQ(third.exitCode, 2);
    EXPECT_EQ(third.err, "qsplot-render: the band figures '/dev/full' were not written (the picture 'chart.bmp' and "
                         "the data 'data.txt' were): ストリームへの書き込みエラー.\n");

    // Here the first output fails, so the message has no list of written ones, and the band
    // figures after it are not attempted.
    const auto first = RunRaw(folder_.Path(), Render({"--data", "/dev/full", "--bands", "0.2", "--bands-json", "b.json", stage_}));
    EXPECT_EQ(first.exitCode, 2);
    EXPECT_EQ(first.err, "qsplot-render: the data '/dev/full' was not written: ストリームへの書き込みエラー.\n");
    EXPECT_FALSE(fs::exists(folder_ / "b.json"));

    // With a single output there is no doubt which one failed, and the platform's message stands
    // alone.
    const auto alone = RunRaw(folder_.Path(), Render({"--data", "/dev/full", stage_}));
    EXPECT_EQ(alone.exitCode, 2);
    EXPECT_EQ(alone.err, "ストリームへの書き込みエラー.\n");
}

TEST_F(RenderFaultsTest, StandardOutputGetsThePictureAndLimitsEndWithTheirMessage)
{
    const auto piped = RunRaw(folder_.Path(), Render({"-o", "-", stage_}));
    EXPECT_EQ(piped.exitCode, 0);
    // The bytes equal those of reference.bmp, so standard output gets the picture in BMP form.
    EXPECT_TRUE(piped.out == reference_);

    // Placed after the check of the pipe, which needs no prlimit and so still runs on a system
    // without it.
    if (!HasProgram("prlimit")) GTEST_SKIP() << "prlimit is not installed";
    // The limits are file sizes in bytes, and each has to lie below the size of its picture or the
    // write would succeed. Linux sends SIGXFSZ at such a limit, which by default kills a program,
    // so exit code 2 with a message shows that the signal did not end the run.
    const struct {
        const char* limit;
        std::vector<std::string> arguments;
        std::string err;
    } cases[] = {
        {"--fsize=100000", {"-o", "old.bmp", stage_}, "ストリームへの書き込みエラー.\n"},
        {"--fsize=1000", {"-o", "old.png", stage_}, "ストリームへの書き込みエラー.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        std::vector<std::string> command = {"prlimit", c.limit, "--"};
        for (const auto& word : Render(c.arguments)) command.push_back(word);
        const auto run = RunRaw(folder_.Path(), command);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, c.err);
        // In the second case this also shows that no partial old.png is left, as that name is not
        // in the list.
        ExpectNothingTouched(folder_.Path());
    }
}

TEST_F(RenderFaultsTest, RunningOutOfMemoryIsAPlatformErrorNotAnAbort)
{
    if (!HasProgram("prlimit")) GTEST_SKIP() << "prlimit is not installed";
    if (Sanitized) GTEST_SKIP() << SanitizedLimits;
    // The output exists here, so each failed run is checked for keeping the earlier picture.
    const auto outcomes = UnderMemoryLimits({"-o", "old.bmp", stage_}, folder_ / "old.bmp", reference_);
    EXPECT_GT(outcomes.drawn, 0);
    EXPECT_GT(outcomes.outOfMemory, 0);
}

// Drawing onto a picture as memory runs out while it is read: never a refusal of a good
// picture, never a crash.
TEST_F(RenderFaultsTest, RunningOutOfMemoryWhileReadingAPictureIsTheMemoryMessage)
{
    if (!HasProgram("prlimit")) GTEST_SKIP() << "prlimit is not installed";
    if (Sanitized) GTEST_SKIP() << SanitizedLimits;
    for (const char* onto : {"onto.png", "onto.bmp"}) {
        SCOPED_TRACE(onto);
        ASSERT_EQ(RunRaw(folder_.Path(), Render({"-o", onto, stage_})).exitCode, 0);
        // Drawn without a limit from the same two inputs, as the measure for the runs that succeed
        // in the sweep.
        ASSERT_EQ(RunRaw(folder_.Path(), Render({"--onto", onto, "-o", "expected.bmp", stage_})).exitCode, 0);
        // out.bmp is absent in the first pass. In the second it may remain from the last run of
        // the first sweep, and UnderMemoryLimits then restores that picture before each run
        // instead of removing the file.
        const auto outcomes = UnderMemoryLimits({"--onto", onto, "-o", "out.bmp", stage_}, folder_ / "out.bmp",
                                                Contents(folder_ / "expected.bmp"));
        EXPECT_GT(outcomes.drawn, 0);
        EXPECT_GT(outcomes.outOfMemory, 0);
    }
}

TEST_F(RenderFaultsTest, APictureTheUserMayNotReadIsAPlatformError)
{
    if (!CanRunAsOrdinaryUser()) GTEST_SKIP() << "setpriv is not installed";  // root reads anything
    ASSERT_EQ(RunRaw(folder_.Path(), Render({"-o", "secret.png", stage_})).exitCode, 0);
    // Taken away after the drawing, so the picture itself is good and its permissions are the one
    // reason left for the failure.
    fs::permissions(folder_ / "secret.png", fs::perms::none);
    const auto run = RunRaw(folder_.Path(), AsOrdinaryUser({"--onto", "secret.png", "-o", "out.bmp", stage_}));
    EXPECT_EQ(run.exitCode, 2);
    // The cause is the system's own text, and the message must not call the picture damaged.
    EXPECT_EQ(run.err, "qsplot-render: the picture 'secret.png' cannot be read: Permission denied\n");
    EXPECT_FALSE(fs::exists(folder_ / "out.bmp"));
}

TEST_F(RenderFaultsTest, ThreadsThatCannotStartLeaveFewerWorkersAndTheSamePicture)
{
    if (!HasProgram("prlimit")) GTEST_SKIP() << "prlimit is not installed";
    if (!CanRunAsOrdinaryUser()) GTEST_SKIP() << "setpriv is not installed";  // root has no process limit
    // The limit counts the threads of a user, so 1000 workers cannot start under 8. prlimit stands
    // outside the change of user, and the limit is inherited by what it starts.
    std::vector<std::string> command = {"prlimit", "--nproc=8", "--"};
    for (const auto& word : AsOrdinaryUser({"-j", "1000", "-o", "many.bmp", stage_})) command.push_back(word);
    const auto run = RunRaw(folder_.Path(), command);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Running with fewer workers is not reported, not even as a warning.
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(Contents(folder_ / "many.bmp") == reference_);
}

// gdb stops the program at renameat, and its signal command then resumes it with that signal
// delivered. The handle line lets the signal through without gdb stopping for it a second time.
TEST_F(RenderFaultsTest, EachSignalDuringTheSaveLeavesNoTemporaryName)
{
    if (!HasProgram("gdb")) GTEST_SKIP() << "gdb is not installed; it holds the save at its rename";
    // Every signal whose default action ends the program: SIG34 is the first real-time one.
    for (const char* signal : {"SIGINT", "SIGTERM", "SIGHUP", "SIGQUIT", "SIGUSR1", "SIGUSR2", "SIGALRM", "SIGVTALRM",
                               "SIGPROF", "SIGIO", "SIGPWR", "SIGXCPU", "SIG34"}) {
        SCOPED_TRACE(signal);
        // Stopped where the picture has a hidden name and is about to take its own.
        const auto run = RunRaw(folder_.Path(), {"gdb", "-nx", "-batch", "-ex", "set breakpoint pending on", "-ex",
                                                 std::string("handle ") + signal + " nostop noprint pass", "-ex",
                                                 "break renameat", "-ex", "run", "-ex", std::string("signal ") + signal,
                                                 "--args", QSPLOT_RENDER, "-o", "old.bmp", stage_});
        // Shows that the run reached the rename; without this stop the signal would have tested
        // nothing.
        EXPECT_NE(run.out.find("hit Breakpoint 1"), std::string::npos) << run.out << run.err;
        EXPECT_NE(run.out.find(".qsplot-"), std::string::npos) << "no hidden name at the rename: " << run.out;
        // The program must die of the signal itself, not exit with a code of its own, so that
        // whoever started it sees the true cause.
        EXPECT_NE(run.out.find("terminated with signal " + std::string(signal)), std::string::npos) << run.out;
        ExpectNothingTouched(folder_.Path());
    }
}

TEST_F(RenderFaultsTest, ASignalTheProgramWasStartedIgnoringStaysIgnored)
{
    if (!HasProgram("gdb")) GTEST_SKIP() << "gdb is not installed; it holds the save at its rename";
    // As nohup starts a program: the hangup ignored, the picture saved all the same. The leak
    // checker of a sanitized build cannot run its end-of-program check under a debugger.
    const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
    // Options already set are kept and the new one goes last: verbosity=1 becomes
    // verbosity=1:detect_leaks=0. The test for null is needed because a std::string may not be
    // built from a null pointer.
    const std::string noLeakCheck = "ASAN_OPTIONS=" + std::string(sanitizerOptions ? sanitizerOptions : "") + ":detect_leaks=0";
    // An ignored signal stays ignored across exec, so the shell's empty trap hands that state to
    // the program. "$0" and "$@" pass the program and its arguments on unchanged.
    const auto run = RunRaw(folder_.Path(), {"gdb", "-nx", "-batch", "-ex", "set breakpoint pending on", "-ex",
                                             "handle SIGHUP nostop noprint pass", "-ex", "break renameat", "-ex", "run",
                                             "-ex", "signal SIGHUP", "-ex", "continue", "--args", "sh", "-c", "trap '' HUP; exec \"$0\" \"$@\"",
                                             QSPLOT_RENDER, "-o", "old.bmp", stage_},
                            {noLeakCheck});
    EXPECT_NE(run.out.find("hit Breakpoint 1"), std::string::npos) << run.out << run.err;
    // gdb prints this for exit code 0, so the hangup neither ended the program nor made the save
    // fail.
    EXPECT_NE(run.out.find("exited normally"), std::string::npos) << run.out;
    EXPECT_TRUE(Contents(folder_ / "old.bmp") == reference_);
    EXPECT_EQ(Names(folder_.Path()), (std::vector<std::string>{"old.bmp", "stage.efc"}));
}

TEST_F(RenderFaultsTest, StageFilesThatAreNotRegularFilesAreRefusedAtOnce)
{
    // Opening a pipe that has no writer blocks, and /dev/zero has no end, so a program that simply
    // read its stage file would hang on either.
    ASSERT_EQ(::mkfifo((folder_ / "pipe.efc").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder_ / "zero.efc");
    for (const char* stage : {"pipe.efc", "zero.efc"}) {
        SCOPED_TRACE(stage);
        const auto run = RunRaw(folder_.Path(), Render({"-o", "old.bmp", stage}));
        // Reaching this line at all is part of the check, since the run had to come back by
        // itself.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, "通常のファイルではありません.\n");
        EXPECT_EQ(Contents(folder_ / "old.bmp"), "an earlier picture");
    }
}

// Lines 1, 4, 6 and 7 are never used: however long, they take no memory. Here each is 160 MB
// (a sparse file), under a limit of 170 MB of address space for the whole run.
TEST_F(RenderFaultsTest, UnusedLinesOfAnyLengthTakeNoMemory)
{
    if (!HasProgram("prlimit")) GTEST_SKIP() << "prlimit is not installed";
    if (Sanitized) GTEST_SKIP() << SanitizedLimits;
    const auto path = folder_ / "long.efc";
    // Writes the eight lines of a stage file, with the four unused ones as long as asked. The file
    // is closed when the lambda returns, so the program finds it complete.
    const auto write = [&path](std::streamoff unusedLength) {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        // Seeking past the end and then writing one newline leaves a gap that reads as zero bytes.
        // With length 0 the line is just empty.
        const auto unusedLine = [&] { file.seekp(unusedLength, std::ios::cur); file << "\n"; };
        unusedLine();
        file << "order:2\nphase:zero\n";
        unusedLine();
        file << "coefficients:1\n";
        unusedLine();
        unusedLine();
        file << "1\n";
    };
    const std::vector<std::string> command = {"prlimit", "--as=170000000", "--", QSPLOT_RENDER, "-o", "long.bmp", "long.efc"};
    // The same command under the same limit first draws the file with empty lines. That shows 170
    // MB to be enough, so a later failure can be put down to the long lines.
    write(0);
    ASSERT_EQ(RunRaw(folder_.Path(), command).exitCode, 0);
    const auto expected = Contents(folder_ / "long.bmp");
    // Four gaps of 160 MB make a file of about 640 MB; holding even one of them would leave 10 MB
    // for everything else.
    write(160'000'000);
    const auto run = RunRaw(folder_.Path(), command);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Contents(folder_ / "long.bmp") == expected);
}

// What the window's save refuses, qsplot-render refuses; what it may write, it writes.
TEST_F(RenderFaultsTest, AFileTheUserMayNotWriteIsRefusedAndAClosedFolderIsWrittenInPlace)
{
    if (!CanRunAsOrdinaryUser()) GTEST_SKIP() << "setpriv is not installed";  // root writes anything
    const auto as = [this](std::vector<std::string> arguments) { return AsOrdinaryUser(std::move(arguments)); };
    // The folder stays writable for the user, so replacing the file by a rename would have worked.
    // The refusal has to come from the file's own permissions.
    fs::permissions(folder_ / "old.bmp", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const auto refused = RunRaw(folder_.Path(), as({"-o", "old.bmp", stage_}));
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.err, "ファイル \"" + (folder_ / "old.bmp").string() + "\". Permission denied を作成できません.\n");
    ExpectNothingTouched(folder_.Path());

    const auto closed = folder_ / "closed";
    fs::create_directory(closed);
    std::ofstream(closed / "open.bmp") << "an earlier picture";
    fs::permissions(closed / "open.bmp", fs::perms(0666));
    // 0555 forbids new names in the folder, so there is no room for a temporary file, while the
    // 0666 file in it can still be opened for writing.
    fs::permissions(closed, fs::perms(0555));
    const auto written = RunRaw(folder_.Path(), as({"-o", "closed/open.bmp", stage_}));
    EXPECT_EQ(written.exitCode, 0) << written.err;
    EXPECT_TRUE(Contents(closed / "open.bmp") == reference_);
    EXPECT_EQ(Names(closed), std::vector<std::string>{"open.bmp"});
    // In the same folder a file that does not exist yet cannot be made, and the run has to fail
    // rather than write elsewhere.
    const auto notCreated = RunRaw(folder_.Path(), as({"-o", "closed/new.bmp", stage_}));
    EXPECT_EQ(notCreated.exitCode, 2);
    EXPECT_EQ(Names(closed), std::vector<std::string>{"open.bmp"});
    // Gives the folder back its write permission, without which an ordinary user could not delete
    // what is in it.
    fs::permissions(closed, fs::perms::all);
}

// A file the user may write but does not own keeps its owner and its identity, in a folder the
// user may write and in a sticky one (as /tmp), where only owners may replace a file; so does a
// file whose group a new one could not have.
TEST_F(RenderFaultsTest, AFileOfAnotherOwnerOrGroupIsWrittenInPlace)
{
    // The uid and gid checks below expect 0, which needs files made by root.
    if (::geteuid() != 0) GTEST_SKIP() << "files of another owner are made by root";
    if (!CanRunAsOrdinaryUser()) GTEST_SKIP() << "setpriv is not installed";
    const auto sticky = folder_ / "sticky";
    fs::create_directory(sticky);
    for (const auto& file : {folder_ / "shared.bmp", sticky / "shared.bmp"}) {
        SCOPED_TRACE(file.string());
        std::ofstream(file) << "an earlier picture";
        fs::permissions(file, fs::perms(0666));
        fs::permissions(sticky, fs::perms(01777));
        // Taken before the run, because the inode number is what tells writing in place from
        // replacing.
        struct stat before {};
        ::stat(file.c_str(), &before);
        const auto run = RunRaw(folder_.Path(), AsOrdinaryUser({"-o", file.string(), stage_}));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(Contents(file) == reference_);
        struct stat after {};
        ::stat(file.c_str(), &after);
        // A rename over the old name would bring a new inode; the same number means the bytes went
        // into the existing file.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_uid, 0u);
        // The mask drops the file type from st_mode and keeps the permission bits, including the
        // sticky and set-id ones.
        EXPECT_EQ(after.st_mode & 07777, 0666u);
        // The sticky folder holds just shared.bmp; the outer one holds old.bmp, shared.bmp,
        // stage.efc and sticky, which makes 4. One more would be a temporary file left behind.
        EXPECT_EQ(Names(file.parent_path()).size(), file.parent_path() == sticky ? 1u : 4u);
    }

    // The user's own file in a group the user is not in: a new file could not have it.
    const auto grouped = folder_ / "grouped.bmp";
    std::ofstream(grouped) << "an earlier picture";
    // Giving a file to another owner needs root, which the check at the top of the test has made
    // sure of.
    ASSERT_EQ(::chown(grouped.c_str(), 65534, 0), 0);
    struct stat before {};
    ::stat(grouped.c_str(), &before);
    const auto run = RunRaw(folder_.Path(), AsOrdinaryUser({"-o", grouped.string(), stage_}));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Contents(grouped) == reference_);
    struct stat after {};
    ::stat(grouped.c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    // Still group 0, which the user could not have given to a new file.
    EXPECT_EQ(after.st_gid, 0u);
}

TEST_F(RenderFaultsTest, RunsOnItsOwnPlatformWhateverTheEnvironmentNames)
{
    // nonesuch names no Qt platform plugin, and Qt aborts at the start when asked for one it
    // cannot find. A correct picture shows that the variable was not followed.
    for (const char* platform : {"QT_QPA_PLATFORM=xcb", "QT_QPA_PLATFORM=wayland", "QT_QPA_PLATFORM=nonesuch"}) {
        SCOPED_TRACE(platform);
        const auto run = RunRaw(folder_.Path(), Render({"-o", "chart.bmp", stage_}), {platform});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(Contents(folder_ / "chart.bmp") == reference_);
    }
}

// However few descriptors are left, either the whole picture or a one-line failure: never a
// chart with boxes for labels.
TEST_F(RenderFaultsTest, FewDescriptorsGiveThePictureOrOneLineAndNeverBoxes)
{
    if (!HasProgram("prlimit")) GTEST_SKIP() << "prlimit is not installed";
    if (Sanitized) GTEST_SKIP() << SanitizedLimits;
    // The same stage four times over, so the run has more files to open than with one.
    const std::vector<std::string> stages = {stage_, stage_, stage_, stage_};
    auto arguments = std::vector<std::string>{"-o", "chart.bmp"};
    arguments.insert(arguments.end(), stages.begin(), stages.end());
    const auto unhindered = RunRaw(folder_.Path(), Render(arguments));
    ASSERT_EQ(unhindered.exitCode, 0);
    const auto whole = Contents(folder_ / "chart.bmp");
    int drawn = 0;
    // Descriptors 0 to 2 are the standard streams, so a limit of 4 leaves one free, number 3. The
    // loop makes 13 runs.
    for (int descriptors = 4; descriptors <= 16; ++descriptors) {  // 3 leave none for the loader
        SCOPED_TRACE(descriptors);
        // Otherwise the chart of an earlier run could pass for the result of one that drew
        // nothing.
        fs::remove(folder_ / "chart.bmp");
        std::vector<std::string> command = {"prlimit", "--nofile=" + std::to_string(descriptors), "--"};
        for (const auto& word : Render(arguments)) command.push_back(word);
        const auto run = RunRaw(folder_.Path(), command);
        if (run.exitCode == 0) {
            ++drawn;
            EXPECT_TRUE(Contents(folder_ / "chart.bmp") == whole);
        } else {
            EXPECT_EQ(run.exitCode, 2) << run.err;
            EXPECT_TRUE(IsOneLine(run.err)) << run.err;
            EXPECT_FALSE(fs::exists(folder_ / "chart.bmp"));
        }
    }
    // Without one success, the comparison with the whole picture would not have been made at all.
    EXPECT_GT(drawn, 0);
}

TEST_F(RenderFaultsTest, MessagesAreOneSafeLineAndNamesAreTheBytesGiven)
{
    // A terminal would act on the bytes 1B and 07, so the message has to spell them as \x1B and
    // \x07. The second case expects the value of 601 characters in full, not cut short.
    const struct {
        const char* name;
        std::string file;
        std::string err;
    } cases[] = {
        {"escape bytes in a header value", Efc("\x1B]0;owned\x07\x1B[2J", "zero", "1", {"1"}),
         "'\\x1B]0;owned\\x07\\x1B[2J' は整数ではありません.\n"},
        {"a coefficient of a few hundred bytes", Efc("2", "zero", "1", {std::string(600, '7') + "x"}),
         "'" + std::string(600, '7') + "x' は浮動小数点数ではありません.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = RunRaw(folder_.Path(), Render({"-o", "old.bmp", folder_.Write("bad.efc", c.file)}));
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, c.err);
    }

    const std::string odd = "st\xE9 \xFF.efc";  // Latin-1 bytes, not UTF-8
    folder_.Write(odd, Efc("2", "zero", "1", {"1"}));
    const auto drawn = RunRaw(folder_.Path(), Render({"-o", "caf\xE9.bmp", odd}));
    EXPECT_EQ(drawn.exitCode, 0) << drawn.err;
    // The name on disk has to hold the byte E9 as it was given, neither converted to UTF-8 nor
    // replaced.
    EXPECT_TRUE(fs::exists(folder_ / "caf\xE9.bmp"));

    // The folder in this path does not exist, so the save fails and the message has to quote the
    // path. Its newline must appear as \x0A, or the message would break into two lines.
    const auto missing = RunRaw(folder_.Path(), Render({"-o", "new\nline\xE9/x.bmp", odd}));
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(IsOneLine(missing.err)) << missing.err;
    EXPECT_NE(missing.err.find("new\\x0Aline\\xE9/x.bmp"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace qsplot
