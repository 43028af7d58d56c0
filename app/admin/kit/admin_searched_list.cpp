/*
 * Holds one PagedList at a time and replaces it whole when the query or refresh counter changes.
 * Until the first show, setQuery() and refreshList() only store their values; showEvent() then
 * builds the list from them, and later calls rebuild at once.
 */
#include "admin/kit/admin_searched_list.h"

#include <QVBoxLayout>

AdminSearchedList::AdminSearchedList(LoaderFor loaderFor, PagedList::ItemBuilder rows, QString emptyText,
                                     Icon emptyIcon, QWidget* parent)
    : QWidget(parent), m_loaderFor(std::move(loaderFor)), m_rows(std::move(rows)), m_emptyText(std::move(emptyText)),
      m_emptyIcon(std::move(emptyIcon))
{
    m_box = new QVBoxLayout(this);
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->setSpacing(0);
}

void AdminSearchedList::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_list)
        buildList();
}

void AdminSearchedList::setQuery(const QString& query)
{
    m_query = query;
    if (m_list)
        buildList();
}

void AdminSearchedList::refreshList()
{
    ++m_refresh;
    if (m_list)
        buildList();
}

void AdminSearchedList::buildList()
{
    // Setting the same query again keeps the list and its pages.
    if (m_list && m_builtKey == listKey())
        return;
    if (m_list) {
        m_box->removeWidget(m_list);
        m_list->hide();
        // Deletion waits for the event loop, so a handler inside the old list may itself trigger
        // the rebuild.
        m_list->deleteLater();
    }
    m_builtKey = listKey();
    m_list = new PagedList(m_loaderFor(m_query), m_rows, {}, m_emptyText, m_emptyIcon);
    m_box->addWidget(m_list, 1);
}
