/*
 * Reads the stage files side by side: each header step takes the same line from every file before
 * any file moves on, and the coefficients then follow one file at a time. The order of the calls
 * is therefore the layout of the header, and leaving one out would shift everything after it. A
 * refusal covers the whole set as soon as one stage fails a check.
 */
#include "drawing/efc_reader.h"

#include "drawing/number_parsing.h"
#include "drawing/text_after_separator.h"

#include <algorithm>
#include <string>

namespace qsplot {

namespace {

constexpr std::string_view ZeroPhase = "zero";

void SkipHeaderLine(std::span<LineReader> files)
{
    for (auto& file : files) file.SkipLine();
}

// The value after ":" of the same header line of every stage, stage 1 first.
std::vector<std::string> ReadHeaderValues(std::span<LineReader> files)
{
    std::vector<std::string> values;
    for (auto& file : files) {
        values.emplace_back(TextAfterSeparator(file.ReadLine(), ':'));
    }
    return values;
}

std::vector<std::int32_t> ParseIntegers(const std::vector<std::string>& values)
{
    std::vector<std::int32_t> integers;
    for (const auto& value : values) integers.push_back(ParseInteger(value));
    return integers;
}

// Compared with 0 rather than 1 because the remainder takes the sign of the order: -3 % 2 is -1.
bool IsOdd(std::int32_t order) { return order % 2 != 0; }

}  // namespace

std::string_view RefusalMessage(StageRefusal refusal)
{
    switch (refusal) {
    case StageRefusal::NotEvenOrderZeroPhase:
        return "フィルタ係数には偶数次零位相フィルタを指定して下さい。";
    case StageRefusal::TooManyCoefficients:
        return "フィルタ係数の個数は 2001 以下として下さい。";
    }
    return {};
}

StageReading ReadStageFilters(std::span<LineReader> files, std::span<const bool> flat,
                              char decimalSeparator)
{
    SkipHeaderLine(files);
    const auto orders = ParseIntegers(ReadHeaderValues(files));
    const auto phases = ReadHeaderValues(files);
    if (std::ranges::any_of(orders, IsOdd) ||
        std::ranges::any_of(phases, [](const auto& phase) { return phase != ZeroPhase; })) {
        return StageRefusal::NotEvenOrderZeroPhase;
    }

    SkipHeaderLine(files);
    const auto counts = ParseIntegers(ReadHeaderValues(files));
    // The counts bound the loop that stores coefficients, so they are checked before the first one
    // is stored.
    if (std::ranges::any_of(counts, [](auto count) { return count > StageFilter::Capacity; })) {
        return StageRefusal::TooManyCoefficients;
    }
    SkipHeaderLine(files);
    SkipHeaderLine(files);

    std::vector<StageFilter> filters(files.size());
    for (std::size_t stage = 0; stage < files.size(); ++stage) {
        auto& filter = filters[stage];
        filter.count = counts[stage];
        for (std::int32_t n = 0; n < filter.count; ++n) {
            filter.coefficients[n] = ParseFloat(files[stage].ReadLine(), decimalSeparator);
        }
    }
    // Flat stages are replaced only after reading, so their files must pass the same checks and
    // parse like the others.
    for (std::size_t stage = 0; stage < files.size(); ++stage) {
        if (flat[stage]) filters[stage].MakeFlat();
    }
    return filters;
}

}  // namespace qsplot
