#pragma once
// The library area of the service as the library screen pages it: one page of
// a reaction list (the titles the viewer liked or set aside for later).
#include "core/models/title.h"
#include "core/service/service_request.h"

#include <QCoro/QCoroTask>
#include <QString>

class ApiClient;

namespace LibraryRequests {
// GET /me/reactions/<kind> with `limit` "24" and `offset`.
ServiceRequest reactionPage(const QString& kind, int offset);
} // namespace LibraryRequests

// The titles of a reaction list ("like" or "bookmark") shown in one page of the screen.
inline constexpr int kReactionPageSize = 24;

// One page of the reaction list `kind`, read as a title page (items as
// titles, `total` or else the number of items). Its ApiError passes on.
QCoro::Task<TitlePage> fetchReactionTitlePage(ApiClient& client, QString kind, int offset);
