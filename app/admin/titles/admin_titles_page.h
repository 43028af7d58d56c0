#pragma once
// The staff's list of the catalogue's films and series: a search (by
// relevance with a query, newest first without), one row per title that
// opens its editor, and "عنوان جدید", which creates a title and opens the
// editor on it.
#include "core/base/json.h"
#include "core/service/service_request.h"
#include "kit/forms/field.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>
#include <vector>

class AdminSearchBox;
class AdminSearchedList;
class PagedList;

class AdminTitlesPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kMaxContentWidth = 1000;

    explicit AdminTitlesPage(QWidget* parent = nullptr);

    QString query() const;
    int refreshCount() const;
    // The list's key: the query followed by the refresh counter.
    QString listKey() const;
    // The list (built when the page is first shown).
    PagedList* list() const;
    AdminSearchBox* searchBox() const { return m_search; }

    // A new query (the search box's report) restarts the list.
    void setQuery(const QString& query);
    // Rebuilds the list from its first page (after a created title's editor closed).
    void refreshList();

private:
    AdminSearchBox* m_search = nullptr;
    AdminSearchedList* m_results = nullptr;
};

// One row of the list for a title map; a tap runs `onTap`.
QWidget* buildAdminTitleRow(const Json& title, std::function<void()> onTap);

// The new-title form: twenty fields, none required.
std::vector<Field> createTitleFields();
// The POST of the form's value map.
ServiceRequest createTitleRequest(const Json& values);
// The form; on a created title with an id and the page still open, the
// editor on it, then `afterEditor` once the editor has closed.
QCoro::Task<> createTitle(QWidget* context, std::function<void()> afterEditor);
