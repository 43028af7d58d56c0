#pragma once
// Signing a service client in against qv-service.
#include <QString>

class ApiClient;

// Logs in with the identifier and password and keeps the tokens the service
// gives; fails the running test when that does not work.
void signInClient(ApiClient& client, const QString& identifier, const QString& password);
