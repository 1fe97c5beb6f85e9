#pragma once

#include "drawing/byte_source.h"

#include <string>

namespace qsplot {

// One stage's coefficient file, open for reading from construction until Close() or
// destruction. Failures of the system throw PlatformError with the user's text for them.
class StageFile final : public ByteSource {
public:
    explicit StageFile(const std::string& path);
    ~StageFile() override;
    StageFile(StageFile&& other) noexcept;
    StageFile(const StageFile&) = delete;
    StageFile& operator=(const StageFile&) = delete;
    StageFile& operator=(StageFile&&) = delete;

    std::size_t Read(std::span<char> buffer) override;
    // Closes the file now, reporting a failure; the destructor closes it quietly otherwise.
    void Close();

private:
    int fd_;
};

}  // namespace qsplot
