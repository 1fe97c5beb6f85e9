#pragma once

#include <cstddef>
#include <span>

namespace qsplot {

// The bytes of one open text file, as a LineReader takes them in.
class ByteSource {
public:
    virtual ~ByteSource() = default;

    // Fills the front of `buffer` and returns how many bytes it filled: 0 only at the end of
    // the file. A failure of the system throws PlatformError.
    virtual std::size_t Read(std::span<char> buffer) = 0;
};

}  // namespace qsplot
