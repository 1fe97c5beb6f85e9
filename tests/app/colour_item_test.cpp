/*
 * Checks the lookup of a colour by its beginning: the first match in list order wins, so "b" gives
 * black and not blue, and text that begins no item gives -1.
 */
#include "app/colour_item.h"

#include <gtest/gtest.h>

namespace qsplot {
namespace {

TEST(ColourItemIndex, IsTheFirstItemBeginningWithTheTextInAnyCase)
{
    const QStringList items = {"black", "red", "blue", "lime", "aqua"};
    const struct {
        const char* text;
        int index;
    } cases[] = {
        {"black", 0}, {"red", 1}, {"r", 1}, {"RED", 1}, {"b", 0}, {"blu", 2}, {"Aqua", 4},
        {"green", -1}, {"redder", -1}, {"", -1}, {" red", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ColourItemIndex(items, c.text), c.index);
    }
}

}  // namespace
}  // namespace qsplot
