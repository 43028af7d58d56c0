// Catalogue endpoints: home, genres, title lists, title details, search,
// the random pick and the new-and-hot feeds. None of them needs a token.
#include "catalogue.h"
#include "router.h"
#include "service_state.h"

#include <QRandomGenerator>

namespace {

// Each handler locks the state's mutex first and holds it until the answer is written, because the
// catalogue functions hand back pointers into that state. List requests run in three steps: the
// request's parameters, or a feed's stored ones, become a query, catalogue::select picks titles,
// and titlePage cuts out the wanted page. A failed lookup leaves by throwing HttpError. Only the
// view counter changes anything.
const std::string kApi = "/api/v1";

void home(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    svc::sendData(c.res, catalogue::homeAnswer(c.st));
}

void genres(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const Json all = catalogue::genreList(c.st);
    svc::sendData(c.res, svc::page(all, svc::paging(c.req, 500)));
}

void titles(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const auto picked = catalogue::select(c.st, svc::queryMap(c.req));
    svc::sendData(c.res, catalogue::titlePage(c.st, picked, svc::paging(c.req)));
}

void titleDetail(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const Json* t = c.st.findTitle(c.arg(1));
    if (!t)
        throw HttpError(404, "not_found", "عنوان پیدا نشد.");
    svc::sendData(c.res, catalogue::detail(c.st, *t));
}

void titleView(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    Json* t = c.st.findTitle(c.arg(1));
    if (!t)
        throw HttpError(404, "not_found", "عنوان پیدا نشد.");
    // A title without a stored count starts from 0, so its first view answers 1.
    const int views = t->value("views", 0) + 1;
    (*t)["views"] = views;
    svc::sendData(c.res, Json{{"views", views}});
}

void search(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const auto picked = catalogue::select(c.st, svc::queryMap(c.req));
    svc::sendData(c.res, catalogue::titlePage(c.st, picked, svc::paging(c.req)));
}

void suggest(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    auto query = svc::queryMap(c.req);
    // Any search text is dropped, so only the remaining filters narrow the pick.
    query.erase("q");
    const auto picked = catalogue::select(c.st, query);
    if (picked.empty())
        throw HttpError(404, "not_found", "عنوانی با این فیلترها پیدا نشد.");
    // bounded(n) gives 0 to n - 1, so the empty check above must come first.
    const Json* chosen = picked[QRandomGenerator::global()->bounded(static_cast<quint32>(picked.size()))];
    svc::sendData(c.res, catalogue::summary(c.st, *chosen));
}

void feed(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const std::string key = c.arg(1);
    if (!c.st.feeds.contains(key) || !c.st.feeds[key].is_object())
        throw HttpError(404, "not_found", "این فهرست وجود ندارد.");
    catalogue::Query query;
    // Query values are plain text: a stored string is used without its JSON quotes, while other
    // values are dumped, so 5 becomes "5" and true becomes "true".
    for (const auto& [k, v] : c.st.feeds[key].items())
        query[k] = v.is_string() ? v.get<std::string>() : v.dump();
    auto picked = catalogue::select(c.st, query);
    // A feed listed in emptyFeeds still answers as a normal page, with no titles in it.
    if (c.st.settings.emptyFeeds.count(key))
        picked.clear();
    svc::sendData(c.res, catalogue::titlePage(c.st, picked, svc::paging(c.req)));
}

} // namespace

void registerCatalogueRoutes(Router& r)
{
    r.add("GET", kApi + "/home", home);
    r.add("GET", kApi + "/genres", genres);
    r.add("GET", kApi + "/titles", titles);
    r.add("GET", kApi + "/titles/([^/]+)", titleDetail);
    r.add("POST", kApi + "/titles/([^/]+)/view", titleView);
    r.add("GET", kApi + "/search", search);
    r.add("GET", kApi + "/suggest", suggest);
    r.add("GET", kApi + "/feeds/([^/]+)", feed);
}
