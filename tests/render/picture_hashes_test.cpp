// Every picture as the code drew it when these hashes were taken: the examples at each rate
// change in both modes, and random cascades (the benchmark's sizes among them) for 1, 2, 5 and
// 15 threads. A change that moves one pixel or one byte of the file fails here.

#include "support/random_cascade.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>

#include <filesystem>

namespace qsplot {
namespace {

using testing::TempFolder;
using testing::WriteRandomCascade;

namespace fs = std::filesystem;

// Runs the renderer as a child process for the rows of a table and compares the SHA-256 of the
// picture file a run writes with the hash stored in its row. ExpectHashes fills a temporary folder
// with copied example files and generated cascades, then walks the table, starts QSPLOT_RENDER in
// that folder and hashes the result with Sha256. IsLargest splits the table by row name, so a row
// is drawn by one of the two tests and not by both.
struct Case {
    // Label in failure messages, but also a switch: the prefix "r2001" sends the row to the second
    // test, and the name "png" changes the output file.
    const char* name;
    std::vector<const char*> arguments;  // stage files by name, relative to the drawing's folder
    // Lower-case hex, as toHex writes it; the comparison goes character by character, so upper
    // case would not match.
    const char* sha256;
};

// The r2001 rows hold just two hashes, one without -d and one with it, and the r64 rows do the
// same: r2001j1 and r2001j15 both expect the hash that starts with 80725ffd. A picture that
// depended on the number of threads would therefore fail at some value of -j.
const Case Cases[] = {
        {"ex16", {"-m", "16", "-c", "red", "hb64_2fs.efc", "hb20_4fs.efc", "hb12_8fs.efc", "hb10_16fs.efc"}, "847b5a00844de5e0dc61b2fc78cc7479bb0c9844e27d9544b8e1acbda89e8127"},
        {"ex16d", {"-d", "-m", "16", "-c", "red", "hb64_2fs.efc", "hb20_4fs.efc", "hb12_8fs.efc", "hb10_16fs.efc"}, "d529ce1e6f0ebdd501279e4558cf719cb2a241985648df3799dfa22947bdf5f7"},
        {"ex8", {"-m", "8", "-c", "red", "hb64_2fs.efc", "hb20_4fs.efc", "hb12_8fs.efc"}, "76aa5fee42d09c31ad7acfa7b28de8e2d06a9e74239fac447aa4a6c24820491c"},
        {"ex8d", {"-d", "-m", "8", "-c", "red", "hb64_2fs.efc", "hb20_4fs.efc", "hb12_8fs.efc"}, "6d8200f6d4a5d4bd31071a56a24569fc6c84f82477b2fbca1f53502625dd1f38"},
        {"ex4", {"-m", "4", "-c", "red", "hb64_2fs.efc", "hb20_4fs.efc"}, "549ad671dfe6e12dbe754400f42718341009ab7a2291b2d4c2565e91c8976707"},
        {"ex4d", {"-d", "-m", "4", "-c", "red", "hb64_2fs.efc", "hb20_4fs.efc"}, "4acb6771c0214f45bfdcf61f08f2edf90ce24f9952a3790949a3520f4d4a5a17"},
        {"ex2", {"-m", "2", "-c", "red", "hb64_2fs.efc"}, "f700209a97aa54bcaf7b3a98a1b9bf137efb38c2bcc5469022d8c4ad1e14f2ba"},
        {"ex2d", {"-d", "-m", "2", "-c", "red", "hb64_2fs.efc"}, "4d8d322dcf2a2d879ff1a24f25a936935b9db81be42cb231b8006e0cda790f8e"},
        {"ex16flat", {"-m", "16", "-f", "2", "-f", "4", "-c", "blue", "hb64_2fs.efc", "hb20_4fs.efc", "hb12_8fs.efc", "hb10_16fs.efc"}, "7732af7dfc93b4412ce221ca63b2837192b48030cf412dbeb89d1edbdd88af56"},
        {"r2001j1", {"-j", "1", "random2001_1.efc", "random2001_2.efc", "random2001_3.efc", "random2001_4.efc"}, "80725ffdaf662866f32fba12054144e983f37cbdfc4b7101ac124bf075567212"},
        {"r2001j1-d", {"-d", "-j", "1", "random2001_1.efc", "random2001_2.efc", "random2001_3.efc", "random2001_4.efc"}, "3270d241e6246dc4e9b87c7badd895e8f9bf3c2aefb991f7b723e098e02f97d8"},
        {"r2001j2", {"-j", "2", "random2001_1.efc", "random2001_2.efc", "random2001_3.efc", "random2001_4.efc"}, "80725ffdaf662866f32fba12054144e983f37cbdfc4b7101ac124bf075567212"},
        {"r2001j2-d", {"-d", "-j", "2", "random2001_1.efc", "random2001_2.efc", "random2001_3.efc", "random2001_4.efc"}, "3270d241e6246dc4e9b87c7badd895e8f9bf3c2aefb991f7b723e098e02f97d8"},
        {"r2001j5", {"-j", "5", "random2001_1.efc", "random2001_2.efc", "random2001_3.efc", "random2001_4.efc"}, "80725ffdaf662866f32fba12054144e983f37cbdfc4b7101ac124bf075567212"},
        {"r2001j5-d", {"-d", "-j", "5", "random2001_1.efc", "random2001_2.efc", "random2001_3.efc", "random2001_4.efc"}, "3270d241e6246dc4e9b87c7badd895e8f9bf3c2aefb991f7b723e098e02f97d8"},
        {"r2001j15", {"-j", "15", "random2001_1.efc", "random2001_2.efc", "random2001_3.efc", "random2001_4.efc"}, "80725ffdaf662866f32fba12054144e983f37cbdfc4b7101ac124bf075567212"},
        {"r2001j15-d", {"-d", "-j", "15", "random2001_1.efc", "random2001_2.efc", "random2001_3.efc", "random2001_4.efc"}, "3270d241e6246dc4e9b87c7badd895e8f9bf3c2aefb991f7b723e098e02f97d8"},
        {"r64j1", {"-j", "1", "random64_1.efc", "random64_2.efc", "random64_3.efc", "random64_4.efc"}, "2cdc8e4c393a86801ec28511859a61d64f1a3d3012ad0ab580146ce55bb90fd2"},
        {"r64j1-d", {"-d", "-j", "1", "random64_1.efc", "random64_2.efc", "random64_3.efc", "random64_4.efc"}, "dc046c6c63d6e15d3a52fc19e1d3bc561376dd30cfb3460d6a08d5c99550bc0d"},
        {"r64j2", {"-j", "2", "random64_1.efc", "random64_2.efc", "random64_3.efc", "random64_4.efc"}, "2cdc8e4c393a86801ec28511859a61d64f1a3d3012ad0ab580146ce55bb90fd2"},
        {"r64j2-d", {"-d", "-j", "2", "random64_1.efc", "random64_2.efc", "random64_3.efc", "random64_4.efc"}, "dc046c6c63d6e15d3a52fc19e1d3bc561376dd30cfb3460d6a08d5c99550bc0d"},
        {"r64j5", {"-j", "5", "random64_1.efc", "random64_2.efc", "random64_3.efc", "random64_4.efc"}, "2cdc8e4c393a86801ec28511859a61d64f1a3d3012ad0ab580146ce55bb90fd2"},
        {"r64j5-d", {"-d", "-j", "5", "random64_1.efc", "random64_2.efc", "random64_3.efc", "random64_4.efc"}, "dc046c6c63d6e15d3a52fc19e1d3bc561376dd30cfb3460d6a08d5c99550bc0d"},
        {"r64j15", {"-j", "15", "random64_1.efc", "random64_2.efc", "random64_3.efc", "random64_4.efc"}, "2cdc8e4c393a86801ec28511859a61d64f1a3d3012ad0ab580146ce55bb90fd2"},
        {"r64j15-d", {"-d", "-j", "15", "random64_1.efc", "random64_2.efc", "random64_3.efc", "random64_4.efc"}, "dc046c6c63d6e15d3a52fc19e1d3bc561376dd30cfb3460d6a08d5c99550bc0d"},
        {"r16", {"-j", "2", "random16_1.efc", "random16_2.efc", "random16_3.efc", "random16_4.efc"}, "05df173ced05d1802ff0816b0686b177e70bec250710e958bc16976d70a5c2d9"},
        {"r16d", {"-d", "-j", "2", "random16_1.efc", "random16_2.efc", "random16_3.efc", "random16_4.efc"}, "acd0cb658359b1bd9474ba06df10cbb599953657d909db4abe51096a7be6985e"},
        {"r8", {"-j", "2", "-c", "lime", "random8_1.efc", "random8_2.efc", "random8_3.efc"}, "a30f596d99e3557c9eff2ece47f2bd1361e45a5ba66bf9263c639537b2d59886"},
        {"r8d", {"-d", "-j", "2", "-c", "lime", "random8_1.efc", "random8_2.efc", "random8_3.efc"}, "eb2722c2a2a7aa5e8d69664360c2a9068c107712ff578431515db4304ed07a36"},
        {"r4", {"-j", "2", "-c", "aqua", "random4_1.efc", "random4_2.efc"}, "bbd13c939d2e543dfe85ceb59373d22b07d8a60d6ccf637372115991588c3912"},
        {"r4d", {"-d", "-j", "2", "-c", "aqua", "random4_1.efc", "random4_2.efc"}, "989693ae11269aa91022ab6291d04d71d03514d2ecd10d283a17680b20d3a751"},
        {"r2", {"-j", "2", "random2_1.efc"}, "859fd622482a799259950e2a21d5c25d6aff22a16aeb59a9beea79719d68b31e"},
        {"r2d", {"-d", "-j", "2", "random2_1.efc"}, "3c9650c75eafd407cba62ec8eaf7c7e83e3f3601c0d3f486d59d614ffd4f4e47"},
        {"png", {"-m", "4", "hb64_2fs.efc", "hb20_4fs.efc"}, "7d4e40a2e83211505da7ae70ceee4d8f5c635f4a3610e6964ab0fea053468d32"},
};

std::string Sha256(const fs::path& path)
{
    QFile file(QString::fromStdString(path.string()));
    // No hash can equal this word, so a picture that was not written fails the comparison with a
    // readable cause.
    if (!file.open(QIODevice::ReadOnly)) return "unreadable";
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex().toStdString();
}

// The prefix needs its full length: "r2" and "r2d" also begin with r2, yet they belong to the
// other test.
bool IsLargest(const Case& c) { return std::string_view(c.name).starts_with("r2001"); }

// Draws each case of `cases` in one folder and compares the picture's hash.
void ExpectHashes(bool largest)
{
    // Captions show the stage paths, so every drawing names its files relative to one folder.
    const TempFolder folder;
    for (const char* example : {"hb64_2fs.efc", "hb20_4fs.efc", "hb12_8fs.efc", "hb10_16fs.efc"}) {
        // copy_file throws when the source is missing, which ends the test before a drawing
        // starts.
        fs::copy_file(fs::path(QSPLOT_EXAMPLES_DIR) / example, folder / example);
    }
    // The first number reappears in the file names and the second is how many files the rows name:
    // {8u, 3, 23} goes with random8_1.efc to random8_3.efc. The first element spells out
    // std::tuple because the type of the whole list is deduced from it.
    for (const auto& [seed, stages, taps] : {std::tuple{2001u, 4, 2001}, {64u, 4, 64}, {16u, 4, 37}, {8u, 3, 23}, {4u, 2, 11}, {2u, 1, 5}}) {
        WriteRandomCascade(folder.Path(), seed, stages, taps);
    }
    for (const auto& c : Cases) {
        // Keeps the rows whose kind matches the argument: r64j1 gives false, so it runs when
        // largest is false and is passed over when it is true.
        if (IsLargest(c) != largest) continue;
        SCOPED_TRACE(c.name);
        // The conversion to std::string makes == compare characters; two plain pointers would be
        // compared as addresses.
        const std::string output = std::string(c.name) == "png" ? "picture.png" : "picture.bmp";
        QStringList arguments = {"-o", QString::fromStdString(output)};
        for (const char* argument : c.arguments) arguments << argument;
        QProcess render;
        // The bare names in the arguments and the output name resolve against this folder,
        // wherever the test program itself was started.
        render.setWorkingDirectory(QString::fromStdString(folder.Path().string()));
        render.start(QSPLOT_RENDER, arguments);
        // Two minutes for one picture; false also comes back when the program could not be
        // started. ASSERT leaves ExpectHashes, so the rows after a failed run are not drawn.
        ASSERT_TRUE(render.waitForFinished(120000));
        ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
        // EXPECT and not ASSERT, so one wrong picture does not hide the results of the rows after
        // it.
        EXPECT_EQ(Sha256(folder / output), c.sha256);
        // The rows share two output names, so a picture left here could stand in for one that a
        // later run did not write.
        fs::remove(folder / output);
    }
}

TEST(PictureHashes, EveryPictureIsByteForByteWhatItWas) { ExpectHashes(false); }

TEST(PictureHashes, TheLargestDrawingIsByteForByteWhatItWasForEveryThreadCount)
{
#ifdef QSPLOT_SANITIZED
    // GTEST_SKIP returns from the test, so the call below is not reached in such a build.
    GTEST_SKIP() << "512 million cosines take minutes in a sanitized debug build; the optimised build checks them";
#endif
    ExpectHashes(true);
}

}  // namespace
}  // namespace qsplot
