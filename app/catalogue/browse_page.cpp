#include "catalogue/browse_page.h"

#include "catalogue/rows/home_row_list.h"
#include "core/chrome/tab.h"
#include "core/state/app_state.h"
#include "catalogue/rows/row_geometry.h"
#include "kit/media/poster_width.h"

#include <QScrollArea>
#include <QScrollBar>

namespace {
constexpr int kNearTop = 160;

// The row measures that depend on the window's width.
QString measuresOf(const ScreenMetrics& metrics)
{
    return QStringLiteral("%1|%2|%3|%4")
        .arg(posterWidthFor(metrics))
        .arg(trendCardSize(metrics.width).width)
        .arg(genreCardSize(metrics.width).width)
        .arg(carouselItemWidth(metrics.width));
}

QString headingFor(std::optional<MediaType> kind)
{
    if (!kind)
        return tabLabel(Tab::home);
    return tabLabel(*kind == MediaType::series ? Tab::series : Tab::films);
}
} // namespace

BrowsePage::BrowsePage(ScrollController* controller, std::optional<MediaType> kind, QWidget* parent)
    : TitleListPage(controller, headingFor(kind), parent)
    , m_kind(kind)
{
    m_state.kind = kind;
}

void BrowsePage::refresh()
{
    AppState* state = appState();
    if (!state)
        return;
    if (state->homeLoading() && state->homeFeed().sections.isEmpty()) {
        setMessage(QStringLiteral("در حال بارگذاری…"));
        return;
    }
    if (state->homeError() && state->homeFeed().sections.isEmpty()) {
        setMessage(*state->homeError());
        return;
    }
    const ScreenMetrics metrics = ScreenMetrics::of(this);
    m_measures = measuresOf(metrics);
    m_state.nearTop = scrollArea()->verticalScrollBar()->value() < kNearTop;
    const QList<HomeRow> rows = composeHomeRows(m_state, metrics, *state);
    if (rows.isEmpty()) {
        setMessage(QStringLiteral("عنوانی برای نمایش نیست."));
        return;
    }
    if (!m_list) {
        m_list = new HomeRowList;
        setBleedView(m_list);
    }
    m_list->setRows(rows, metrics.width);
}

void BrowsePage::resizeEvent(QResizeEvent* event)
{
    TitleListPage::resizeEvent(event);
    // Another window class changes the rows' measures.
    if (appState() && m_list && measuresOf(ScreenMetrics::of(this)) != m_measures)
        refresh();
}
