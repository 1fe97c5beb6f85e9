/*
 * Writes the response as a tab-separated table, with the position in the span serving as k.
 * Integers go through AppendField, which also adds the separator behind them, and the real columns
 * through ScientificText.
 */
#include "render/response_data.h"

#include "core/number_text.h"

#include <charconv>

namespace qsplot {

namespace {

void AppendField(std::string& text, std::int32_t value, char after)
{
    // The longest value, -2147483648, takes 11 characters, so to_chars always finds room.
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, result.ptr);
    text += after;
}

}  // namespace

std::string ResponseDataText(std::span<const SampleLevel> levels)
{
    std::string text = "k\tfrequency_fs\tlevel_dB\trow\tcolumn\tfloor\n";
    for (std::size_t k = 0; k < levels.size(); ++k) {
        const auto sample = static_cast<std::int32_t>(k);
        const SampleLevel& level = levels[k];
        AppendField(text, sample, '\t');
        // The cast makes this a long double division.
        text += ScientificText(static_cast<long double>(sample) / SamplesPerFs);
        text += '\t';
        text += ScientificText(level.levelDb);
        text += '\t';
        AppendField(text, level.row, '\t');
        AppendField(text, SampleColumn(sample), '\t');
        AppendField(text, level.floored ? 1 : 0, '\n');
    }
    return text;
}

}  // namespace qsplot
