#pragma once
#include <QObject>

class QWidget;

// Objects a view provides to everything inside it (the root view provides the
// state, the service client and the download manager to its window): each is
// kept in a dynamic property of the providing widget, and a lookup walks from
// a widget up its parent chain to its top-level window, taking the first
// widget that carries the property.
void provideInScope(QWidget* scope, const char* property, QObject* object);

// The object under `property` above `widget`; null outside every scope.
QObject* findInScope(const QWidget* widget, const char* property);
