#pragma once
// The searched, paged list of an admin area: the query and a refresh counter
// key it. It is built once it is inside the window (where its loader finds
// the app state) and built again from the first page whenever the key changes.
#include "kit/lists/paged_list.h"
#include "kit/paint/icon.h"

#include <QWidget>
#include <functional>

class QVBoxLayout;

class AdminSearchedList : public QWidget
{
    Q_OBJECT
public:
    // The loader for one query.
    using LoaderFor = std::function<PagedList::Loader(QString query)>;

    AdminSearchedList(LoaderFor loaderFor, PagedList::ItemBuilder rows, QString emptyText, Icon emptyIcon,
                      QWidget* parent = nullptr);

    QString query() const { return m_query; }
    int refreshCount() const { return m_refresh; }
    // The list's key: the query followed by the refresh counter.
    QString listKey() const { return m_query + QString::number(m_refresh); }
    // The list (built when first shown).
    PagedList* list() const { return m_list; }

    // A new query restarts the list.
    void setQuery(const QString& query);
    // Adds 1 to the refresh counter: the list starts again from its first page.
    void refreshList();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildList();

    LoaderFor m_loaderFor;
    PagedList::ItemBuilder m_rows;
    QString m_emptyText;
    Icon m_emptyIcon;
    QString m_query;
    int m_refresh = 0;
    QString m_builtKey;
    PagedList* m_list = nullptr;
    QVBoxLayout* m_box = nullptr;
};
