/*
 * Keeps a Destinations pointer as a dynamic property of a widget and finds the nearest one by
 * walking up from a descendant.
 */
#include "core/chrome/destinations.h"

#include <QVariant>
#include <QWidget>

namespace {
const char* const kDestinationsProperty = "quorvaneDestinations";
} // namespace

void installDestinations(QWidget* scope, Destinations* destinations)
{
    scope->setProperty(kDestinationsProperty, QVariant::fromValue(static_cast<void*>(destinations)));
}

Destinations* destinationsOf(const QWidget* widget)
{
    // A window is still checked, but the walk ends there and does not go on to the window's
    // parent.
    for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const QVariant v = w->property(kDestinationsProperty);
        if (v.isValid())
            return static_cast<Destinations*>(v.value<void*>());
    }
    return nullptr;
}
