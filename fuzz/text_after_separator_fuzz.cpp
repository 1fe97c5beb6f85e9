// TextAfterSeparator over any bytes: the first byte is the separator, the rest the text.

#include "drawing/text_after_separator.h"
#include "fuzz_check.h"

#include <cstdint>
#include <memory>
#include <string>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The same rule written another way round.
std::string Expected(std::string_view text, char separator)
{
    constexpr auto none = std::string_view::npos;
    const auto at = text.find(separator);
    const std::size_t start = at == none ? 1 : at + 1;
    std::string rest = start < text.size() ? std::string(text.substr(start)) : std::string();
    const auto first = rest.find_first_not_of(" \t");
    rest.erase(0, first == none ? rest.size() : first);
    const auto last = rest.find_last_not_of(" \t");
    rest.erase(last == none ? 0 : last + 1);
    return rest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    const char separator = static_cast<char>(data[0]);
    // The text alone in a buffer of its own size, so that any read beyond it is caught.
    const std::size_t length = size - 1;
    const auto buffer = std::make_unique<char[]>(length);
    std::copy(data + 1, data + size, buffer.get());
    const std::string_view text(buffer.get(), length);

    const auto result = qsplot::TextAfterSeparator(text, separator);
    FUZZ_CHECK(result.empty() || (result.data() >= text.data() && result.data() + result.size() <= text.data() + text.size()));
    FUZZ_CHECK(result.empty() || (!IsBlank(result.front()) && !IsBlank(result.back())));
    FUZZ_CHECK(result == Expected(text, separator));
    return 0;
}
