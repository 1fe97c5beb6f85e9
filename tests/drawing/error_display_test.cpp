/*
 * Checks that ErrorDisplayText adds a full stop only when the last character sorts after it: '/'
 * gets one, while ')' and ',' sort before it and do not, and an empty message stays empty.
 */
#include "drawing/error_display.h"

#include <gtest/gtest.h>

namespace qsplot {
namespace {

TEST(ErrorDisplayText, AddsAFullStopAfterCharactersThatSortAfterIt)
{
    const struct {
        std::string message;
        std::string shown;
    } cases[] = {
        {"ファイルが見つかりません", "ファイルが見つかりません."},
        {"'abc' は浮動小数点数ではありません", "'abc' は浮動小数点数ではありません."},
        {"I/O エラー (5)", "I/O エラー (5)"},
        {"ends with a stop.", "ends with a stop."},
        {"ends with a slash/", "ends with a slash/."},
        {"ends with a comma,", "ends with a comma,"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(ErrorDisplayText(c.message), c.shown);
    }
}

}  // namespace
}  // namespace qsplot
