#pragma once

#include "core/file_descriptor.h"
#include "output/protected_files.h"

#include <sys/stat.h>

#include <optional>
#include <string>
#include <variant>

namespace qsplot {

// The output name that means standard output.
inline constexpr const char* StandardOutputName = "-";

// Where the bytes of an output named by a path land: the name in a folder that the symbolic
// links of the path end in, with what that name holds now.
struct OutputPlace {
    FileDescriptor folder;              // the folder, held as a place (O_PATH)
    std::string name;                   // the file's name in it
    std::optional<struct stat> status;  // what the name holds now, never a link; none when new
};

// Follows the symbolic links of `path`, read as text, to the name they end in; or the system's
// error number why there is none (a missing folder, a loop of links).
std::variant<OutputPlace, int> FindOutputPlace(const std::string& path);

// The protected file that an output named `path` ("-": standard output) would be written into,
// by what the system opens under that name now.
std::optional<std::string> ProtectedFileAt(const std::string& path, const ProtectedFiles& never);

// True when the outputs `a` and `b` ("-": standard output) land in one file, through links.
bool LandInOneFile(const std::string& a, const std::string& b);

}  // namespace qsplot
