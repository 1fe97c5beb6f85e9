#pragma once

#include <string>
#include <string_view>

namespace qsplot {

// The text as one line a terminal shows as it stands: control characters (C0, DEL, C1) and
// bytes that are not UTF-8 become "\xNN", so that a file's bytes quoted in a message can
// neither drive the terminal nor break the line.
std::string TerminalSafe(std::string_view text);

// Writes the text to standard error as one such line: how qsplot's command-line programs
// give every message.
void PrintTerminalLine(std::string_view text);

}  // namespace qsplot
