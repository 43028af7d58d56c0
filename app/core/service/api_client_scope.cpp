/*
 * Stores and finds a scope's service client under one shared key; an object of another type found
 * there gives null.
 */
#include "core/service/api_client_scope.h"

#include "core/base/widget_scope.h"
#include "core/service/api_client.h"

namespace {
const char* const kScopeProperty = "quorvaneApiClient";
}

void provideApiClient(QWidget* scope, ApiClient* client)
{
    provideInScope(scope, kScopeProperty, client);
}

ApiClient* apiClientOf(const QWidget* widget)
{
    return qobject_cast<ApiClient*>(findInScope(widget, kScopeProperty));
}
