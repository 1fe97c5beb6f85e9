#pragma once

#include <string>

namespace qsplot {

// Numbers as scripts and people read them, whatever the locale: a point before the decimals.

// `decimals` digits after the point; a value that rounds to zero has no sign.
std::string FixedText(long double value, int decimals);

// The shortest text that reads back to the same extended value.
std::string ExactText(long double value);

}  // namespace qsplot
