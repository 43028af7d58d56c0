/*
 * Gives painted widgets a chosen accessible role by storing it as a dynamic property, which a
 * factory reads back when Qt asks for the widget's interface.
 */
#include "admin/kit/admin_accessible.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace {
constexpr const char* kRoleProperty = "qvAccessibleRole";

// Returning null for objects without the property lets Qt go on to its other factories, so
// ordinary widgets keep their usual interface.
QAccessibleInterface* roleAccessible(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    const QVariant role = widget->property(kRoleProperty);
    if (!role.isValid())
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Role(role.toInt()));
}
} // namespace

QString accessibleText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x2066 && u <= 0x2069) || u == 0x200E || u == 0x200F)
            continue;
        out += c;
    }
    return out;
}

void setAccessibleNameAndRole(QWidget* view, const QString& name, QAccessible::Role role)
{
    // The static initialiser runs on the first call only, so one installed factory serves all
    // later widgets.
    static const bool installed = [] {
        QAccessible::installFactory(&roleAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    // The role first: naming the view may already create what assistive technology reads of it.
    view->setProperty(kRoleProperty, int(role));
    view->setAccessibleName(accessibleText(name));
}
