#pragma once

#include <QString>
#include <QStringList>

namespace qsplot {

// The item a colour box's text selects: the first item that begins with it, without regard to
// case, as inline completion chose it while typing; -1 when none does or the text is empty.
int ColourItemIndex(const QStringList& items, const QString& text);

}  // namespace qsplot
