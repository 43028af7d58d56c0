#pragma once
// The episode rows of the chosen season, built only near the visible part of
// the page (a long series has hundreds of episodes) and kept by their key:
// a rebuild updates the rows in place, and a row enters (fading in while it
// rises) only the first time its key is shown.
#include "catalogue/title/episodes/episode_row.h"
#include "kit/lists/rows_in_view.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>

class FadeSlideIn;

class EpisodeList : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRowGap = 8;
    static constexpr int kEntranceStepMs = 30;
    static constexpr int kEntranceMaxIndex = 8;
    static constexpr qreal kEntranceRise = 12;
    static constexpr int kEntranceMs = 600;
    // How far beyond the visible part rows are built ahead.
    static constexpr int kBuildAhead = 300;

    struct Item
    {
        QString key; // episodeRowKey
        EpisodeLinks group;
        EpisodeRowData data;
    };

    explicit EpisodeList(QWidget* parent = nullptr);

    void setItems(QList<Item> items);
    const QList<Item>& items() const { return m_items; }

    std::function<void(const EpisodeLinks& group)> onPlay;
    std::function<void(const EpisodeLinks& group, bool watched)> onSetWatched;
    std::function<void(const EpisodeLinks& group)> onOpenVersions;
    // Makes the download control of a group's row (none: the rows have none).
    std::function<QWidget*(const EpisodeLinks& group)> makeDownloadButton;

    // The entrance delay of the item at `index`.
    static int entranceDelayMs(int index);
    int builtRowCount() const { return int(m_rows.size()); }
    // The row built for the key, or null.
    EpisodeRow* rowFor(const QString& key) const;
    FadeSlideIn* entranceFor(const QString& key) const;
    QRect itemRect(int index) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // Builds and drops rows for what is visible now (also run on scrolling and resizing).
    void updateRows();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Built
    {
        QPointer<FadeSlideIn> entrance;
        QPointer<EpisodeRow> row;
    };
    void computeTops();
    Built buildRow(int index);

    QList<Item> m_items;
    QList<int> m_tops; // the top of each item, and the total height last
    QHash<QString, Built> m_rows;
    QSet<QString> m_seen;
    RowsInView m_inView{this, [this] { updateRows(); }};
};
