#pragma once

#include <QString>

namespace qsplot {

// The title of every box: the program file's name without its extension, every letter after
// the first in lower case.
QString ApplicationTitle(const QString& programFile);

}  // namespace qsplot
