#pragma once

#include "drawing/byte_source.h"

#include <string>
#include <vector>

namespace qsplot {

// Splits a text file into lines by the rules the efc format relies on: LF ends a line, every
// CR is dropped (the one before an LF as part of the line end, a lone one from inside the
// line), the byte 0x1A ends the file, and every read at or past the end yields an empty line.
// Lines may be of any length; memory is bounded by the longest line.
class LineReader {
public:
    explicit LineReader(ByteSource& source);

    std::string ReadLine();
    // Reads past the next line without keeping it: constant memory, whatever its length.
    void SkipLine();

private:
    void Scan(std::string* line);
    bool Refill();

    ByteSource* source_;
    std::vector<char> buffer_;
    std::size_t position_ = 0;
    std::size_t filled_ = 0;
    bool ended_ = false;
};

}  // namespace qsplot
