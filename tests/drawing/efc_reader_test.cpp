/*
 * Feeds coefficient files held in memory to ReadStageFilters and checks the filters, the refusal
 * or the error that comes out, and in some tests how far each file was read. StageFiles holds the
 * sources with their readers, and Read turns a result or a thrown PlatformError into one Outcome.
 * The reading works through all stages step by step rather than file by file: orders, phases,
 * counts, then coefficients. Tests with faults in several stages therefore expect the one that the
 * earliest step meets. Efc builds the usual layout, while Lines and plain strings give the layouts
 * it cannot.
 */
#include "drawing/efc_reader.h"

#include "core/platform_error.h"
#include "support/efc_text.h"
#include "support/memory_byte_source.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qsplot {
namespace {

using testing::Efc;
using testing::MemoryByteSource;

// Ends every line with a line feed, the last one too, so a file made this way never stops in the
// middle of a line.
std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

// The open stage files of one drawing, held in memory.
class StageFiles {
public:
    explicit StageFiles(const std::vector<std::string>& contents)
    {
        for (const auto& bytes : contents) Add(std::make_unique<MemoryByteSource>(bytes));
    }
    // Each source sits behind a pointer, so its address holds when the vector grows, and a reader
    // always has the same index as its source.
    void Add(std::unique_ptr<MemoryByteSource> source)
    {
        sources_.push_back(std::move(source));
        readers_.emplace_back(*sources_.back());
    }
    // Flags that are not given count as false. There is room for four stages, so neither the files
    // nor the flags may be more than that. The copy is needed because vector<bool> packs its bits
    // and offers no bool array for a span.
    StageReading Read(const std::vector<bool>& flat, char separator)
    {
        bool flags[4] = {};
        for (std::size_t s = 0; s < flat.size(); ++s) flags[s] = flat[s];
        return ReadStageFilters(readers_, std::span(flags, readers_.size()), separator);
    }
    // Lets a test read on from where ReadStageFilters stopped, which shows how many lines it had
    // taken.
    LineReader& Reader(std::size_t stage) { return readers_[stage]; }

private:
    // Declared before the readers and so destroyed after them.
    std::vector<std::unique_ptr<MemoryByteSource>> sources_;
    std::vector<LineReader> readers_;
};

// What a reading gives: the filters, a refusal, or the text of the error it throws.
struct Outcome {
    enum Kind { Accepted, Refused, Error } kind;
    std::string message;  // the error's text, or the refusal's message
    // Filled only when the reading was accepted.
    std::vector<StageFilter> filters;
};

// Takes the files by reference because their reading positions move, and some tests look at those
// positions afterwards.
Outcome Read(StageFiles& files, const std::vector<bool>& flat = {}, char separator = '.')
{
    try {
        auto reading = files.Read(flat, separator);
        if (auto* refusal = std::get_if<StageRefusal>(&reading)) {
            return {Outcome::Refused, std::string(RefusalMessage(*refusal)), {}};
        }
        // The variant holds no refusal here, so it holds the filters and std::get does not throw.
        return {Outcome::Accepted, "", std::get<std::vector<StageFilter>>(std::move(reading))};
    } catch (const PlatformError& error) {
        return {Outcome::Error, error.message(), {}};
    }
}

const std::string EvenZeroRefusal = "フィルタ係数には偶数次零位相フィルタを指定して下さい。";
const std::string CountRefusal = "フィルタ係数の個数は 2001 以下として下さい。";
// The quoted part is the text as the parser saw it, so NotInteger("") means that the field was
// empty or its line missing.
std::string NotInteger(const std::string& s) { return "'" + s + "' は整数ではありません"; }
std::string NotFloat(const std::string& s) { return "'" + s + "' は浮動小数点数ではありません"; }

struct Case {
    const char* name;
    std::vector<std::string> files;
    Outcome::Kind kind;
    std::string message;  // for a refusal or an error
};

// Every case gets new files, since a reading uses them up, and runs with no flat stage and a point
// as the decimal separator.
void ExpectOutcomes(const std::vector<Case>& cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StageFiles files(c.files);
        const auto outcome = Read(files);
        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_EQ(outcome.message, c.message);
    }
}

const std::vector<std::string> Taps = {"0.5", "0.25"};

// A header value is what follows the colon, with blanks and tabs around it removed. Without a
// colon the first character is lost: 12 is read as 2, zero as ero and 4 as nothing. Coefficient
// lines have no label and may have spaces around the number, but no tab.
TEST(ReadStageFilters, AppliesTheHeaderRulesOfOneStage)
{
    const auto ok = Outcome::Accepted;
    const auto refused = Outcome::Refused;
    const auto error = Outcome::Error;
    // A line beyond the end of the file reads as empty. What follows depends on the step: an empty
    // order, count or coefficient is an error because it is no number, while an empty phase is
    // merely not zero and gives the refusal.
    ExpectOutcomes({
        {"plain", {Efc(" 2", " zero", " 2", Taps)}, ok, ""},
        {"blanks around values", {Efc(" \t 2 \t", "\t zero \t", "\t2 ", Taps)}, ok, ""},
        {"empty label", {Lines({"", ":2", ":zero", "", ":2", "", "", "0.5", "0.25"})}, ok, ""},
        {"CR LF line ends", {"t\r\no:2\r\np:zero\r\n\r\nc:1\r\n\r\n\r\n0.5\r\n"}, ok, ""},
        {"order 0", {Efc("0", "zero", "2", Taps)}, ok, ""},
        {"order -2", {Efc("-2", "zero", "2", Taps)}, ok, ""},
        {"order $A", {Efc("$A", "zero", "2", Taps)}, ok, ""},
        {"order 3", {Efc("3", "zero", "2", Taps)}, refused, EvenZeroRefusal},
        {"order -3", {Efc("-3", "zero", "2", Taps)}, refused, EvenZeroRefusal},
        {"order text", {Efc(" four ", "zero", "2", Taps)}, error, NotInteger("four")},
        {"order line 12 without colon gives 2", {Lines({"t", "12", "p:zero", "", "c:1", "", "", "1"})}, ok, ""},
        {"order line 4 without colon is empty", {Lines({"t", "4", "p:zero", "", "c:1", "", "", "1"})}, error, NotInteger("")},
        {"phase Zero", {Efc("2", "Zero", "2", Taps)}, refused, EvenZeroRefusal},
        {"phase line zero without colon gives ero", {Lines({"t", "o:2", "zero", "", "c:1", "", "", "1"})}, refused, EvenZeroRefusal},
        {"count text", {Efc("2", "zero", "two", Taps)}, error, NotInteger("two")},
        {"count 0 reads no line", {Efc("2", "zero", "0", {"not a number"})}, ok, ""},
        {"count -5 reads no line", {Efc("2", "zero", "-5", {"not a number"})}, ok, ""},
        {"coefficient with spaces", {Efc("2", "zero", "1", {"  0.5  "})}, ok, ""},
        {"coefficient with a trailing tab", {Efc("2", "zero", "1", {"0.5\t"})}, error, NotFloat("0.5\t")},
        {"coefficient with a label", {Efc("2", "zero", "1", {"c0: 0.5"})}, error, NotFloat("c0: 0.5")},
        {"decimal comma", {Efc("2", "zero", "1", {"0,5"})}, error, NotFloat("0,5")},
        {"lines after the coefficients", {Efc("2", "zero", "2", {"0.5", "0.25", "junk", "order:3"})}, ok, ""},
        {"0x1A in the header", {"t\norder:2\x1Aphase:zero\n\ncount:1\n\n\n1\n"}, refused, EvenZeroRefusal},
        {"ends before line 2", {"title\n"}, error, NotInteger("")},
        {"ends before line 3", {"title\norder: 2\n"}, refused, EvenZeroRefusal},
        {"ends before line 5", {"title\norder: 2\nphase: zero\n-\n"}, error, NotInteger("")},
        {"fewer coefficient lines than the count", {Efc("2", "zero", "3", Taps)}, error, NotFloat("")},
        {"count 2002", {Efc("2", "zero", "2002", Taps)}, refused, CountRefusal},
    });
}

// Several cases put the later step's fault in the earlier stage. With the count "two" in stage 1
// and the order 1 in stage 2 the refusal wins, whereas reading file by file would have stopped at
// "two".
TEST(ReadStageFilters, ReportsTheFirstFaultInReadingOrderAcrossStages)
{
    const auto refused = Outcome::Refused;
    const auto error = Outcome::Error;
    const auto good = Efc("2", "zero", "2", Taps);
    ExpectOutcomes({
        {"orders are parsed before any phase is compared",
         {Efc("2", "Zero", "2", Taps), Efc("n4", "zero", "2", Taps)}, error, NotInteger("n4")},
        {"the first order that is no integer, in stage order",
         {good, Efc("a", "zero", "2", Taps), Efc("b", "zero", "2", Taps)}, error, NotInteger("a")},
        {"one refusal for every mix of odd orders and wrong phases",
         {Efc("3", "zero", "2", Taps), Efc("2", "ZERO", "2", Taps), good, Efc("5", "", "2", Taps)},
         refused, EvenZeroRefusal},
        {"the refusal comes before any count",
         {Efc("2", "zero", "two", Taps), Efc("1", "zero", "2", Taps)}, refused, EvenZeroRefusal},
        {"every count is parsed before any coefficient",
         {Efc("2", "zero", "5", Taps), Efc("2", "zero", "many", Taps)}, error, NotInteger("many")},
        {"a count that is no integer comes before the 2001 limit",
         {Efc("2", "zero", "3000", Taps), Efc("2", "zero", "z", Taps)}, error, NotInteger("z")},
        {"the 2001 limit comes before any coefficient",
         {Efc("2", "zero", "2", {"bad"}), Efc("2", "zero", "2002", Taps)}, refused, CountRefusal},
        {"the first bad coefficient in stage order",
         {Efc("2", "zero", "2", {"0.5", "bad1"}), Efc("2", "zero", "1", {"bad2"})}, error, NotFloat("bad1")},
        {"then in line order",
         {good, Efc("2", "zero", "3", {"0.5", "x", "y"})}, error, NotFloat("x")},
    });
}

// If each order were parsed as soon as its line was read, the message would complain about 'x'
// instead of the failed read.
TEST(ReadStageFilters, ReadsEveryHeaderLineOfAllStagesBeforeParsingIt)
{
    // Stage 1's order is no integer, but reading line 2 of stage 2 fails first.
    StageFiles files({Efc("x", "zero", "1", {"1"})});
    files.Add(std::make_unique<MemoryByteSource>(Efc("2", "zero", "1", {"1"}), 8, 8));
    const auto outcome = Read(files);
    EXPECT_EQ(outcome.kind, Outcome::Error);
    EXPECT_EQ(outcome.message, "I/O エラー (5)");
}

TEST(ReadStageFilters, StoresTheHalfListCentreTapFirst)
{
    // The count is 3, so the fourth line, 99, must be left alone. The second file shows that every
    // stage gets its own count and list.
    StageFiles files({Efc("4", "zero", "3", {"0.5", " 0.25 ", "-1e-3", "99"}),
                      Efc("0", "zero", "1", {"2"})});
    const auto outcome = Read(files);
    ASSERT_EQ(outcome.kind, Outcome::Accepted) << outcome.message;
    ASSERT_EQ(outcome.filters.size(), 2u);
    const auto& first = outcome.filters[0];
    EXPECT_EQ(first.count, 3);
    EXPECT_EQ(first.coefficients[0], 0.5L);
    EXPECT_EQ(first.coefficients[1], 0.25L);
    // 0.001 has no exact binary form, so this holds only if the text is converted in extended
    // precision and not by way of double.
    EXPECT_EQ(first.coefficients[2], -1e-3L);
    EXPECT_EQ(first.coefficients[3], 0.0L);  // line 11 is never read
    EXPECT_EQ(outcome.filters[1].count, 1);
    EXPECT_EQ(outcome.filters[1].coefficients[0], 2.0L);
}

TEST(ReadStageFilters, UsesTheGivenDecimalSeparator)
{
    // Read with a comma, the second text is -1.25 x 0.1 = -0.125, which is exact in binary.
    StageFiles files({Efc("2", "zero", "2", {"0,5", "-1,25e-1"})});
    const auto outcome = Read(files, {}, ',');
    ASSERT_EQ(outcome.kind, Outcome::Accepted) << outcome.message;
    EXPECT_EQ(outcome.filters[0].coefficients[0], 0.5L);
    EXPECT_EQ(outcome.filters[0].coefficients[1], -0.125L);
}

TEST(ReadStageFilters, HoldsUpTo2001CoefficientsAndRefusesMore)
{
    // 2001 is the largest count allowed. The last tap differs from the others, so finding 7 at
    // index 2000 shows that the list was stored to its end.
    std::vector<std::string> taps(2001, "1e-3");
    taps.back() = "7";
    StageFiles full({Efc("4000", "zero", "2001", taps)});
    const auto outcome = Read(full);
    ASSERT_EQ(outcome.kind, Outcome::Accepted) << outcome.message;
    EXPECT_EQ(outcome.filters[0].count, 2001);
    EXPECT_EQ(outcome.filters[0].coefficients[2000], 7.0L);

    taps.push_back("1");
    // The fault is in stage 2 while stage 1 is in order, so the limit has to be tested for every
    // stage.
    StageFiles tooMany({Efc("2", "zero", "1", {"1"}), Efc("4002", "zero", "2002", taps)});
    EXPECT_EQ(Read(tooMany).message, CountRefusal);
    // Nothing after the count lines has been read.
    EXPECT_EQ(tooMany.Reader(1).ReadLine(), "");
    EXPECT_EQ(tooMany.Reader(1).ReadLine(), "--");
}

TEST(ReadStageFilters, ReadsNoLineAfterLine3OnRefusal)
{
    StageFiles files({Efc("2", "zero", "1", {"1"}), Efc("3", "zero", "1", {"1"})});
    ASSERT_EQ(Read(files).kind, Outcome::Refused);
    EXPECT_EQ(files.Reader(0).ReadLine(), "-");
    EXPECT_EQ(files.Reader(1).ReadLine(), "-");
}

// A flat stage is read in full first; then its count becomes 0 and its first coefficient 1, and
// the rest of the list stays as read. The stage beside it must not change.
TEST(ReadStageFilters, MakesFlatStagesAfterReadingThemLikeAnyOther)
{
    StageFiles files({Efc("2", "zero", "2", {"0.5", "0.25"}), Efc("2", "zero", "2", {"0.5", "0.25"})});
    const auto outcome = Read(files, {false, true});
    ASSERT_EQ(outcome.kind, Outcome::Accepted) << outcome.message;
    EXPECT_EQ(outcome.filters[0].count, 2);
    EXPECT_EQ(outcome.filters[0].coefficients[0], 0.5L);
    EXPECT_EQ(outcome.filters[1].count, 0);
    EXPECT_EQ(outcome.filters[1].coefficients[0], 1.0L);
    EXPECT_EQ(outcome.filters[1].coefficients[1], 0.25L);  // kept, unused

    // A flat stage's file is still tested.
    const struct {
        const char* name;
        std::string file;
        std::string message;
    } faults[] = {
        {"odd order", Efc("3", "zero", "1", {"1"}), EvenZeroRefusal},
        {"bad count", Efc("2", "zero", "n", {"1"}), NotInteger("n")},
        {"bad coefficient", Efc("2", "zero", "2", {"1", "oops"}), NotFloat("oops")},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.name);
        StageFiles flatFault({fault.file});
        // Comparing the message is enough: an accepted reading gives an empty one, and none of the
        // expected messages is empty.
        EXPECT_EQ(Read(flatFault, {true}).message, fault.message);
    }
}

}  // namespace
}  // namespace qsplot
