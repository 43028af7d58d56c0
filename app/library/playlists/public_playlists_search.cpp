/*
 * Turns typed text into a query and shows a fresh grid for each distinct one. Typing stores the
 * raw text in m_pending and starts the timer, while Enter bypasses the timer; both paths trim the
 * text, compare it with m_query and call setQuery() only on a difference. setQuery() stores the
 * query before buildGrid() reads it to make the new loader and empty texts.
 */
#include "library/playlists/public_playlists_search.h"
#include "core/base/clock_timer.h"
#include "core/service/api_client_scope.h"
#include "core/service/playlists_api.h"
#include "kit/controls/search_field.h"
#include "library/playlists/playlist_grid.h"

#include <QVBoxLayout>
#include <stdexcept>

const QString PublicPlaylistsSearch::kHint = QStringLiteral("جستجو در لیست‌های پخش عمومی");

PublicPlaylistsSearch::PublicPlaylistsSearch(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PublicPlaylistsSearch"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(16);
    m_field = new SearchField(kHint, [this](const QString& text) { changed(text); },
                              [this](const QString& text) { submitted(text); });
    m_field->setMaximumWidth(kFieldMaxWidth);
    m_column->addWidget(m_field, 0, Qt::AlignLeading);
    m_timer = new ClockTimer(this);
    connect(m_timer, &ClockTimer::timeout, this, [this] {
        const QString text = m_pending.trimmed();
        // Edits that end at the same trimmed text keep the loaded grid: "abc" followed by a space
        // changes nothing.
        if (text != m_query)
            setQuery(text);
    });
    // The first grid has the empty query, and it needs m_column to exist already.
    buildGrid();
}

QString PublicPlaylistsSearch::emptyTitleFor(const QString&)
{
    return QStringLiteral("لیست پخش عمومی پیدا نشد");
}

// With no query there is no phrase to change, so the hint is left out.
QString PublicPlaylistsSearch::emptyBodyFor(const QString& query)
{
    return query.isEmpty() ? QString() : QStringLiteral("عبارت دیگری را امتحان کنید.");
}

void PublicPlaylistsSearch::changed(const QString& text)
{
    m_pending = text;
    m_timer->start(debounceMs);
}

void PublicPlaylistsSearch::submitted(const QString& text)
{
    // Cancels the wait still running from the last change: Enter 200 ms after a key press would
    // otherwise be followed by a timeout 250 ms later.
    m_timer->stop();
    const QString trimmed = text.trimmed();
    if (trimmed != m_query)
        setQuery(trimmed);
}

void PublicPlaylistsSearch::setQuery(const QString& query)
{
    m_query = query;
    buildGrid();
}

void PublicPlaylistsSearch::buildGrid()
{
    if (m_grid) {
        m_column->removeWidget(m_grid);
        // Taking the grid out of the layout leaves it a visible child, so it is hidden until its
        // deferred deletion.
        m_grid->hide();
        m_grid->deleteLater();
    }
    QPointer<PublicPlaylistsSearch> self(this);
    // Copied into the loader, so later pages of this grid keep asking for its own query even after
    // m_query has moved on.
    const QString query = m_query;
    m_grid = new PlaylistGrid(
        [self, query](int offset, int limit) -> QCoro::Task<Json> {
            ApiClient* client = self ? apiClientOf(self) : nullptr;
            if (!client)
                throw std::runtime_error("The playlists search has no service client");
            Json page = co_await PlaylistsApi(*client).send(PlaylistRequests::publicPage(query, offset, limit));
            co_return page;
        },
        emptyTitleFor(query), emptyBodyFor(query));
    m_column->addWidget(m_grid, 1);
}
