#pragma once

#include <cstddef>
#include <string>
#include <variant>

namespace qsplot {

// A file longer than its reader takes.
struct FileTooLarge {};

// The bytes of the open file `fd` up to its end; the system's error number where a read fails;
// FileTooLarge past `limit` bytes, having read no more than one byte beyond them. A regular file
// gets room for its size at once (and a byte to see it end), anything else more as it comes.
std::variant<std::string, int, FileTooLarge> ReadWholeFile(int fd, std::size_t limit);

}  // namespace qsplot
