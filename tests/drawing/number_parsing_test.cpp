/*
 * Checks the conversion of texts to 32-bit integers and to extended floating-point values. Tables
 * list accepted texts with their exact values and refused texts with the exact error message. A
 * random test then compares ParseFloat with MPFR: FloatTexts makes a valid text, ReferenceValue
 * gives its value, and a broken variant of the same text must be refused.
 */
#include "drawing/number_parsing.h"

#include "core/platform_error.h"

#include <gtest/gtest.h>

#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace qsplot {
namespace {

using namespace std::string_literals;

TEST(ParseInteger, AcceptsDecimalAndHexadecimalForms)
{
    // Hexadecimal digits give a 32-bit pattern read as two's complement, and the sign is applied
    // afterwards: $FFFFFFFF is -1, so -$FFFFFFFF is 1. Leading zeros do not count towards the
    // size.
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
    // Blanks may lead but not trail. The decimal 2147483648 is refused although $80000000 is
    // accepted; in hexadecimal the limit is 32 bits, which $100000000 exceeds.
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
        // Compared without a tolerance, since rounding to nearest with ties to even leaves one
        // right result.
        EXPECT_EQ(ParseFloat(c.text, c.separator), c.value);
    }
    // -0 equals 0 in a comparison, so the sign needs its own check.
    EXPECT_TRUE(std::signbit(ParseFloat("-0", '.')));
}

TEST(ParseFloat, RefusesOtherFormsQuotingTheWholeText)
{
    // A number needs a digit on at least one side of the separator and, after an e, at least one
    // in the exponent. Too large a value is refused, while one too small becomes 0 in the test
    // above.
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
        {"1.2e4932", '.'}, {"-1e5000", '.'},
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

TEST(ParseFloat, QuotesLongTextsByTheirBeginning)
{
    constexpr std::size_t whole = 4096;  // the longest text quoted whole
    const std::string japanese = "\xE3\x81\x82";  // one character of three bytes
    // The cut never splits a character. After 4095 x the three-byte character would cross the
    // limit and is left out whole; after 4093 x it ends exactly at byte 4096 and stays.
    const struct {
        std::string text;
        std::string quoted;
    } cases[] = {
        {std::string(300, 'x'), std::string(300, 'x')},  // a long line of an ordinary file
        {std::string(whole, 'x'), std::string(whole, 'x')},
        {std::string(whole + 1, 'x'), std::string(whole, 'x') + "..."},
        {std::string(whole - 1, 'x') + japanese + "tail", std::string(whole - 1, 'x') + "..."},
        {std::string(whole - 2, 'x') + japanese + "tail", std::string(whole - 2, 'x') + "..."},
        {std::string(whole - 3, 'x') + japanese + "tail", std::string(whole - 3, 'x') + japanese + "..."},
        {"1" + std::string(100000000, '0'), "1" + std::string(whole - 1, '0') + "..."},  // too large, and a 100 MB line
    };
    for (const auto& c : cases) {
        // The trace shows the size instead of the text, which is 100 MB long in the last case.
        SCOPED_TRACE(c.text.size());
        try {
            ParseFloat(c.text, '.');
            ADD_FAILURE() << "accepted";
        } catch (const PlatformError& error) {
            EXPECT_EQ(error.message(), "'" + c.quoted + "' は浮動小数点数ではありません");
        }
        EXPECT_THROW(ParseInteger(c.text), PlatformError);
    }
}

// Random texts of the accepted syntax: blanks, sign, digits around the separator, exponent.
class FloatTexts {
public:
    explicit FloatTexts(unsigned seed) : random_(seed) {}

    std::string Next(char separator)
    {
        std::string text(Pick(0, 2), ' ');
        const int sign = Pick(0, 2);
        if (sign == 1) text += '-';
        if (sign == 2) text += '+';
        const int whole = Pick(0, 25);
        // Without whole digits there is at least one fraction digit, so ".5" can occur but a lone
        // separator cannot.
        const int fraction = whole == 0 ? Pick(1, 25) : Pick(0, 25);
        text += Digits(whole);
        if (fraction > 0 || Pick(0, 3) == 0) text += separator;
        text += Digits(fraction);
        if (Pick(0, 1) == 1) {
            text += Pick(0, 1) ? 'e' : 'E';
            const int exponentSign = Pick(0, 2);
            if (exponentSign == 1) text += '-';
            if (exponentSign == 2) text += '+';
            // Up to 4000 keeps the values in the normal range: 25 digits reach below 1e4025, and
            // the smallest nonzero value is 1e-4025. Overflow and subnormal rounding therefore
            // cannot disturb the comparison with MPFR.
            text += std::to_string(Pick(0, 4000));
        }
        return text + std::string(Pick(0, 2), ' ');
    }

    // A change that puts any accepted text outside the syntax.
    std::string Broken(std::string text, char separator)
    {
        // The size itself is a valid position, so the x may also land at the very end.
        const auto at = static_cast<std::size_t>(Pick(0, static_cast<int>(text.size())));
        switch (Pick(0, 4)) {
        case 0: return text + "\t";
        case 1: return text.insert(at, "x");
        // Gives an exponent without digits, or a second exponent: "1e5" becomes "1e5e1".
        case 2: return text.find_first_of("eE") == std::string::npos ? text + "e" : text + "e1";
        // Needs a digit in the text, which Next guarantees; insert would throw at npos.
        case 3: return text.insert(text.find_first_of("0123456789"), 1, separator == '.' ? ',' : '.');
        default: return text.find(separator) == std::string::npos ? text + "\n" : text + separator;
        }
    }

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    std::string Digits(int count)
    {
        std::string digits;
        for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + Pick(0, 9));
        return digits;
    }

    // Shared by Next and Broken, so one more draw in either changes all later texts of a run.
    std::mt19937 random_;
};

// The text converted by MPFR to the nearest value with a 64-bit significand.
long double ReferenceValue(const std::string& text, char separator)
{
    // MPFR gets a period whatever the separator under test, and no blanks, as trailing ones would
    // make mpfr_set_str fail.
    std::string plain;
    for (const char c : text) {
        if (c != ' ') plain += c == separator ? '.' : c;
    }
    mpfr_t value;
    // 64 bits match the extended significand, so the decimal text is rounded once; a wider value
    // would be rounded again in mpfr_get_ld.
    mpfr_init2(value, 64);
    EXPECT_EQ(mpfr_set_str(value, plain.c_str(), 10, MPFR_RNDN), 0) << plain;
    const long double result = mpfr_get_ld(value, MPFR_RNDN);
    mpfr_clear(value);
    return result;
}

TEST(ParseFloat, AgreesWithAnIndependentCorrectlyRoundedConversion)
{
    for (const char separator : {'.', ','}) {
        SCOPED_TRACE(std::string("separator ") + separator);
        // The separator's character code is the seed, so each separator has its own repeatable
        // sequence.
        FloatTexts texts(separator);
        int mismatches = 0;
        // Stops after five wrong or refused texts, so that a faulty parser does not flood the
        // output.
        for (int i = 0; i < 20000 && mismatches < 5; ++i) {
            const std::string text = texts.Next(separator);
            const long double expected = ReferenceValue(text, separator);
            try {
                const long double parsed = ParseFloat(text, separator);
                // Texts such as "-0" are possible, and their sign would be lost in the comparison
                // alone.
                if (parsed != expected || std::signbit(parsed) != std::signbit(expected)) {
                    ++mismatches;
                    ADD_FAILURE() << "\"" << text << "\"";
                }
            } catch (const PlatformError&) {
                ++mismatches;
                ADD_FAILURE() << "refused \"" << text << "\"";
            }
            const std::string broken = texts.Broken(text, separator);
            EXPECT_THROW(ParseFloat(broken, separator), PlatformError) << "\"" << broken << "\"";
        }
    }
}

}  // namespace
}  // namespace qsplot
