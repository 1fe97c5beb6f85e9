// qsplot-efc's readers over any bytes, and the efc file of whatever they accept. The first byte
// picks the reader (bits 0-1: text, NumPy, coefficient file) and whether the numbers are the
// half list (bit 2); the rest is the file. What is accepted must convert to a half list that
// qsplot reads back to the same values, or be refused with a message naming the file.

#include "core/efc_header.h"
#include "core/platform_error.h"
#include "drawing/efc_reader.h"
#include "efc/coe_taps.h"
#include "efc/half_list.h"
#include "efc/npy_taps.h"
#include "efc/text_taps.h"
#include "fuzz_check.h"
#include "support/memory_byte_source.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace qsplot;

const std::string Name = "input";

TapReading Read(int reader, std::string_view bytes)
{
    switch (reader) {
    case 1: return ReadNpyTaps(bytes, Name);
    case 2: return ReadCoeTaps(bytes, Name);
    default: return ReadTextTaps(bytes, Name);
    }
}

// The half list as qsplot reads its efc file.
std::vector<long double> ReadBack(const HalfList& half)
{
    const auto count = std::to_string(half.coefficients.size());
    const std::string text = EfcFileText({"fuzz", "0", "zero", half.note, count, "", ""}, half.coefficients, '.');
    testing::MemoryByteSource source(text);
    std::vector<LineReader> readers{LineReader(source)};
    const bool flat[1] = {false};
    const auto reading = ReadStageFilters(readers, flat, '.');
    FUZZ_CHECK(std::holds_alternative<std::vector<StageFilter>>(reading));
    const auto& filter = std::get<std::vector<StageFilter>>(reading).front();
    return {filter.coefficients.begin(), filter.coefficients.begin() + filter.count};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    const int reader = data[0] & 3;
    ConversionSettings settings;
    settings.half = (data[0] & 4) != 0;
    // The file alone in a buffer of its own size, so that any read beyond it is caught.
    const std::size_t length = size - 1;
    const auto buffer = std::make_unique<char[]>(length);
    std::memcpy(buffer.get(), data + 1, length);

    auto reading = Read(reader, std::string_view(buffer.get(), length));
    if (const auto* refusal = std::get_if<Refusal>(&reading)) {
        FUZZ_CHECK(refusal->message.starts_with(Name + ":") && refusal->message.size() > Name.size() + 2);
        return 0;
    }
    const auto& taps = std::get<InputTaps>(reading);
    FUZZ_CHECK(taps.values.size() <= MaxInputValues);
    if (reader != 1) {
        for (const long double value : taps.values) FUZZ_CHECK(std::isfinite(value));
    }

    const auto converted = ConvertToHalfList(std::get<InputTaps>(std::move(reading)), settings, Name);
    if (const auto* refusal = std::get_if<Refusal>(&converted)) {
        FUZZ_CHECK(refusal->message.starts_with(Name + ": "));
        return 0;
    }
    const auto& half = std::get<HalfList>(converted);
    FUZZ_CHECK(!half.coefficients.empty() && half.coefficients.size() <= static_cast<std::size_t>(MaxCoefficients));
    const auto back = ReadBack(half);
    FUZZ_CHECK(back.size() == half.coefficients.size());
    for (std::size_t n = 0; n < back.size(); ++n) FUZZ_CHECK(std::memcmp(&back[n], &half.coefficients[n], 10) == 0);
    return 0;
}
