#pragma once
// A queue of records filtered by status: filter chips ("همه" and one per
// status) over a paged list keyed by the selected status. A new status gives
// a new list that loads from its start.
#include "core/base/json.h"
#include "kit/lists/paged_list.h"
#include "kit/paint/icon.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QWidget>
#include <functional>

class AdminFilterChips;
class QVBoxLayout;

class StatusQueuePage : public QWidget
{
    Q_OBJECT
public:
    // One page of the queue: (status, "" for all; offset; limit) → {"items", "total"}.
    using Fetch = std::function<QCoro::Task<Json>(QString status, int offset, int limit)>;
    using RowBuilder = std::function<QWidget*(QWidget* context, const Json& item, PagedList::ReloadCallback reload)>;

    struct Spec
    {
        QString title;
        QString subtitle;
        Icon icon;
        Fetch fetch;
        QStringList statuses;
        RowBuilder rowBuilder;
        QString emptyText;
    };

    static constexpr qreal kMaxContentWidth = 1000;

    explicit StatusQueuePage(Spec spec, QWidget* parent = nullptr);

    QString selectedStatus() const { return m_status; }
    void selectStatus(const QString& status);
    AdminFilterChips* chips() const { return m_chips; }
    PagedList* list() const { return m_list; }

private:
    void buildList();

    Spec m_spec;
    QString m_status;
    AdminFilterChips* m_chips = nullptr;
    PagedList* m_list = nullptr;
    QVBoxLayout* m_body = nullptr;
};
