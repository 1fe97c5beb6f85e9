#pragma once

#include <string>

namespace qsplot {

// True when the file name of `path` (after its last "/") has the extension "efc": the text
// after the name's first ".", without surrounding blanks. A name without "." has none. The
// window draws only stage files whose names pass.
bool HasEfcExtension(const std::string& path);

}  // namespace qsplot
