#pragma once

#include "output/output_place.h"
#include "output/protected_files.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace qsplot {

struct WriteOptions {
    std::string shownPath;  // how the creation error names the file; empty: the path made absolute
    // Runs when the content is ready, just before the output is checked and written for the
    // last time: where a test changes the file system under the writer.
    std::function<void()> beforeLastCheck;
};

// Writes `bytes` to `path`, "-" standing for standard output, unless it is one of the files
// `never` holds: then nothing is written and the protected file's path is returned. What the
// path names is checked by what it is once more immediately before the file is replaced or
// written.
//
// A regular file of the user's own with no other link, or a new one, is replaced atomically:
// whole or not at all, with the permission bits and the group of the file it replaces; no
// temporary name stays behind. A file that must stay the file it is (other hard links, another
// owner, a folder with the sticky bit) is written in place once the file system has room for the
// whole content, and keeps its owner and links; so is a writable file in a folder that takes no
// new names. Symbolic links are written through; devices, FIFOs and standard output are
// written in place. A file that cannot be opened for writing is refused with the creation
// error, as is a loop of links. Throws PlatformError with the texts of checked_write.h.
[[nodiscard]] std::optional<std::string> WriteOutputFile(std::span<const std::uint8_t> bytes, const std::string& path,
                                                         const ProtectedFiles& never, const WriteOptions& options = {});

}  // namespace qsplot
