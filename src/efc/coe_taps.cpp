/*
 * Splits the text into words and the marks '=', ',' and ';' and reads them as a run of statements,
 * gathering the values of one into the taps. Tokens hands out one token at a time with its
 * position, so a refusal can point at a line and column. CoeReader takes the key and '=' itself,
 * then passes the stream to one of three statement readers, which consume through the closing ';'
 * so that the next token is a key again. Whether radix and values were seen is checked at the end,
 * so the two may come in either order.
 */
#include "efc/coe_taps.h"

#include "core/ascii_case.h"

#include <algorithm>
#include <array>
#include <optional>

namespace qsplot {

namespace {

constexpr std::array<std::string_view, 2> RadixKeys = {"radix", "memory_initialization_radix"};
constexpr std::array<std::string_view, 2> ValueKeys = {"coefdata", "memory_initialization_vector"};
constexpr std::string_view DecimalRadix = "10";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool IsPunctuation(char c) { return c == '=' || c == ',' || c == ';'; }

// Tokens returned by Next() are never empty, which lets IsWord look at the first character
// unchecked.
struct Token {
    std::string_view text;  // a word, or one of "=", ",", ";"
    std::size_t line;       // from 1
    std::size_t column;     // from 1

    bool Is(char punctuation) const { return text.size() == 1 && text[0] == punctuation; }
    bool IsWord() const { return !IsPunctuation(text[0]); }
};

// The words and punctuation of the file one at a time, comment lines left out.
class Tokens {
public:
    explicit Tokens(std::string_view text) : text_(text) {}

    std::optional<Token> Next()
    {
        for (;;) {
            while (at_ < text_.size() && IsBlank(text_[at_])) Advance();
            if (at_ == text_.size()) return std::nullopt;
            // A ';' with nothing but blanks before it on its line opens a comment. The closing ';'
            // of a statement therefore has to follow something on its own line.
            if (text_[at_] != ';' || !AtLineStart()) break;
            while (at_ < text_.size() && text_[at_] != '\n') Advance();
        }
        // The position is taken before Advance moves on; columns count bytes, so a tab counts as
        // one.
        const Token start{{}, line_, at_ - lineStart_ + 1};
        const auto first = at_;
        if (IsPunctuation(text_[at_])) {
            Advance();
        } else {
            while (at_ < text_.size() && !IsBlank(text_[at_]) && !IsPunctuation(text_[at_])) Advance();
        }
        return Token{text_.substr(first, at_ - first), start.line, start.column};
    }

private:
    void Advance()
    {
        // The newline still belongs to the line it ends; the character after it gets column 1.
        if (text_[at_++] != '\n') return;
        ++line_;
        lineStart_ = at_;
    }
    // Only blanks before `at_` on its line.
    bool AtLineStart() const
    {
        return std::all_of(text_.begin() + static_cast<std::ptrdiff_t>(lineStart_),
                           text_.begin() + static_cast<std::ptrdiff_t>(at_), IsBlank);
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
    std::size_t lineStart_ = 0;
};

// Good for one Read(), which moves the values out; name_ is a reference, so the name must outlive
// the reader.
class CoeReader {
public:
    CoeReader(std::string_view text, const std::string& name) : tokens_(text), name_(name) {}

    TapReading Read()
    {
        while (const auto key = tokens_.Next()) {
            if (!key->IsWord()) return At(*key, "'" + std::string(key->text) + "' where a key such as radix or coefdata belongs");
            const auto equals = tokens_.Next();
            if (!equals || !equals->Is('=')) return At(*key, "the key '" + std::string(key->text) + "' is not followed by '='");
            const std::string lower = AsciiLowercase(key->text);
            auto refusal = std::ranges::find(RadixKeys, lower) != RadixKeys.end()   ? ReadRadix(*key)
                           : std::ranges::find(ValueKeys, lower) != ValueKeys.end() ? ReadValues(*key)
                                                                                    : SkipStatement(*key);
            if (refusal) return *refusal;
        }
        if (!radixSeen_) return Refusal{name_ + ": no 'radix=10;' statement"};
        if (!values_) return Refusal{name_ + ": no 'coefdata=...;' statement"};
        return InputTaps{std::move(*values_), "an FPGA coefficient file"};
    }

private:
    Refusal At(const Token& token, const std::string& what) const
    {
        return {PlaceIn(name_, token.line, token.column) + ": " + what};
    }
    Refusal Unended(const Token& key) const
    {
        return At(key, "the statement '" + std::string(key.text) + " = ...' does not end in ';'");
    }

    std::optional<Refusal> ReadRadix(const Token& key)
    {
        const auto value = tokens_.Next();
        if (!value || !value->IsWord()) return At(key, "the radix has no value");
        // Compared as text, so a radix written 010 is refused as well.
        if (value->text != DecimalRadix) {
            return At(*value, "radix " + std::string(value->text) +
                                  ": only radix=10 is read (other radices give words of a width the file does not state)");
        }
        const auto end = tokens_.Next();
        if (!end || !end->Is(';')) return Unended(key);
        radixSeen_ = true;
        return std::nullopt;
    }

    std::optional<Refusal> ReadValues(const Token& key)
    {
        // The optional is filled before the first value arrives, so even an empty list counts as
        // seen.
        if (values_) return At(key, "a second '" + std::string(key.text) + "' statement");
        values_.emplace();
        // With '1, 2;' the flag goes true, false, true, false and the ';' ends the list. '1,,2' is
        // refused at the second comma and '1,;' at the ';', while '1 2' passes because white space
        // separates too. A ';' straight after '=' gives an empty list, not an empty value.
        bool valueDue = true;  // after "=" and after ","
        for (;;) {
            const auto token = tokens_.Next();
            if (!token) return Unended(key);
            if (token->IsWord()) {
                const auto value = TapValue(token->text);
                if (!value) return NotANumber(PlaceIn(name_, token->line, token->column), token->text);
                if (values_->size() == MaxInputValues) return TooManyValues(name_);
                values_->push_back(*value);
                valueDue = false;
                continue;
            }
            if (valueDue && !(token->Is(';') && values_->empty())) return At(*token, "an empty value before '" + std::string(token->text) + "'");
            if (token->Is(';')) return std::nullopt;
            if (token->Is('=')) return At(*token, "'=' inside the values");
            valueDue = true;
        }
    }

    // Other keys may hold anything up to the next ';', including '=' and words that are no
    // numbers.
    std::optional<Refusal> SkipStatement(const Token& key)
    {
        while (const auto token = tokens_.Next()) {
            if (token->Is(';')) return std::nullopt;
        }
        return Unended(key);
    }

    Tokens tokens_;
    const std::string& name_;
    bool radixSeen_ = false;
    std::optional<std::vector<long double>> values_;
};

}  // namespace

TapReading ReadCoeTaps(std::string_view text, const std::string& name) { return CoeReader(text, name).Read(); }

// Looks at the first two tokens alone: a text that opens with another key gives false, even when
// coefdata follows later.
bool LooksLikeCoe(std::string_view text)
{
    Tokens tokens(text);
    const auto key = tokens.Next();
    if (!key || !key->IsWord()) return false;
    const std::string lower = AsciiLowercase(key->text);
    const auto equals = tokens.Next();
    return equals && equals->Is('=') &&
           (std::ranges::find(RadixKeys, lower) != RadixKeys.end() || std::ranges::find(ValueKeys, lower) != ValueKeys.end());
}

}  // namespace qsplot
