#pragma once
// The control side of qv-service (paths under /__service/, never logged):
//
//   GET  /__service/log     → {"requests": [{"method", "path", "raw_path", "query", "raw_query",
//                               "headers", "body", "time"}, ...]} in arrival order;
//                               "path" is decoded ("raw_path" as sent), "query" holds the first value of
//                               each key, "headers" every header as sent (repeated
//                               names joined with ", "), "time" ms since the epoch
//   GET  /__service/media/<name>/sha256 → {"sha256": "<hex>"} of a generated media file
//                               ("bytes/1000.bin")
//   POST /__service/reset   → back to the data loaded at start; clears the log,
//                               the scripts, every token and session
//   POST /__service/script  → queues one canned answer (or an array of them):
//        {"method": "GET", "path": "/api/v1/titles", "status": 200,
//         "body": <JSON> | "raw": "<text>" | "raw_base64": "..."
//                | "body_parts": [{"text": "[", "times": 600}, ...]  (each text repeated),
//         "chunked": true   (body_parts sent in chunked framing, no length, made
//                            as they go out: up to 16 GiB without holding them;
//                            a body or raw text in chunked framing too),
//         "gzip": true      (the body or raw text sent gzip-compressed, with
//                            "Content-Encoding: gzip"), "truncate_to": n (only
//                            the first n bytes of what is sent; n < 0: all but
//                            the last -n),
//         "content_type": "...", "headers": {...}, "delay_ms": 0,
//         "trickle": {"chunk_bytes": 8, "interval_ms": 100},
//         "cut_after_bytes": n   (close the connection after n body bytes),
//         "stall_after_bytes": n (after n body bytes, silence with the connection
//                                 open until the client leaves or a reset),
//         "events": [{"delay_ms": 50, "text": "event: x\ndata: {}\n\n"}],
//         "keep_open": false, "repeat": 1   (repeat 0 or below: until reset)}
//        A redirect is a status such as 302 with "headers": {"Location": "..."}.
//        A script with "media": {...} (keys as the query of /media/bytes, see
//        routes_media.cpp) is not answered here: the media host serves the file
//        with those behaviours, so a first request can break and the next succeed.
//        A script with "drop_after_events": n is not answered here either: the
//        live stream it matches (a party's events) ends after n events.
//        A missing method matches every method (HEAD requests match only
//        scripts for HEAD or without a method). "path" is compared with the
//        decoded request path, whatever the query. Scripts for one method and
//        path are served first in, first out.
//   POST /__service/set     → changes settings at run time, e.g.
//        {"access_ttl_seconds": 1}, {"ticket_count": 45}, {"extra_titles": 60},
//        {"otp_resend_seconds": 0}, {"captcha_required": true},
//        {"empty_feeds": ["airing"]} (those feeds answer with no titles),
//        {"rotate_refresh_tokens": false} (a refresh hands back the same refresh token),
//        {"logout_requires_bearer": true} (logout answers 401 without a valid access
//        token); the same keys may stand in the data file's "settings"; and the actions
//        {"expire_access_tokens": true} (every issued access token expires now)
//        and {"revoke_all_sessions": true}. Answers {"settings": {...}}.
#include "common.h"

#include <optional>

class ServiceState;

// True when the request was a control request (and was answered).
bool handleControl(const httplib::Request& req, httplib::Response& res, ServiceState& st);
// Appends the request to the log.
void logRequest(const httplib::Request& req, ServiceState& st);
// Serves the first queued script that matches the request; false when none does.
bool serveScript(const httplib::Request& req, httplib::Response& res, ServiceState& st);
// Takes the first queued media script of the request ("media" object); null when none.
Json takeMediaScript(const httplib::Request& req, ServiceState& st);
// Takes the first queued drop script of the request ("drop_after_events"): the
// number of events its live stream sends before it ends; none when none is queued.
std::optional<int> takeStreamDropScript(const httplib::Request& req, ServiceState& st);
