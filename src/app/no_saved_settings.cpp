#include "app/no_saved_settings.h"

#include <QSettings>

namespace qsplot {

void KeepNoSavedSettings()
{
    // A path below a device, where no folder can ever be made: reading finds nothing, and
    // writing fails before a folder or a temporary file is created.
    const QString nowhere = "/dev/null";
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
}

}  // namespace qsplot
