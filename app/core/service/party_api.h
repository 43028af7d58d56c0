#pragma once
// The service area of watch parties: create, fetch, leave, chat in a party
// and publish its playback state; the path of its event stream. Every code
// goes into the path through encodePathSegment. Failures are ApiErrors.
#include "core/models/party_snapshot.h"

#include <QCoro/QCoroTask>
#include <QString>

class ApiClient;

// POST /parties {"title_id", "playing", "position", "season", "episode", "source_id", "audio"}.
QCoro::Task<PartySnapshot> createParty(ApiClient& api, QString titleId, bool playing, double position,
                                       int season, int episode, QString sourceId, QString audio);
// GET /parties/<code>.
QCoro::Task<PartySnapshot> fetchParty(ApiClient& api, QString code);
// POST /parties/<code>/leave, no body.
QCoro::Task<> leavePartyRequest(ApiClient& api, QString code);
// POST /parties/<code>/chat {"text"}.
QCoro::Task<> sendPartyChat(ApiClient& api, QString code, QString text);
// POST /parties/<code>/state {"playing", "position", "season", "episode", "source_id", "audio"};
// the answer's "server_time" (0 when missing).
QCoro::Task<qint64> postPartyState(ApiClient& api, QString code, bool playing, double position, int season,
                                   int episode, QString sourceId, QString audio);

// "/parties/<code>/events" for ApiClient::openEventStream.
QString partyEventsPath(const QString& code);
// Whether `code` can stand in a request path (a party's code is never empty).
bool partyCodeFitsPath(const QString& code);
