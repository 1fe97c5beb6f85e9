#pragma once

#include "core/file_descriptor.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qsplot {

// The failure of any write of an output file, a full disk or a file-size limit among them.
inline constexpr std::string_view StreamWriteError = "ストリームへの書き込みエラー";

// The text for a failure to create the output file `shownPath`, with the system's error number.
std::string FileCreationError(const std::string& shownPath, int error);

// Writes all of `bytes` to the open file `fd`, resuming after interruptions and partial
// writes; a failed write throws PlatformError with the stream error.
void WriteAllBytes(int fd, std::span<const std::uint8_t> bytes);

// Closes a file that was written; a failed close (a write the system deferred) throws
// PlatformError with the stream error.
void CloseWrittenFile(FileDescriptor& file);

}  // namespace qsplot
