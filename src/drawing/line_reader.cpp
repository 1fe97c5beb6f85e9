/*
 * Cuts a byte source into lines through one refillable buffer; reading and skipping share one
 * scan, so both leave the position alike.
 */
#include "drawing/line_reader.h"

#include <algorithm>

namespace qsplot {

namespace {

constexpr std::size_t BufferSize = 64 * 1024;
constexpr char LineFeed = '\n';
constexpr char CarriageReturn = '\r';
constexpr char EndOfFileMark = '\x1A';

bool IsLineControl(char c) { return c == LineFeed || c == CarriageReturn || c == EndOfFileMark; }

}  // namespace

LineReader::LineReader(ByteSource& source) : source_(&source), buffer_(BufferSize) {}

std::string LineReader::ReadLine()
{
    std::string line;
    Scan(&line);
    return line;
}

void LineReader::SkipLine() { Scan(nullptr); }

// Moves past the next line, appending its text to `line` unless that is null.
void LineReader::Scan(std::string* line)
{
    while (!ended_) {
        if (position_ == filled_ && !Refill()) {
            // Once set, the source is not read again; text gathered so far still returns as the
            // last line.
            ended_ = true;
            break;
        }
        const auto begin = buffer_.begin() + static_cast<std::ptrdiff_t>(position_);
        const auto end = buffer_.begin() + static_cast<std::ptrdiff_t>(filled_);
        const auto stop = std::find_if(begin, end, IsLineControl);
        if (line) line->append(begin, stop);
        position_ = static_cast<std::size_t>(stop - buffer_.begin());
        // No control byte was left in the buffer, so the line continues after a refill.
        if (stop == end) continue;
        // Steps past the control byte; a CR then just loops on, so "a\rb\n" yields "ab".
        ++position_;
        if (*stop == LineFeed) return;
        if (*stop == EndOfFileMark) ended_ = true;
    }
}

bool LineReader::Refill()
{
    filled_ = source_->Read(buffer_);
    position_ = 0;
    return filled_ > 0;
}

}  // namespace qsplot
