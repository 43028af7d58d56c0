#pragma once
// The see-all page of a home row: the row's title, the number of titles once
// the service has told it, and the row's query as a paged poster grid.
#include "core/service/api_client.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class AppState;
class PageScaffold;
class PagedTitleGrid;
class ScrollController;
class BouncingScrollArea;

class CollectionPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kMaxContentWidth = 1400;
    static constexpr int kTopGap = 16;

    // `state`: the app state of the window it opens in (the page is built
    // before it is placed there); none: the one it finds once inside.
    CollectionPage(QString title, QueryMap query, AppState* state = nullptr, QWidget* parent = nullptr);

    // " عنوان" after the count in Persian digits.
    static QString subtitleFor(int total);

    QString title() const { return m_title; }
    const QueryMap& query() const { return m_query; }
    std::optional<int> total() const { return m_total; }
    PageScaffold* scaffold() const { return m_scaffold; }
    PagedTitleGrid* grid() const { return m_grid; }

private:
    void setTotal(int total);

    QString m_title;
    QueryMap m_query;
    std::optional<int> m_total;
    ScrollController* m_scrollPosition;
    BouncingScrollArea* m_scroll;
    PagedTitleGrid* m_grid;
    PageScaffold* m_scaffold;
};
