#pragma once

#include "efc/tap_reading.h"

#include <string>
#include <string_view>

namespace qsplot {

// The taps of a text file as design tools write them: numbers with a decimal point (whatever
// the locale), separated on a line by white space, or by commas or by semicolons (one of the
// two on a line, white space around them allowed, no empty values); "#" starts a comment to
// the end of the line; a first line of names only ("h", "taps,") is skipped. The numbers are
// one column or one row. A byte-order mark and CR line ends are taken. `name` is the file as
// messages show it.
TapReading ReadTextTaps(std::string_view text, const std::string& name);

}  // namespace qsplot
