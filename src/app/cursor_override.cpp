/*
 * Pushes a cursor onto Qt's application-wide stack and pops it on destruction, so lifetimes must
 * nest.
 */
#include "app/cursor_override.h"

#include <QApplication>
#include <QCursor>

namespace qsplot {

CursorOverride::CursorOverride(Qt::CursorShape shape) { QApplication::setOverrideCursor(QCursor(shape)); }

CursorOverride::~CursorOverride() { QApplication::restoreOverrideCursor(); }

}  // namespace qsplot
