#pragma once
// The public playlists: a search field (450 ms after the last change, or at
// once on Enter, its trimmed text becomes the query) over a grid keyed by
// the query, so that every new query starts again from the first page.
#include <QPointer>
#include <QWidget>

class ClockTimer;
class PlaylistGrid;
class QVBoxLayout;
class SearchField;

class PublicPlaylistsSearch : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDebounceMs = 450;
    static constexpr int kFieldMaxWidth = 560;
    static const QString kHint;

    explicit PublicPlaylistsSearch(QWidget* parent = nullptr);

    QString query() const { return m_query; }
    SearchField* field() const { return m_field; }
    PlaylistGrid* grid() const { return m_grid; }
    ClockTimer* debounce() const { return m_timer; }
    // Shortens the debounce (tests).
    int debounceMs = kDebounceMs;

    // The grid's empty texts for a query.
    static QString emptyTitleFor(const QString& query);
    static QString emptyBodyFor(const QString& query);

private:
    void changed(const QString& text);
    void submitted(const QString& text);
    void setQuery(const QString& query);
    void buildGrid();

    QString m_query;
    QString m_pending;
    SearchField* m_field;
    ClockTimer* m_timer;
    QVBoxLayout* m_column;
    PlaylistGrid* m_grid = nullptr;
};
