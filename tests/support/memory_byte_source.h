#pragma once

#include "drawing/byte_source.h"
#include "core/platform_error.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace qsplot::testing {

// A file held in memory, handed out at most `chunk` bytes a read so that line ends can fall
// on every buffer boundary. With `failAfter` set, reading beyond that many bytes fails like a
// broken disk.
class MemoryByteSource : public ByteSource {
public:
    explicit MemoryByteSource(std::string bytes, std::size_t chunk = 1 << 16,
                              std::size_t failAfter = std::string::npos)
        : bytes_(std::move(bytes)), chunk_(chunk), failAfter_(failAfter)
    {
    }

    std::size_t Read(std::span<char> buffer) override
    {
        if (position_ >= failAfter_) throw PlatformError("I/O エラー (5)");
        const auto n = std::min({buffer.size(), chunk_, bytes_.size() - position_});
        std::memcpy(buffer.data(), bytes_.data() + position_, n);
        position_ += n;
        return n;
    }

private:
    std::string bytes_;
    std::size_t chunk_;
    std::size_t failAfter_;
    std::size_t position_ = 0;
};

}  // namespace qsplot::testing
