#include "drawing/text_after_separator.h"

#include <gtest/gtest.h>

#include <string>

namespace qsplot {
namespace {

struct Case {
    std::string text;
    char separator;
    bool trimLeading;
    bool trimTrailing;
    std::string expected;
};

TEST(TextAfterSeparator, TakesTheTextAfterTheFirstSeparatorAndTrimsBlanks)
{
    const Case cases[] = {
        {"a:b:c", ':', true, true, "b:c"},
        {"order: 126", ':', true, true, "126"},
        {":4", ':', true, true, "4"},
        {"phase:\tzero\t ", ':', true, true, "zero"},
        {"phase:  zero  ", ':', false, false, "  zero  "},
        {"phase:  zero  ", ':', true, false, "zero  "},
        {"phase:  zero  ", ':', false, true, "  zero"},
        // Without the separator the text runs from the second character on.
        {"12", ':', true, true, "2"},
        {"zero", ':', true, true, "ero"},
        {"4", ':', true, true, ""},
        {"", ':', true, true, ""},
        {"order:", ':', true, true, ""},
        {"order: \t ", ':', true, true, ""},
        // Only spaces and tabs are trimmed.
        {"phase: zero\r", ':', true, true, "zero\r"},
        {"phase:\nzero", ':', true, true, "\nzero"},
        {"phase:\u3000zero", ':', true, true, "\u3000zero"},
        // Path extensions: the first "." anywhere in the path counts.
        {"C:\\flt\\lp.efc", '.', true, true, "efc"},
        {"C:\\flt.v\\lp.efc", '.', true, true, "v\\lp.efc"},
        {"/home/u/lp.efc ", '.', true, true, "efc"},
        {"lp", '.', true, true, "p"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        EXPECT_EQ(TextAfterSeparator(c.text, c.separator, c.trimLeading, c.trimTrailing), c.expected);
    }
}

}  // namespace
}  // namespace qsplot
