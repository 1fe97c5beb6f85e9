// Inputs qsplot-efc refuses: each with its one message, its exit status, and nothing written.

#include "efc_files.h"
#include "support/file_contents.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qsplot {
namespace {

using namespace testing;
namespace fs = std::filesystem;

// Repeats one value `count` times to reach the size limits. The separator also follows the last
// value: the default gives a column, and a blank gives one long row ending in a blank.
std::string Numbers(int count, const std::string& separator = "\n")
{
    std::string text;
    for (int n = 0; n < count; ++n) text += "0.001" + separator;
    return text;
}

// One refused input: what to write, how to call the tool, and the exact message and status to
// expect. The file name does double duty, as the trace for a failing case and, in most messages,
// as their first word.
struct RefusedInput {
    std::string file;
    std::string bytes;
    // When these begin with "--" they already name the input themselves, and the test does not add
    // `file` to the command.
    std::vector<std::string> options;
    // Compared whole. Positions in it are line:column, counted from 1 in bytes: in bom.txt the
    // mark takes three bytes and "0.5 " four, so 'x' stands at column 8.
    std::string message;  // after "qsplot-efc: "
    // 1 is for an input that was read and refused; the two cases with 2 are inputs the system
    // would not let the tool read.
    int exitCode = 1;
};

// Builds the table. Most inputs are wrong in one respect only, so that the message can have one
// cause: matrix.npy, for example, has the 48 bytes that 3 x 2 values of 8 bytes need, and only its
// shape is at fault.
std::vector<RefusedInput> RefusedInputs()
{
    // Stored in binary arrays below; the text cases spell NaN and infinity out, since a reader
    // built on strtold would accept those words, as it would the hexadecimal 0x1p-2.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Sixteen bytes of a little-endian x87 value: bytes 0 to 7 hold the significand, whose top bit
    // is the explicit integer bit, and bytes 8 and 9 the exponent and sign. Byte 9 alone gives a
    // nonzero exponent with the integer bit clear, which is no valid number.
    std::string unnormal(16, '\0');
    unnormal[9] = 0x3F;  // an exponent, and no integer bit
    // The opposite mismatch: a zero exponent belongs to zeros and denormals, whose integer bit is
    // clear, but here 0x80 in byte 7 sets it.
    std::string pseudoDenormal(16, '\0');
    pseudoDenormal[7] = static_cast<char>(0x80);  // no exponent, and the integer bit
    // Some figures worked out. In asymmetric.txt 0.25 - 0.2 = 0.05, and 0.05 / 0.5 = 0.1 of the
    // largest tap; in slightly.txt 1e-09 / 3 = 3.33e-10, just over the 1e-10 allowed. long_row.txt
    // has 4002 values, an even number, yet the size limit is what gets reported. In zero_dc.txt
    // -0.25 + 0.5 - 0.25 = 0. In overflow.txt 1e4930 / 1e-10 = 1e4940, beyond the largest extended
    // value of about 1.19e4932. In twice.coe the first two statements take 9 + 11 characters, so
    // the second coefdata begins at column 21.
    return {
        {"asymmetric.txt", "0.1\n0.2\n0.5\n0.25\n0.1\n", {},
         "asymmetric.txt: not symmetric: h(1) = 0.2 and h(3) = 0.25 differ by 0.05, 0.1 of the "
         "largest tap, beyond the tolerance 1e-12 (--tolerance)"},
        {"slightly.txt", "1\n2\n3\n2.000000001\n1\n", {"--tolerance", "1e-10"},
         "slightly.txt: not symmetric: h(1) = 2 and h(3) = 2.000000001 differ by 1e-09, 3.33e-10 of the "
         "largest tap, beyond the tolerance 1e-10 (--tolerance)"},
        {"even.csv", "0.25,0.5,0.5,0.25\n", {},
         "even.csv: 4 taps, an even number: a filter of even length has no centre tap, and qsplot draws zero-phase "
         "filters of odd length (even order)"},
        {"long.txt", Numbers(4003), {}, "long.txt: more than 4001 numbers; qsplot draws filters of at most 4001 taps (2001 coefficients)"},
        {"long.npy", Npy("<f8", "(4003,)", std::string(4003 * 8, '\0')), {},
         "long.npy: more than 4001 numbers; qsplot draws filters of at most 4001 taps (2001 coefficients)"},
        {"long_half.txt", Numbers(2002, " "), {"--half"},
         "long_half.txt: 2002 coefficients, more than the 2001 coefficients (4001 taps) qsplot draws"},
        {"empty.txt", "", {}, "empty.txt: holds no taps"},
        {"comments.txt", "# h\n\n   \n# nothing yet\n", {}, "comments.txt: holds no taps"},
        {"names.csv", "h\n", {}, "names.csv: holds no taps"},
        {"empty.npy", Npy("<f8", "(0,)", ""), {}, "empty.npy: holds no taps"},
        {"empty.coe", "radix=10;\ncoefdata=;\n", {}, "empty.coe: holds no taps"},
        {"word.txt", "0.5\n0.25x\n0.5\n", {}, "word.txt:2:1: '0.25x' is not a finite number"},
        {"names_twice.csv", "n,h\nh,h\n", {}, "names_twice.csv:2:1: 'h' is not a finite number"},
        {"comma.txt", "0,5\n0,25\n0,5\n", {}, "comma.txt:1: 2 values on one of 3 lines of numbers: give the taps as one column or one row"},
        {"columns.csv", "k,h\n0,0.25\n1,0.5\n2,0.25\n", {},
         "columns.csv:2: 2 values on one of 3 lines of numbers: give the taps as one column or one row"},
        {"mixed.csv", "0.25;0.5,0.25\n", {}, "mixed.csv:1:5: both ',' and ';' separate values on this line (the decimal point is '.')"},
        {"gap.csv", "0.25,,0.25\n", {}, "gap.csv:1:6: an empty value before or after ','"},
        {"hex.txt", "0x1p-2\n0.5\n0x1p-2\n", {}, "hex.txt:1:1: '0x1p-2' is not a finite number"},
        {"huge.txt", "1e5000\n1\n1e5000\n", {}, "huge.txt:1:1: '1e5000' is not a finite number"},
        {"nan.txt", "0.25\n NaN\n0.25\n", {}, "nan.txt:2:2: 'NaN' is not a finite number"},
        {"inf.csv", "-inf,1,-inf\n", {}, "inf.csv:1:1: '-inf' is not a finite number"},
        {"nan.npy", Npy("<f8", "(3,)", BytesOf(std::vector<double>{0.25, nan, 0.25})), {},
         "nan.npy: h(1) is NaN; every tap must be a finite number"},
        {"inf.npy", Npy("<f4", "(3,)", BytesOf(std::vector<float>{static_cast<float>(inf), 1, static_cast<float>(inf)})), {},
         "inf.npy: h(0) is infinite; every tap must be a finite number"},
        {"unnormal.npy", Npy("<f16", "(1,)", unnormal), {}, "unnormal.npy: element 0 is no valid x87 extended value"},
        {"pseudo_denormal.npy", Npy("<f16", "(1,)", pseudoDenormal), {},
         "pseudo_denormal.npy: element 0 is no valid x87 extended value"},
        {"matrix.npy", Npy("<f8", "(3, 2)", std::string(48, '\0')), {},
         "matrix.npy: an array of shape (3, 2): the taps must be one-dimensional, one column or one row"},
        {"scalar.npy", Npy("<f8", "()", std::string(8, '\0')), {},
         "scalar.npy: an array of shape (): the taps must be one-dimensional, one column or one row"},
        {"complex.npy", Npy("<c16", "(3,)", std::string(48, '\0')), {},
         "complex.npy: its elements, '<c16', are not numbers this tool reads (float32, float64, longdouble or integers of 1 to 8 bytes)"},
        {"short.npy", Npy("<f8", "(3,)", std::string(20, '\0')), {},
         "short.npy: its shape (3,) needs 24 bytes of float64 values, and 20 follow the header"},
        {"text.npy", "0.25 0.5 0.25\n", {}, "text.npy: not a NumPy .npy file"},
        {"hex.coe", "radix=16;\ncoefdata=1F,3A,1F;\n", {}, "hex.coe:1:7: radix 16: only radix=10 is read (other radices give words of a width the file does not state)"},
        {"novalues.coe", "radix=10;\n", {}, "novalues.coe: no 'coefdata=...;' statement"},
        {"noradix.coe", "coefdata=1,2,1;\n", {}, "noradix.coe: no 'radix=10;' statement"},
        {"unended.coe", "radix=10;\ncoefdata=1,\n2,\n1\n", {}, "unended.coe:2:1: the statement 'coefdata = ...' does not end in ';'"},
        {"word.coe", "radix=10;\ncoefdata=1,\n2x,\n1;\n", {}, "word.coe:3:1: '2x' is not a finite number"},
        {"zero_dc.txt", "-0.25\n0.5\n-0.25\n", {"--unit-dc"}, "zero_dc.txt: its gain at 0 Hz is 0, which --unit-dc cannot make 1"},
        {"overflow.txt", "1e4930\n1\n1e4930\n", {"--scale", "1e-10"},
         "overflow.txt: h(0) divided by the scale 1e-10 is too large for the extended format"},
        {"bom.txt", "\xEF\xBB\xBF" "0.5 x 0.5\n", {}, "bom.txt:1:8: 'x' is not a finite number"},
        {"garbage.txt", "0.5\n" + std::string(50, '7') + "z\n0.5\n", {},
         "garbage.txt:2:1: '" + std::string(40, '7') + "...' is not a finite number"},
        {"long_row.txt", Numbers(4002, " "), {}, "long_row.txt: more than 4001 numbers; qsplot draws filters of at most 4001 taps (2001 coefficients)"},
        {"trailing.npy", Npy("<f8", "(1,)", std::string(16, '\0')), {},
         "trailing.npy: its shape (1,) needs 8 bytes of float64 values, and 16 follow the header"},
        {"structured.npy", NpyWithHeader("{'descr': [('h', '<f8')], 'fortran_order': False, 'shape': (3,), }", std::string(24, '\0')),
         {}, "structured.npy: it holds a structured array, not a list of numbers"},
        {"odd_key.npy", NpyWithHeader("{'descr': '<f8', 'fortran_order': False, 'shape': (3,), 'x': 1}", std::string(24, '\0')),
         {}, "odd_key.npy: its header is no dictionary of 'descr', 'fortran_order' and 'shape'"},
        {"no_shape.npy", NpyWithHeader("{'descr': '<f8', 'fortran_order': False}", std::string(24, '\0')),
         {}, "no_shape.npy: its header is no dictionary of 'descr', 'fortran_order' and 'shape'"},
        {"half.npy", Npy("<f2", "(3,)", std::string(6, '\0')), {},
         "half.npy: its elements, '<f2', are not numbers this tool reads (float32, float64, longdouble or integers of 1 to 8 bytes)"},
        {"wide_bytes.npy", Npy("|i2", "(3,)", std::string(6, '\0')), {},
         "wide_bytes.npy: its elements, '|i2', are not numbers this tool reads (float32, float64, longdouble or integers of 1 to 8 bytes)"},
        {"version9.npy", Npy("<f8", "(3,)", std::string(24, '\0'), false, 9), {},
         "version9.npy: a NumPy file of format version 9, which is not read"},
        {"cut.npy", Npy("<f8", "(3,)", "").substr(0, 40), {}, "cut.npy: the file ends inside its header"},
        {"twice.coe", "radix=10;coefdata=1;coefdata=1;", {}, "twice.coe:1:21: a second 'coefdata' statement"},
        {"equals.coe", "radix=10;coefdata=1=2;", {}, "equals.coe:1:20: '=' inside the values"},
        {"stray.coe", "radix=10;\n, coefdata=1;", {}, "stray.coe:2:1: ',' where a key such as radix or coefdata belongs"},
        {"nokey.coe", "radix 10;", {}, "nokey.coe:1:1: the key 'radix' is not followed by '='"},
        {"missing.txt", "", {"--", "absent.txt"}, "cannot read 'absent.txt': No such file or directory.", 2},
        {"folder", "", {}, "cannot read 'folder': Is a directory.", 2},
    };
}

// The system's reason in the user's language, as qsplot-render gives it.
TEST(Refusals, GiveTheSystemsReasonInTheUsersLanguage)
{
    const TempFolder folder;
    // The third argument sets the environment of the run. This case needs the Japanese locale and
    // its system messages installed; otherwise the reason comes back in English and the test
    // fails.
    const auto run = RunEfc(folder.Path(), {"-o", "x.efc", "absent.txt"}, {"LC_ALL=ja_JP.UTF-8"});
    EXPECT_EQ(run.exitCode, 2);
    // Only the system's part is translated; the words around it stay in English.
    EXPECT_EQ(run.err, "qsplot-efc: cannot read 'absent.txt': そのようなファイルやディレクトリはありません.\n");
}

// Runs each refused input twice, once towards a file that does not exist and once towards one that
// does, and checks that the first is not created and the second not changed.
TEST(Refusals, SayWhatIsWrongWhereAndWriteNothing)
{
    const TempFolder folder;
    // Made once, before the loop: this case needs a directory where a file is expected, so the
    // steps below that write and remove the input leave it out.
    fs::create_directory(folder / "folder");
    folder.Write("earlier.efc", "an earlier filter");
    for (const auto& c : RefusedInputs()) {
        SCOPED_TRACE(c.file);
        if (c.file != "folder") folder.Write(c.file, c.bytes);
        // The message must be the same whether or not the output exists already.
        for (const std::string output : {"new.efc", "earlier.efc"}) {
            // The output goes first because a case's options may hold "--", after which "-o" would
            // be taken for a file name.
            std::vector<std::string> arguments = {"-o", output};
            arguments.insert(arguments.end(), c.options.begin(), c.options.end());
            // For missing.txt the options are "--" and "absent.txt", so the file written under the
            // case's own name is not the one asked for.
            if (c.options.empty() || c.options.front() != "--") arguments.push_back(c.file);
            const auto run = RunEfc(folder.Path(), arguments);
            // EXPECT keeps the loop going, so one run of the test shows every case that fails.
            EXPECT_EQ(run.exitCode, c.exitCode);
            EXPECT_EQ(run.err, "qsplot-efc: " + c.message + "\n");
            EXPECT_EQ(run.out, "");
        }
        // Checked after both runs, so a file created by either of them is caught.
        EXPECT_FALSE(fs::exists(folder / "new.efc"));
        EXPECT_EQ(Contents(folder / "earlier.efc"), "an earlier filter");
        // Each case from the same start, whatever the one before did.
        fs::remove(folder / "new.efc");
        folder.Write("earlier.efc", "an earlier filter");
        // Removing the input keeps the folder from filling up with the files of earlier cases.
        if (c.file != "folder") fs::remove(folder / c.file);
    }
}

// Memory stays bounded by the largest input taken, whatever is given.
TEST(Refusals, AnInputLargerThanAnyFilterNeedsIsNotRead)
{
    const TempFolder folder;
    const auto big = folder / "big.txt";
    // The stream is a temporary, closed at the end of this statement, so its text is in the file
    // before the size is changed.
    std::ofstream(big) << "0.5\n";
    // 64 << 20 is 67,108,864 bytes, so the file is one byte over the limit. The added part reads
    // as zeros and on most file systems takes up no disk space.
    fs::resize_file(big, (64 << 20) + 1);
    const auto run = RunEfc(folder.Path(), {"big.txt"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "qsplot-efc: big.txt: larger than 64 MiB, far more than any filter qsplot draws needs\n");
    // No -o was given, so this is the name the output would have had.
    EXPECT_FALSE(fs::exists(folder / "big.efc"));
}

}  // namespace
}  // namespace qsplot
