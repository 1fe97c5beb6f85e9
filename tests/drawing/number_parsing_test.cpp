#include "drawing/number_parsing.h"

#include "chart/platform_error.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

namespace qsplot {
namespace {

using namespace std::string_literals;

TEST(ParseInteger, AcceptsDecimalAndHexadecimalForms)
{
    const struct {
        std::string text;
        std::int32_t value;
    } cases[] = {
        {"0", 0},
        {"4", 4},
        {"+4", 4},
        {"-2", -2},
        {"-0", 0},
        {"  126", 126},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"00000000000000000000042", 42},
        {"$A", 10},
        {"xff", 255},
        {"X10", 16},
        {"0x1F", 31},
        {"0X1f", 31},
        {" -$A", -10},
        {"$7FFFFFFF", 2147483647},
        {"$FFFFFFFF", -1},
        {"$80000000", std::numeric_limits<std::int32_t>::min()},
        {"-$FFFFFFFF", 1},
        {"$000000000A", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        EXPECT_EQ(ParseInteger(c.text), c.value);
    }
}

TEST(ParseInteger, RefusesEverythingElseQuotingTheText)
{
    const std::string refused[] = {
        "", " ", "+", "-", "4 ", "\t4", "4\t", "1 2", "+-1", "--1", "+ 1", "1.0", "1e3", "12a",
        "2147483648", "-2147483649", "99999999999999999999", "$", "x", "0x", "$G", "0x-1",
        "$100000000", "$ A", "0$A", "\xD9\xA1", "4\r", "4\0"s,
    };
    for (const auto& text : refused) {
        SCOPED_TRACE("\"" + text + "\"");
        try {
            ParseInteger(text);
            ADD_FAILURE() << "accepted";
        } catch (const PlatformError& error) {
            EXPECT_EQ(error.message(), "'" + text + "' は整数ではありません");
        }
    }
}

TEST(ParseFloat, AcceptsTheDecimalSyntaxRoundedToNearest)
{
    const struct {
        std::string text;
        char separator;
        long double value;
    } cases[] = {
        {"0.5", '.', 0.5L},
        {"  -1.25e-3  ", '.', -1.25e-3L},
        {"+3", '.', 3.0L},
        {"5.", '.', 5.0L},
        {".5", '.', 0.5L},
        {"1E10", '.', 1e10L},
        {"1e+10", '.', 1e10L},
        {"2.5E-0", '.', 2.5L},
        {"0.1", '.', 0.1L},
        {"0,1", ',', 0.1L},
        {"-,75e2", ',', -75.0L},
        {"0e999999999999", '.', 0.0L},
        {"1e0000000000000000000000000000005", '.', 1e5L},
        {"1.18973149535723176502e+4932", '.', LDBL_MAX},
        {"3.36210314311209350626e-4932", '.', LDBL_MIN},
        // Exactly half way between 1 and the next extended value: ties to even.
        {"1.0000000000000000000542101086242752217003726400434970855712890625", '.', 1.0L},
        {"1.00000000000000000005421010862427522170037264004349708557128906251", '.',
         1.0L + 0x1p-63L},
        {"0." + std::string(5000, '0') + "1", '.', 0.0L},  // underflows silently
        {"1e-4940", '.', 1e-4940L},  // subnormal
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.text.substr(0, 80) + "\" with separator '" + c.separator + "'");
        EXPECT_EQ(ParseFloat(c.text, c.separator), c.value);
    }
    EXPECT_TRUE(std::signbit(ParseFloat("-0", '.')));
}

TEST(ParseFloat, RefusesOtherFormsQuotingTheWholeText)
{
    const struct {
        std::string text;
        char separator;
    } cases[] = {
        {"", '.'}, {" ", '.'}, {".", '.'}, {"-", '.'}, {"e5", '.'}, {".e5", '.'},
        {"1e", '.'}, {"1e+", '.'}, {"1e 5", '.'}, {"1e5.5", '.'}, {"1.2.3", '.'},
        {"inf", '.'}, {"-INF", '.'}, {"nan", '.'}, {"infinity", '.'}, {"0x1p3", '.'},
        {"1,5", '.'}, {"1.5", ','}, {"1,000.5", '.'}, {"1.000,5", ','},
        {"\t1", '.'}, {"1\t", '.'}, {"1 2", '.'}, {"- 1", '.'}, {"++1", '.'},
        {"c0: 0.5", '.'}, {"0.5\r", '.'}, {"0.5\n", '.'}, {"0.5\0"s, '.'}, {"\xD9\xA1", '.'},
        // Too large for the extended format.
        {"1.2e4932", '.'}, {"-1e5000", '.'}, {"1" + std::string(5000, '0'), '.'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.text.substr(0, 80) + "\" with separator '" + c.separator + "'");
        try {
            ParseFloat(c.text, c.separator);
            ADD_FAILURE() << "accepted";
        } catch (const PlatformError& error) {
            EXPECT_EQ(error.message(), "'" + c.text + "' は浮動小数点数ではありません");
        }
    }
}

}  // namespace
}  // namespace qsplot
