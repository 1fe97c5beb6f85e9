/*
 * Turns a program path into a title: "/opt/QS.Plot.exe" gives "Qs.plot".
 */
#include "app/application_title.h"

#include <QFileInfo>

namespace qsplot {

QString ApplicationTitle(const QString& programFile)
{
    const QString name = QFileInfo(programFile).completeBaseName();
    return name.left(1) + name.mid(1).toLower();
}

}  // namespace qsplot
