#pragma once

#include <QAccessible>
#include <QWidget>

namespace qsplot {

// Gives `widget` the role a screen reader announces for it where Qt's guess is wrong (a plain
// top-level widget reads as a "filler", a painted picture as nothing at all). Set it before
// anything asks for the widget's accessible interface.
void SetAccessibleRole(QWidget& widget, QAccessible::Role role);

}  // namespace qsplot
