#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace qsplot {

// The output name that means standard output.
inline constexpr const char* StandardOutputName = "-";

// The stage path whose file `output` would replace, through symbolic links, if any.
std::optional<std::string> StageFileAt(const std::string& output, std::span<const std::string> stagePaths);

// Writes `bytes` to `path`, "-" standing for standard output. A regular file (or a new one) is replaced atomically: the picture appears
// whole or not at all, with the permission bits of the file it replaces; no temporary name
// stays behind. Symbolic links are written through; devices, FIFOs and standard output are
// written in place. A file that cannot be opened for writing is refused with the creation
// error, as the window's save refuses it; in a folder that takes no new names, a writable file
// is written in place. Throws PlatformError with the texts of the bitmap export.
void WriteOutputFile(std::span<const std::uint8_t> bytes, const std::string& outputPath);

// For the whole run: SIGINT, SIGTERM and SIGHUP remove a temporary name before they end the
// program; SIGXFSZ and SIGPIPE are ignored, so that writes report EFBIG and EPIPE.
void GuardOutputAgainstSignals();

}  // namespace qsplot
