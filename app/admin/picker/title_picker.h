#pragma once
// The panel's title picker: a dialog that searches the catalogue (on Enter,
// or when the box is emptied) and closes with the title that was tapped, or
// with none when it is closed without a choice.
#include "core/models/title.h"
#include "kit/lists/record_loader.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>
#include <optional>

class AdminSearchBox;
class QVBoxLayout;

// The dialog's body: the search box over a loader keyed by the query.
class TitlePicker : public QWidget
{
    Q_OBJECT
public:
    // The first page of the catalogue's search for a query ("" lists without one).
    using Search = std::function<QCoro::Task<TitlePage>(QString query)>;
    using Pick = std::function<void(const Title&)>;

    static constexpr int kBodyHeight = 440;
    static constexpr qreal kMaxWidth = 520;

    TitlePicker(Search search, Pick onPick, QWidget* parent = nullptr);

    QString query() const { return m_query; }
    // A new query rebuilds the loader, which searches again; the same one keeps it.
    void submit(const QString& query);
    // The title with this id is not offered (a title is not merged into itself).
    void setLeftOut(const QString& titleId) { m_leftOut = titleId; }

    AdminSearchBox* searchBox() const { return m_searchBox; }
    RecordLoader<TitlePage>* loader() const { return m_loader; }

    QSize sizeHint() const override;

private:
    void buildLoader();
    QWidget* buildResults(const TitlePage& page);

    Search m_search;
    Pick m_onPick;
    QString m_query;
    QString m_leftOut;
    AdminSearchBox* m_searchBox = nullptr;
    RecordLoader<TitlePage>* m_loader = nullptr;
    QVBoxLayout* m_box = nullptr;
};

// The line under a row's name: the kind, " · " and the year ("—" below year 1).
QString titlePickerMetaText(const Title& title);

// The picker's dialog card; a tap on a row hands the title to `onPick` and closes it.
QWidget* buildTitlePickerCard(TitlePicker::Search search, TitlePicker::Pick onPick, const QString& leftOut = QString());

// Opens the picker over `context`; completes with the chosen title, or none.
// Without `search` it searches through the app state's client; the title
// `leftOut` (an id) is not offered.
QCoro::Task<std::optional<Title>> pickTitle(QWidget* context, TitlePicker::Search search = {},
                                            QString leftOut = QString());
