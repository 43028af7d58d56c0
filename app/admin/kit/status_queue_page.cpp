/*
 * Builds a page with filter chips above a paged list and swaps the whole list when another status
 * is chosen. The chips report to selectStatus(), which stores the status and calls buildList().
 * The loader made there holds its own copy of the status, so an old list never fetches with the
 * new filter.
 */
#include "admin/kit/status_queue_page.h"

#include "admin/kit/admin_filter_chips.h"
#include "admin/kit/admin_label.h"
#include "admin/kit/admin_toolbar.h"
#include "kit/media/page_scaffold.h"

#include <QVBoxLayout>

StatusQueuePage::StatusQueuePage(Spec spec, QWidget* parent) : QWidget(parent), m_spec(std::move(spec))
{
    // The first entry's value equals the initial m_status, so the page starts on it.
    AdminFilterChips::Entries entries{{QString(), QStringLiteral("همه")}};
    for (const QString& s : m_spec.statuses)
        entries.emplace_back(s, adminLabel(s));
    m_chips = new AdminFilterChips(std::move(entries), m_status, [this](const QString& v) { selectStatus(v); });

    auto* body = new QWidget;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    m_body->addWidget(new AdminToolbar(nullptr, m_chips, {}));
    buildList();

    PageScaffoldSpec scaffold;
    scaffold.title = m_spec.title;
    scaffold.subtitle = m_spec.subtitle;
    scaffold.icon = m_spec.icon;
    scaffold.body = body;
    scaffold.maxContentWidth = kMaxContentWidth;
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new PageScaffold(std::move(scaffold)));
}

void StatusQueuePage::selectStatus(const QString& status)
{
    // Choosing the current status again keeps the list and the pages it has loaded.
    if (status == m_status && m_list)
        return;
    m_status = status;
    m_chips->setSelected(status);
    buildList();
}

void StatusQueuePage::buildList()
{
    if (m_list) {
        // deleteLater() acts only when control is back in the event loop, so the old list is taken
        // out of the layout and hidden now; otherwise both lists would show until then.
        m_body->removeWidget(m_list);
        m_list->hide();
        m_list->deleteLater();
    }
    const Fetch fetch = m_spec.fetch;
    const QString status = m_status;
    auto loader = [fetch, status](int offset, int limit) -> QCoro::Task<Json> { return fetch(status, offset, limit); };
    const RowBuilder rows = m_spec.rowBuilder;
    auto builder = [this, rows](const Json& item, PagedList::ReloadCallback reload) -> QWidget* {
        return rows ? rows(this, item, std::move(reload)) : nullptr;
    };
    m_list = new PagedList(std::move(loader), std::move(builder), {}, m_spec.emptyText, Icon("check_circle_outline"));
    m_body->addWidget(m_list, 1);
}
