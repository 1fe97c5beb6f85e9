#pragma once

#include <string>

namespace qsplot {

// The text the application's error box shows for a platform error: the message with "."
// added when its last byte sorts after "." (so Japanese sentences get their full stop, and
// "I/O エラー (5)" stays as it is).
std::string ErrorDisplayText(const std::string& message);

}  // namespace qsplot
