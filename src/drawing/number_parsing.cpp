#include "drawing/number_parsing.h"

#include "core/platform_error.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <optional>
#include <string>

namespace qsplot {

namespace {

constexpr std::uint64_t Max32BitPattern = 0xFFFFFFFFu;
constexpr std::uint64_t MaxNegativeMagnitude = 2147483648u;
constexpr std::uint64_t MaxPositiveMagnitude = 2147483647u;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::optional<unsigned> HexDigitValue(char c)
{
    if (IsDigit(c)) return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    return std::nullopt;
}

// A cursor over the text being parsed.
struct Scanner {
    std::string_view text;
    std::size_t at = 0;

    bool AtEnd() const { return at == text.size(); }
    char Peek() const { return AtEnd() ? '\0' : text[at]; }
    bool Accept(char c)
    {
        if (AtEnd() || text[at] != c) return false;
        ++at;
        return true;
    }
    void SkipSpaces()
    {
        while (Accept(' ')) {}
    }
    // Returns true for a minus sign.
    bool AcceptSign() { return !Accept('+') && Accept('-'); }
};

bool AcceptHexPrefix(Scanner& in)
{
    if (in.Accept('$') || in.Accept('x') || in.Accept('X')) return true;
    const auto rest = in.text.substr(in.at);
    if (rest.starts_with("0x") || rest.starts_with("0X")) {
        in.at += 2;
        return true;
    }
    return false;
}

// Digits up to the end of the text, accumulated while they stay within `limit`.
std::optional<std::uint64_t> DigitsValue(Scanner& in, unsigned base, std::uint64_t limit)
{
    if (in.AtEnd()) return std::nullopt;
    std::uint64_t value = 0;
    for (; !in.AtEnd(); ++in.at) {
        const auto digit = HexDigitValue(in.Peek());
        if (!digit || *digit >= base) return std::nullopt;
        value = value * base + *digit;
        if (value > limit) return std::nullopt;
    }
    return value;
}

std::optional<std::int32_t> IntegerValue(std::string_view text)
{
    Scanner in{text};
    in.SkipSpaces();
    const bool negative = in.AcceptSign();
    if (AcceptHexPrefix(in)) {
        const auto pattern = DigitsValue(in, 16, Max32BitPattern);
        if (!pattern) return std::nullopt;
        // A hexadecimal value is a 32-bit pattern: $FFFFFFFF is -1, and a sign negates the
        // pattern modulo 2^32.
        const auto bits = static_cast<std::uint32_t>(*pattern);
        return static_cast<std::int32_t>(negative ? 0u - bits : bits);
    }
    const auto magnitude =
        DigitsValue(in, 10, negative ? MaxNegativeMagnitude : MaxPositiveMagnitude);
    if (!magnitude) return std::nullopt;
    const auto value = static_cast<std::int64_t>(*magnitude);
    return static_cast<std::int32_t>(negative ? -value : value);
}

// Copies a run of decimal digits and returns its length.
std::size_t CopyDigits(Scanner& in, std::string& out)
{
    const auto start = in.at;
    while (IsDigit(in.Peek())) out += in.text[in.at++];
    return in.at - start;
}

// The text in the C locale's form ("." as the separator, no spaces), or nothing when it is
// outside the accepted syntax.
std::optional<std::string> CanonicalFloatText(std::string_view text, char decimalSeparator)
{
    Scanner in{text};
    std::string out;
    in.SkipSpaces();
    if (in.AcceptSign()) out += '-';
    auto mantissaDigits = CopyDigits(in, out);
    if (in.Accept(decimalSeparator)) {
        out += '.';
        mantissaDigits += CopyDigits(in, out);
    }
    if (mantissaDigits == 0) return std::nullopt;
    if (in.Accept('e') || in.Accept('E')) {
        out += 'e';
        if (in.AcceptSign()) out += '-';
        if (CopyDigits(in, out) == 0) return std::nullopt;
    }
    in.SkipSpaces();
    if (!in.AtEnd()) return std::nullopt;
    return out;
}

// Any ordinary header value or coefficient line shows whole, and a 100 MB line still makes a
// message of reasonable size.
constexpr std::size_t QuotedBytes = 4096;

std::string Quoted(std::string_view text) { return QuotedForMessage(text, QuotedBytes); }

locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

}  // namespace

std::string QuotedForMessage(std::string_view text, std::size_t bytes)
{
    if (text.size() <= bytes) return "'" + std::string(text) + "'";
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return "'" + std::string(text.substr(0, end)) + "...'";
}

std::int32_t ParseInteger(std::string_view text)
{
    const auto value = IntegerValue(text);
    if (!value) throw PlatformError(Quoted(text) + " は整数ではありません");
    return *value;
}

std::optional<long double> FloatValue(std::string_view text, char decimalSeparator)
{
    const auto canonical = CanonicalFloatText(text, decimalSeparator);
    if (!canonical) return std::nullopt;
    const long double value = strtold_l(canonical->c_str(), nullptr, CLocale());
    if (std::isinf(value)) return std::nullopt;
    return value;
}

long double ParseFloat(std::string_view text, char decimalSeparator)
{
    const auto value = FloatValue(text, decimalSeparator);
    if (!value) throw PlatformError(Quoted(text) + " は浮動小数点数ではありません");
    return *value;
}

}  // namespace qsplot
