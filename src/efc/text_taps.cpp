#include "efc/text_taps.h"

#include "core/ascii_case.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace qsplot {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr char CommentStart = '#';

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

struct Field {
    std::string_view text;
    std::size_t at;  // where it starts in its line's text
};

struct Line {
    std::string_view text;  // without its comment and its end
    std::size_t number;     // from 1
    std::size_t skipped;    // bytes before `text` on the line: the byte-order mark
};

// The place of the byte at `at` of the line's text.
std::string Where(const std::string& name, const Line& line, std::size_t at)
{
    return PlaceIn(name, line.number, line.skipped + at + 1);
}

// More fields than a line needs to be refused as too long: memory stays bounded by the
// taps, whatever the line.
constexpr std::size_t MaxFields = MaxInputValues + 1;

// The fields between `separator`s, blanks around them dropped; empty ones are refused.
std::variant<std::vector<Field>, Refusal> SeparatedFields(const Line& line, char separator, const std::string& name)
{
    std::vector<Field> fields;
    std::size_t start = 0;
    while (fields.size() < MaxFields) {
        const auto end = std::min(line.text.find(separator, start), line.text.size());
        auto first = start;
        auto last = end;
        while (first < last && IsBlank(line.text[first])) ++first;
        while (last > first && IsBlank(line.text[last - 1])) --last;
        if (first == last) {
            return Refusal{Where(name, line, first) + ": an empty value before or after '" + std::string(1, separator) + "'"};
        }
        fields.push_back({line.text.substr(first, last - first), first});
        if (end == line.text.size()) break;
        start = end + 1;
    }
    return fields;
}

std::vector<Field> BlankSeparatedFields(const Line& line)
{
    std::vector<Field> fields;
    std::size_t at = 0;
    while (at < line.text.size() && fields.size() < MaxFields) {
        if (IsBlank(line.text[at])) {
            ++at;
            continue;
        }
        const auto start = at;
        while (at < line.text.size() && !IsBlank(line.text[at])) ++at;
        fields.push_back({line.text.substr(start, at - start), start});
    }
    return fields;
}

std::variant<std::vector<Field>, Refusal> FieldsOf(const Line& line, const std::string& name)
{
    const bool commas = line.text.find(',') != std::string_view::npos;
    const bool semicolons = line.text.find(';') != std::string_view::npos;
    if (commas && semicolons) {
        return Refusal{Where(name, line, line.text.find(';')) +
                       ": both ',' and ';' separate values on this line (the decimal point is '.')"};
    }
    if (std::ranges::all_of(line.text, IsBlank)) return std::vector<Field>{};
    if (commas || semicolons) return SeparatedFields(line, commas ? ',' : ';', name);
    return BlankSeparatedFields(line);
}

// A column name such as "h" or "taps": it starts with a letter, "_" or a quote, and is not a
// spelling of infinity or NaN, which are values this tool refuses.
bool IsName(const Field& field)
{
    const char first = field.text.front();
    const bool letter = (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z');
    if (!letter && first != '_' && first != '"' && first != '\'') return false;
    constexpr std::array<std::string_view, 3> NonFinite = {"nan", "inf", "infinity"};
    return std::ranges::find(NonFinite, AsciiLowercase(field.text)) == NonFinite.end();
}

// The lines of a text one at a time, each without its comment and its end; a byte-order mark
// is skipped.
class Lines {
public:
    explicit Lines(std::string_view text) : rest_(text)
    {
        if (rest_.starts_with(ByteOrderMark)) {
            skipped_ = ByteOrderMark.size();
            rest_.remove_prefix(skipped_);
        }
    }

    std::optional<Line> Next()
    {
        if (rest_.empty()) return std::nullopt;
        const auto end = std::min(rest_.find('\n'), rest_.size());
        const auto text = rest_.substr(0, end);
        rest_.remove_prefix(std::min(end + 1, rest_.size()));
        return Line{text.substr(0, std::min(text.find(CommentStart), text.size())), ++number_, std::exchange(skipped_, 0)};
    }

private:
    std::string_view rest_;
    std::size_t number_ = 0;
    std::size_t skipped_ = 0;
};

// The first line of several that holds more than one value, and how many.
struct WideLine {
    std::size_t number;
    std::size_t values;
};

}  // namespace

TapReading ReadTextTaps(std::string_view text, const std::string& name)
{
    InputTaps taps{{}, "a text column"};
    bool namesAllowed = true;  // on the first line that is not empty
    std::size_t dataLines = 0;
    std::optional<WideLine> wide;
    Lines lines(text);
    while (const auto line = lines.Next()) {
        auto fields = FieldsOf(*line, name);
        if (const auto* refusal = std::get_if<Refusal>(&fields)) return *refusal;
        const auto& found = std::get<std::vector<Field>>(fields);
        if (found.empty()) continue;
        if (std::exchange(namesAllowed, false) && std::ranges::all_of(found, IsName)) continue;
        ++dataLines;
        for (const auto& field : found) {
            const auto value = TapValue(field.text);
            if (!value) return NotANumber(Where(name, *line, field.at), field.text);
            if (taps.values.size() == MaxInputValues) return TooManyValues(name);
            taps.values.push_back(*value);
        }
        if (found.size() > 1 && !wide) wide = WideLine{line->number, found.size()};
    }
    if (dataLines == 1 && wide) taps.form = "a text row";
    if (dataLines > 1 && wide) {
        return Refusal{name + ":" + std::to_string(wide->number) + ": " + std::to_string(wide->values) +
                       " values on one of " + std::to_string(dataLines) +
                       " lines of numbers: give the taps as one column or one row"};
    }
    return taps;
}

}  // namespace qsplot
