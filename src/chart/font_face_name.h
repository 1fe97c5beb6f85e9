#pragma once

#include <QRawFont>
#include <QString>

namespace qsplot {

// The PostScript name a face carries in its own name table ("IPAGothic"): unlike the family
// name fontconfig reports, which follows the user's language ("IPAゴシック" under a Japanese
// locale), it is the same everywhere. Empty when the face has none.
QString PostScriptName(const QRawFont& face);

}  // namespace qsplot
