// The integer and floating-point parsers over any bytes: the first byte picks the decimal
// separator, the rest is the text.

#include "core/platform_error.h"
#include "drawing/number_parsing.h"
#include "fuzz_check.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    const char separator = (data[0] & 1) ? ',' : '.';
    // The text alone in a buffer of its own size, so that any read beyond it is caught.
    const std::size_t length = size - 1;
    const auto buffer = std::make_unique<char[]>(length);
    std::copy(data + 1, data + size, buffer.get());
    const std::string_view text(buffer.get(), length);

    try {
        const std::int32_t value = qsplot::ParseInteger(text);
        FUZZ_CHECK(qsplot::ParseInteger(std::to_string(value)) == value);
    } catch (const qsplot::PlatformError& error) {
        FUZZ_CHECK(IsNumberError(error.message()) && error.message().ends_with("' は整数ではありません"));
    }

    try {
        const long double value = qsplot::ParseFloat(text, separator);
        FUZZ_CHECK(std::isfinite(value));
        // Written with all the digits an extended value needs, it reads back the same.
        char again[64];
        std::snprintf(again, sizeof again, "%.21Le", value);
        std::string written(again);
        std::replace(written.begin(), written.end(), '.', separator);
        const long double reread = qsplot::ParseFloat(written, separator);
        FUZZ_CHECK(reread == value && std::signbit(reread) == std::signbit(value));
    } catch (const qsplot::PlatformError& error) {
        FUZZ_CHECK(IsNumberError(error.message()) && error.message().ends_with("' は浮動小数点数ではありません"));
    }
    return 0;
}
