#pragma once

namespace qsplot {

// The decimal separator of the user's numeric locale (LC_ALL, LC_NUMERIC, LANG), or "." when
// the locale names none, is not installed, or uses a separator wider than one byte. Reads the
// environment only; the process's global locale is left alone.
char UserDecimalSeparator();

}  // namespace qsplot
