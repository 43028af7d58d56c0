#pragma once
// The downloads screen: every download the manager holds, grouped per title
// under a header with totals and bulk controls and a three-way filter. The
// cards are built as the list scrolls and are kept, with their rows, across
// the manager's notifications: each notification updates them in place, so
// an open menu, a tooltip or an expanded card stays as it is.
#include "kit/media/page_scaffold.h"
#include "library/downloads_screen/download_row_texts.h"

#include <QMetaObject>
#include <QPointer>
#include <QSet>

class DownloadGroupCard;
class DownloadManager;
class DownloadsFilterBar;
class DownloadsHeader;
class EmptyState;
class LazyRowColumn;
class PointerHold;
class QScrollArea;
class TextView;

class DownloadsPage : public PageScaffold
{
    Q_OBJECT
public:
    static constexpr int kCardGap = 12;

    explicit DownloadsPage(QWidget* parent = nullptr);
    ~DownloadsPage() override;

    // Follows `downloads` from now on (found through the app state when shown).
    void setDownloadManager(DownloadManager* downloads);
    void setFilter(DownloadsShow::Value show);
    DownloadsShow::Value filter() const { return m_show; }
    // Opens or closes a series card's list.
    void toggleExpanded(const QString& titleId);
    bool isExpanded(const QString& titleId) const { return m_expanded.contains(titleId); }

    const QList<DownloadGroup>& groups() const { return m_groups; }
    EmptyState* emptyState() const { return m_empty; }
    DownloadsHeader* downloadsHeader() const { return m_header; }
    DownloadsFilterBar* filterBar() const { return m_filterBar; }
    TextView* nothingMessage() const { return m_nothing; }
    QScrollArea* scrollArea() const { return m_scroll; }
    LazyRowColumn* cardColumn() const { return m_cards; }
    // The card of the group at `index`, when it is built.
    DownloadGroupCard* builtCard(int index) const;
    // The same, built now when it was not.
    DownloadGroupCard* card(int index);
    // Brings the list up to date with the manager (what every notification does).
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildSlot(int index);

    QPointer<DownloadManager> m_downloads;
    QMetaObject::Connection m_connection;
    DownloadsShow::Value m_show = DownloadsShow::all;
    QSet<QString> m_expanded;
    QList<DownloadGroup> m_groups;
    QWidget* m_bodyRoot = nullptr;
    EmptyState* m_empty = nullptr;
    QScrollArea* m_scroll = nullptr;
    DownloadsHeader* m_header = nullptr;
    DownloadsFilterBar* m_filterBar = nullptr;
    TextView* m_nothing = nullptr;
    LazyRowColumn* m_cards = nullptr;
    // Downloads removed under a resting pointer: clicks on the list wait until it leaves.
    PointerHold* m_hold = nullptr;
    QSet<QString> m_shownIds;
};
