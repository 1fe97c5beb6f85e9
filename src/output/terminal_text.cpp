/*
 * Replaces control characters and malformed UTF-8 with visible \xNN escapes before text reaches
 * the terminal. TerminalSafe walks the text sequence by sequence: what DecodeOne rejects or
 * IsControl flags goes through AppendEscaped, and the rest is copied unchanged. PrintTerminalLine
 * adds its newline after escaping, because one inside the text becomes \x0A.
 */
#include "output/terminal_text.h"

#include <cstdint>
#include <cstdio>

namespace qsplot {

namespace {

void AppendEscaped(std::string& out, std::string_view bytes)
{
    constexpr char Hex[] = "0123456789ABCDEF";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out += "\\x";
        out += Hex[byte >> 4];
        out += Hex[byte & 0xF];
    }
}

// The length of the well-formed UTF-8 sequence at the front of `text` and its code point;
// length 0 when the first byte starts none.
std::pair<std::size_t, char32_t> DecodeOne(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4                ? 4
                                                                             : 0;
    if (length == 0 || length > text.size()) return {0, 0};
    // The mask keeps the lead byte's payload bits: 0x1F for length 2, 0x0F for 3, 0x07 for 4.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return {0, 0};
        code = (code << 6) | (next & 0x3F);
    }
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms and surrogates: E0 80 80 decodes to 0, below the 0x800 that three
    // bytes must reach.
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {0, 0};
    return {length, code};
}

bool IsControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

}  // namespace

std::string TerminalSafe(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto [length, code] = DecodeOne(text);
        // A malformed byte is taken alone, so the loop always advances and decoding resumes at the
        // very next byte.
        const std::size_t taken = length == 0 ? 1 : length;
        if (length == 0 || IsControl(code)) {
            AppendEscaped(out, text.substr(0, taken));
        } else {
            out.append(text.substr(0, taken));
        }
        text.remove_prefix(taken);
    }
    return out;
}

void PrintTerminalLine(std::string_view text)
{
    const std::string line = TerminalSafe(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace qsplot
