#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace qsplot {

// Memory ran out: the platform's error for it, shown as every other.
inline constexpr std::string_view OutOfMemoryMessage = "メモリが不足しています";

// An error of the kind the platform raises while a drawing reads a file, parses a number or
// computes the trace. It ends the running command; message() is the text the user is shown,
// and may quote bytes of a file, NUL included.
class PlatformError : public std::exception {
public:
    explicit PlatformError(std::string message) : message_(std::move(message)) {}

    const std::string& message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

}  // namespace qsplot
