/*
 * Checks how LineReader cuts bytes into lines, with a byte source in memory that delivers them in
 * chunks of a chosen size. ReadLines builds a fresh source and reader for each call and reads a
 * given number of lines, so what comes after the end of the data is compared too, as empty
 * strings.
 */
#include "drawing/line_reader.h"

#include "core/platform_error.h"
#include "support/memory_byte_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qsplot {
namespace {

using testing::MemoryByteSource;

std::vector<std::string> ReadLines(const std::string& bytes, std::size_t count, std::size_t chunk)
{
    MemoryByteSource source(bytes, chunk);
    LineReader reader(source);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < count; ++i) lines.push_back(reader.ReadLine());
    return lines;
}

struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;  // the first lines read, one more than the file holds
};

TEST(LineReader, SplitsLinesByTheTextFileRules)
{
    using namespace std::string_literals;
    // The s suffix keeps the bytes after a NUL. The literal is split after \x1A because the c that
    // follows would otherwise be read as another hexadecimal digit.
    const Case cases[] = {
        {"LF ends a line", "a\nb\n", {"a", "b", ""}},
        {"CR LF ends a line", "a\r\nb\r\n", {"a", "b", ""}},
        {"a lone CR is dropped", "a\rb\nc", {"ab", "c", ""}},
        {"CRs before CR LF", "a\r\r\nb", {"a", "b", ""}},
        {"CR at the end", "a\r", {"a", ""}},
        {"last line without LF", "a\nlast", {"a", "last", ""}},
        {"empty lines", "\n\r\n\n", {"", "", "", ""}},
        {"empty file", "", {"", "", ""}},
        {"0x1A ends the file", "a\nb\x1A" "c\nd\n", {"a", "b", "", ""}},
        {"0x1A at a line start", "a\n\x1A\nb\n", {"a", "", "", ""}},
        {"NUL is an ordinary byte", "a\0b\n"s, {"a\0b"s, ""}},
        {"bytes above 0x7F pass", "\xE3\x82\xA2\n", {"\xE3\x82\xA2", ""}},
    };
    for (const auto& c : cases) {
        // A chunk of 1 separates CR from LF and cuts multi-byte characters; 65536 holds each of
        // these files whole.
        for (const std::size_t chunk : {1u, 2u, 3u, 65536u}) {
            SCOPED_TRACE(std::string(c.name) + ", chunk " + std::to_string(chunk));
            EXPECT_EQ(ReadLines(c.bytes, c.lines.size(), chunk), c.lines);
        }
    }
}

TEST(LineReader, ReadsLinesLongerThanItsBuffer)
{
    // Longer than four chunks of 65536 bytes. The lone CR after the second copy is dropped, so the
    // x joins that line.
    const std::string longLine(300000, '7');
    const auto lines = ReadLines(longLine + "\r\n" + longLine + "\r" + "x", 3, 65536);
    EXPECT_EQ(lines[0], longLine);
    EXPECT_EQ(lines[1], longLine + "x");
    EXPECT_EQ(lines[2], "");
}

TEST(LineReader, PassesReadFailuresOn)
{
    MemoryByteSource source("line 1\nline 2\n", 7, 7);
    LineReader reader(source);
    EXPECT_EQ(reader.ReadLine(), "line 1");
    EXPECT_THROW(reader.ReadLine(), PlatformError);
}

}  // namespace
}  // namespace qsplot
