#include "app/accessible_role.h"

#include <QAccessibleWidget>
#include <QVariant>

#include <mutex>

namespace qsplot {

namespace {

const char* const RoleProperty = "qsplotAccessibleRole";

// Asked first for every object, by its class name; answers only for the widgets given a role.
QAccessibleInterface* WithGivenRole(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType()) return nullptr;
    const QVariant role = object->property(RoleProperty);
    if (!role.isValid()) return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), static_cast<QAccessible::Role>(role.toInt()));
}

}  // namespace

void SetAccessibleRole(QWidget& widget, QAccessible::Role role)
{
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(WithGivenRole); });
    widget.setProperty(RoleProperty, static_cast<int>(role));
}

}  // namespace qsplot
