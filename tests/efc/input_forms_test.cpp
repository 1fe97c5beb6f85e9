// Every input form qsplot-efc reads, each holding the same known filter: what it writes must
// draw exactly as the filter's half list written by hand.

#include "efc_files.h"
#include "support/efc_text.h"
#include "support/file_contents.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace qsplot {
namespace {

using namespace testing;

// h(0) .. h(8) of a short lowpass, 32 times over: quantised taps, and exact in every format.
const std::vector<int> QuantisedTaps = {1, -2, 0, 9, 16, 9, 0, -2, 1};
// The right half of QuantisedTaps divided by 32, centre first: 16/32 = 0.5, 9/32 = 0.28125, 0,
// -2/32 = -0.0625 and 1/32 = 0.03125. By symmetry these five values stand for all nine taps.
const std::vector<long double> HalfList = {0.5L, 0.28125L, 0.0L, -0.0625L, 0.03125L};
// The same five coefficients as efc text, with order 8 for nine taps. Its drawing is the reference
// each converted form is compared with, so it must stay in step with HalfList.
const std::string HalfListByHand = Efc("8", "zero", "5", {"0.5", "0.28125", "0", "-0.0625", "0.03125"});

// Gives the nine taps in the element type a .npy case stores. Dividing by a power of two loses
// nothing even in float, so the float32 file can be held to the same bits as the longdouble one.
template <typename T>
std::vector<T> Taps()
{
    std::vector<T> taps;
    // The cast comes before the division: in integers 9 / 32 would be 0.
    for (const int tap : QuantisedTaps) taps.push_back(static_cast<T>(tap) / 32);
    return taps;
}

// Gives the undivided integers, for the cases that pass --scale 32. They lie between -2 and 16, so
// they fit the narrowest type used, int8.
template <typename T>
std::vector<T> Quantised()
{
    return {QuantisedTaps.begin(), QuantisedTaps.end()};
}

// One case of the table: the bytes to write, the name to write them under, and the options the
// tool needs to read them as the known filter.
struct Form {
    std::string file;
    std::string bytes;
    std::vector<std::string> options;
    // Matched as the beginning of the header's text after "from ", so a case may stop at the
    // closing parenthesis or go on to check what follows, such as ", symmetric".
    std::string made;  // how the header says the file was made
};

// Builds the table of accepted spellings. Integer cases need --scale 32 to become the known taps,
// while the half cases hold only c(0) .. c(4) and need --half, since five such values would
// otherwise be taken as a full, asymmetric filter.
std::vector<Form> Forms()
{
    const std::string column = "0.03125\n-0.0625\n0\n0.28125\n0.5\n0.28125\n0\n-0.0625\n0.03125\n";
    // The parenthesis is left open on purpose: each case closes it after naming its form.
    const std::string full = "h(0) .. h(8) (";
    // Each text case bends one habit of the reader: a byte order mark, one line of column names,
    // CRLF endings, numbers such as .03125, 0. and -6.25E-2, comments after '#', blank lines at
    // the end. In tabs.txt a lone carriage return separates values without ending the line, so the
    // form is still a row. The .npy cases vary byte order, shape, storage order, header version
    // and element type, and no_extension shows that the content, not the name, decides.
    return {
        {"column.txt", column, {}, full + "a text column), symmetric"},
        {"savetxt.txt",
         "3.125000000000000000e-02\n-6.250000000000000000e-02\n0.000000000000000000e+00\n2.812500000000000000e-01\n"
         "5.000000000000000000e-01\n2.812500000000000000e-01\n0.000000000000000000e+00\n-6.250000000000000000e-02\n"
         "3.125000000000000000e-02\n",
         {}, full + "a text column)"},
        {"row.csv", "\xEF\xBB\xBFh0,h1,h2,h3,h4,h5,h6,h7,h8\r\n.03125, -.0625, 0, .28125, .5, .28125, 0., -6.25E-2, +3.125e-2\r\n",
         {}, full + "a text row)"},
        {"header.csv", "# designed by hand\ntaps\r\n" + column, {}, full + "a text column)"},
        {"semicolons.txt", "0.03125;-0.0625;0;0.28125;0.5;0.28125;0;-0.0625;0.03125  # one row\n", {}, full + "a text row)"},
        {"octave.txt",
         "# Created by Octave\n# name: h\n# type: matrix\n# rows: 1\n# columns: 9\n"
         " 0.03125 -0.0625 0 0.28125 0.5 0.28125 0 -0.0625 0.03125\n\n\n",
         {}, full + "a text row)"},
        {"float64.npy", Npy("<f8", "(9,)", BytesOf(Taps<double>())), {}, full + "a NumPy float64 array)"},
        {"float32.npy", Npy("<f4", "(9,)", BytesOf(Taps<float>())), {}, full + "a NumPy float32 array)"},
        {"longdouble.npy", Npy("<f16", "(9,)", BytesOf(Taps<long double>())), {}, full + "a NumPy longdouble array)"},
        {"bigendian.npy", Npy(">f8", "(9,)", BytesOf(Taps<double>(), true)), {}, full + "a NumPy float64 array)"},
        {"column.npy", Npy("<f8", "(9, 1)", BytesOf(Taps<double>())), {}, full + "a NumPy float64 array)"},
        {"row.npy", Npy("<f8", "(1, 9)", BytesOf(Taps<double>()), true), {}, full + "a NumPy float64 array)"},
        {"int16.npy", Npy("<i2", "(9,)", BytesOf(Quantised<std::int16_t>())), {"--scale", "32"},
         full + "a NumPy int16 array), divided by 32, symmetric"},
        {"int64.npy", Npy(">i8", "(9,)", BytesOf(Quantised<std::int64_t>(), true)), {"--scale=32"}, full + "a NumPy int64 array)"},
        {"int8.npy", Npy("|i1", "(9,)", BytesOf(Quantised<std::int8_t>())), {"--scale", "3.2e1"}, full + "a NumPy int8 array)"},
        {"version2.npy", Npy("<f8", "(9,)", BytesOf(Taps<double>()), false, 2), {}, full + "a NumPy float64 array)"},
        {"no_extension", Npy("<f8", "(9,)", BytesOf(Taps<double>())), {}, full + "a NumPy float64 array)"},
        {"fir.coe", "; a lowpass, Q5\nRadix = 10;\nCoefficient_Width = 8;\nCoefData = 1,\n-2,\n0,\n9,\n16,\n9,\n0,\n-2,\n1;\n",
         {"--scale", "32"}, full + "an FPGA coefficient file)"},
        {"rom.coe", "MEMORY_INITIALIZATION_RADIX=10;\nMEMORY_INITIALIZATION_VECTOR=1 -2 0 9 16 9 0 -2 1;", {"--scale", "32"},
         full + "an FPGA coefficient file)"},
        {"fir_coe.txt", "radix=10;\ncoefdata=1,-2,0,9,16,9,0,-2,1;\n", {"--scale", "32"}, full + "an FPGA coefficient file)"},
        {"tabs.txt", "0.03125\t-0.0625\t0\t0.28125\r0.5\r0.28125\t 0\f-0.0625\v0.03125\r", {}, full + "a text row)"},
        {"comments.coe", "; FIR Compiler\n  ; Q5 taps\nradix=10;\n; the values\ncoefdata=1,-2,0,9,\n ; the centre\n16,9,0,-2,1;", {"--scale", "32"},
         full + "an FPGA coefficient file)"},
        {"half.txt", "0.5\n0.28125\n0\n-0.0625\n0.03125\n", {"--half"}, "the half list c(0) .. c(4) (a text column)"},
        {"half.npy", Npy("<f8", "(5,)", BytesOf(std::vector<double>{0.5, 0.28125, 0, -0.0625, 0.03125})), {"--half"},
         "the half list c(0) .. c(4) (a NumPy float64 array)"},
    };
}

// Draws the hand-written file once, then converts each form and compares the result three ways:
// the coefficients' bits, the data of the drawing, and the header text.
TEST(InputForms, EachDrawsAsTheHalfListWrittenByHand)
{
    const TempFolder folder;
    folder.Write("by_hand.efc", HalfListByHand);
    const std::string expected = ResponseData(folder.Path(), "by_hand.efc");
    // Guards the reference itself: if the hand-written file failed to draw, an empty text could
    // equal another empty text and the comparisons below would prove nothing.
    ASSERT_NE(expected.find("\n8000\t"), std::string::npos) << "the hand-written half list does not draw";
    for (const auto& form : Forms()) {
        SCOPED_TRACE(form.file);
        folder.Write(form.file, form.bytes);
        // A copy, because the case is const; its options go first, then the input and the output.
        std::vector<std::string> arguments = form.options;
        arguments.insert(arguments.end(), {form.file, "-o", "converted.efc"});
        const auto run = RunEfc(folder.Path(), arguments);
        // ASSERT, because every form writes the same converted.efc: after a failed run the checks
        // below would read the file left by the form before.
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, "");

        ExpectSameBits(ReadEfcCoefficients((folder / "converted.efc").string()), HalfList);
        // Compared inside EXPECT_TRUE, so a failure says that the drawings differ without printing
        // both long texts.
        EXPECT_TRUE(ResponseData(folder.Path(), "converted.efc") == expected);
        const std::string efc = Contents(folder / "converted.efc");
        // The header names the input as it was given on the command line. On failure only the part
        // before the coefficients is shown.
        EXPECT_TRUE(efc.starts_with("filter from " + form.file + "\norder: 8\nphase: zero\nmade by qsplot-efc from " + form.made))
            << efc.substr(0, efc.find("coefficients:"));
        // Five coefficients for nine taps, then the first value in full: one digit before the
        // point and twenty after it.
        EXPECT_NE(efc.find("\ncoefficients: 5\ncentre tap c(0) first, then c(1) .. c(4)\n--------\n5.00000000000000000000e-01\n"),
                  std::string::npos);
    }
}

// Standard input has no name: its content alone tells the form, and the output is named.
TEST(InputForms, StandardInputIsReadByItsContent)
{
    const TempFolder folder;
    folder.Write("taps.npy", Npy("<f4", "(9,)", BytesOf(Taps<float>())));
    folder.Write("taps.coe", "radix=10; coefdata=1,-2,0,9,16,9,0,-2,1;");
    // The first pair is spelled out to fix the type of the list; the second then converts to it.
    for (const auto& [file, options] : {std::pair{"taps.npy", ""}, {"taps.coe", "--scale 32"}}) {
        SCOPED_TRACE(file);
        // The script runs "$0", which is the program's path given after the script, so the path
        // needs no quoting of its own. The options are pasted in unquoted: "--scale 32" splits
        // into two words and an empty string adds none. The shell opens the file, so the program
        // sees only "-".
        const auto run = RunRaw(folder.Path(), {"sh", "-c", std::string("\"$0\" ") + options + " - -o converted.efc < " + file, QSPLOT_EFC});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ExpectSameBits(ReadEfcCoefficients((folder / "converted.efc").string()), HalfList);
        EXPECT_TRUE(Contents(folder / "converted.efc").starts_with("filter from standard input\n"));
    }
}

// Without -o the efc file is written beside the input, under its name.
TEST(InputForms, TheDefaultOutputIsTheInputWithTheEfcExtension)
{
    const TempFolder folder;
    folder.Write("design/lowpass.csv", "0.25,0.5,0.25\n");
    folder.Write("design/plain", "0.25 0.5 0.25\n");
    // Both inputs lie in a subfolder while the tool runs in the folder above, so an output placed
    // in the working folder would be missed here. An extension is replaced; a name without one
    // gets .efc added.
    for (const auto& [input, output] : {std::pair{"design/lowpass.csv", "design/lowpass.efc"}, {"design/plain", "design/plain.efc"}}) {
        SCOPED_TRACE(input);
        const auto run = RunEfc(folder.Path(), {input});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // Three taps, 0.25 0.5 0.25, leave the centre and one side.
        ExpectSameBits(ReadEfcCoefficients((folder / output).string()), {0.5L, 0.25L});
    }
}

}  // namespace
}  // namespace qsplot
