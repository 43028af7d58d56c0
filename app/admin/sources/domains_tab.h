#pragma once
// The third tab of the sources page: how many items still point at old
// origins (with the history backfill), every known origin and every
// registered redirect (each deletable).
#include "core/base/json.h"
#include "kit/lists/record_loader.h"

#include <QWidget>
#include <utility>

using DomainsReply = std::pair<Json, Json>;   // (domains reply, redirects reply)

// Both requests started together; either failing fails the pair as one
// (not an ApiError, so the loader shows its generic text).
QCoro::Task<DomainsReply> loadPairAsOne(std::function<QCoro::Task<Json>()> domains,
                                          std::function<QCoro::Task<Json>()> redirects);

// "۰ مورد روی دامنه‌های قدیمی"
QString oldOriginsText(const Json& domains);

// The view of a loaded pair; `context` is the page actions report on.
QWidget* buildDomainsView(QWidget* context, const DomainsReply& reply, std::function<void()> reload);

class AppState;
class DomainsTab : public QWidget
{
    Q_OBJECT
public:
    // Loads through `state`'s client.
    explicit DomainsTab(AppState* state, QWidget* parent = nullptr);
    RecordLoader<DomainsReply>* loader() const { return m_loader; }

private:
    RecordLoader<DomainsReply>* m_loader;
};
