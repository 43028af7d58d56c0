/*
 * Asks for one page of a reaction list and reads the answer as a title page.
 */
#include "core/service/library_api.h"
#include "core/base/request_path.h"

namespace LibraryRequests {
ServiceRequest reactionPage(const QString& kind, int offset)
{
    ServiceRequest request;
    request.method = QStringLiteral("GET");
    request.path = joinPath({QStringLiteral("me"), QStringLiteral("reactions"), kind});
    // The page size is fixed and the offset counts titles, so the third page of "like" is
    // /me/reactions/like with limit 24 and offset 48.
    request.query = QueryMap{{QStringLiteral("limit"), QString::number(kReactionPageSize)},
                             {QStringLiteral("offset"), QString::number(offset)}};
    return request;
}
} // namespace LibraryRequests

QCoro::Task<TitlePage> fetchReactionTitlePage(ApiClient& client, QString kind, int offset)
{
    const Json data = co_await sendRequest(&client, LibraryRequests::reactionPage(kind, offset));
    TitlePage page = readTitlePage(data);
    co_return page;
}
