#pragma once
#include "core/service/api_client.h"

class QWidget;

// The service client that a view provides to everything inside it (the root
// view provides it to its window, with the state); a widget finds it here
// without going through the state.
void provideApiClient(QWidget* scope, ApiClient* client);

// The service client above the widget; null outside every scope.
ApiClient* apiClientOf(const QWidget* widget);
