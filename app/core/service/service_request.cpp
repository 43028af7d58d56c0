/*
 * Sends a ServiceRequest through one of three client calls, chosen by its retryOn401 flag and then
 * its method, and provides helpers that fill in such requests.
 */
#include "core/service/service_request.h"

QCoro::Task<Json> sendRequest(ApiClient* client, ServiceRequest request)
{
    // Tested before the method, so a GET with the flag off goes through request with false as its
    // last argument instead of through apiGet.
    if (!request.retryOn401) {
        Json answer = co_await client->request(request.method, request.path, request.body, request.query, false);
        co_return answer;
    }
    if (request.method == QLatin1String("GET")) {
        Json answer = co_await client->apiGet(request.path, request.query);
        co_return answer;
    }
    Json answer = co_await client->apiWrite(request.method, request.path, request.body);
    co_return answer;
}

QueryMap pageQuery(int offset, int limit)
{
    return QueryMap{{QStringLiteral("offset"), QString::number(offset)},
                    {QStringLiteral("limit"), QString::number(limit)}};
}

ServiceRequest makeRequest(const char* method, QString path, std::optional<Json> body)
{
    ServiceRequest request;
    request.method = QString::fromLatin1(method);
    request.path = std::move(path);
    request.body = std::move(body);
    return request;
}
