#include "output/terminal_text.h"

#include <gtest/gtest.h>

namespace qsplot {
namespace {

// Compares TerminalSafe's results with a table: control characters and bytes that are not valid
// UTF-8 become \xNN, one uppercase escape per byte, and other valid text passes unchanged.
TEST(TerminalSafe, EscapesWhatWouldDriveTheTerminalOrBreakTheLine)
{
    // The NUL row gives its length, 3 + 1 + 4 = 8, since a plain literal would end at the NUL;
    // "31m" is a separate literal because \x9B would otherwise take in the digits 31.
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"ファイルが見つかりません.", "ファイルが見つかりません."},
        {"'1.5e' は浮動小数点数ではありません", "'1.5e' は浮動小数点数ではありません"},
        {"\x1B]0;owned\x07\x1B[2J", "\\x1B]0;owned\\x07\\x1B[2J"},  // retitle, clear
        {"a\nb\rc\td", "a\\x0Ab\\x0Dc\\x09d"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"del\x7F", "del\\x7F"},
        {"c1 \xC2\x9B" "31m", "c1 \\xC2\\x9B31m"},  // CSI as a C1 character
        {"\xFF\xFE latin-1 \xE9t\xE9", "\\xFF\\xFE latin-1 \\xE9t\\xE9"},
        {"cut \xE3\x81", "cut \\xE3\\x81"},            // a character cut short
        {"overlong \xC0\xAF", "overlong \\xC0\\xAF"},
        {"surrogate \xED\xA0\x80", "surrogate \\xED\\xA0\\x80"},
        {"beyond \xF4\x90\x80\x80", "beyond \\xF4\\x90\\x80\\x80"},
        {"\xF0\x9F\x93\x88 and \xC2\xA0", "\xF0\x9F\x93\x88 and \xC2\xA0"},  // valid, not controls
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every failing row.
    for (const auto& c : cases) EXPECT_EQ(TerminalSafe(c.text), c.shown);
}

}  // namespace
}  // namespace qsplot
