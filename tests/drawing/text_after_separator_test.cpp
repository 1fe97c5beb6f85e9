#include "drawing/text_after_separator.h"

#include <gtest/gtest.h>

#include <string>

namespace qsplot {
namespace {

struct Case {
    std::string text;
    char separator;
    std::string expected;
};

TEST(TextAfterSeparator, TakesTheTextAfterTheFirstSeparatorAndTrimsBlanks)
{
    const Case cases[] = {
        {"a:b:c", ':', "b:c"},
        {"order: 126", ':', "126"},
        {":4", ':', "4"},
        {"phase:\tzero\t ", ':', "zero"},
        {"phase:  zero  ", ':', "zero"},
        // Without the separator the text runs from the second character on.
        {"12", ':', "2"},
        {"zero", ':', "ero"},
        {"4", ':', ""},
        {"", ':', ""},
        {"order:", ':', ""},
        {"order: \t ", ':', ""},
        // Only spaces and tabs are trimmed.
        {"phase: zero\r", ':', "zero\r"},
        {"phase:\nzero", ':', "\nzero"},
        {"phase:\u3000zero", ':', "\u3000zero"},
        // Path extensions: the first "." anywhere in the path counts.
        {"C:\\flt\\lp.efc", '.', "efc"},
        {"C:\\flt.v\\lp.efc", '.', "v\\lp.efc"},
        {"/home/u/lp.efc ", '.', "efc"},
        {"lp", '.', "p"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        EXPECT_EQ(TextAfterSeparator(c.text, c.separator), c.expected);
    }
}

}  // namespace
}  // namespace qsplot
