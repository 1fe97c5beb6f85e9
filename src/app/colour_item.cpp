/*
 * A prefix search in list order; empty text, which would match item 0, is turned away first.
 */
#include "app/colour_item.h"

namespace qsplot {

int ColourItemIndex(const QStringList& items, const QString& text)
{
    if (text.isEmpty()) return -1;
    for (int i = 0; i < items.size(); ++i) {
        if (items[i].startsWith(text, Qt::CaseInsensitive)) return i;
    }
    return -1;
}

}  // namespace qsplot
