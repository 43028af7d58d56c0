/*
 * Stores an object pointer in a widget's dynamic property and finds it again from below, nearest
 * widget first.
 */
#include "core/base/widget_scope.h"

#include <QVariant>
#include <QWidget>

void provideInScope(QWidget* scope, const char* property, QObject* object)
{
    scope->setProperty(property, QVariant::fromValue<QObject*>(object));
}

QObject* findInScope(const QWidget* widget, const char* property)
{
    for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const QVariant v = w->property(property);
        // A property holding a null object does not end the walk.
        if (v.isValid())
            if (QObject* object = v.value<QObject*>())
                return object;
    }
    return nullptr;
}
