#pragma once

#include <string>

namespace qsplot {

// Numbers as scripts and people read them, whatever the locale: a point before the decimals.
// Nothing here looks at the process's locale, which Qt sets to the user's.

// `decimals` digits after the point; a value that rounds to zero has no sign.
std::string FixedText(long double value, int decimals);

// The shortest text that reads back to the same extended value.
std::string ExactText(long double value);

// As printf's "%.*Lg" in the C locale: `digits` significant digits, trailing zeros dropped.
std::string SignificantText(long double value, int digits);

// As printf's "%.20Le" in the C locale: 21 significant digits, which tell every 64-bit
// significand apart, so the text reads back to the same extended value.
std::string ScientificText(long double value);

}  // namespace qsplot
