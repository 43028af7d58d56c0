/*
 * Shows the manager's downloads as lazily built cards, one per title, with a header, a filter bar
 * and two messages for when there is nothing to list. Everything visible follows from refresh,
 * which takes a snapshot from the manager, groups it by the current filter and pushes the result
 * into the widgets. The manager's changed signal, a new filter and a new manager all lead there.
 * Expansion is kept by title id in the page, outside the cards, so it survives a card being
 * replaced.
 */
#include "library/downloads_screen/downloads_page.h"
#include "kit/layers/navigator.h"
#include "kit/lists/empty_state.h"
#include "kit/lists/lazy_row_column.h"
#include "kit/lists/pointer_hold.h"
#include "kit/style/transparent_scroll.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"
#include "library/downloads/download_manager_scope.h"
#include "library/downloads_screen/download_group_card.h"
#include "library/downloads/download_manager.h"
#include "library/downloads_screen/downloads_filter_bar.h"
#include "library/downloads_screen/downloads_header.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace {
PageScaffoldSpec downloadsSpec()
{
    PageScaffoldSpec spec;
    spec.title = QStringLiteral("دانلود‌ها");
    spec.icon = Icon("download_rounded");
    spec.body = new QWidget;
    spec.maxContentWidth = 860;
    spec.bodySideMargins = true;
    return spec;
}

// The place of one card in the lazy column, with the gap under it; the card
// in it is replaced when another title comes to this place.
class CardSlot : public QWidget
{
public:
    explicit CardSlot(DownloadGroupCard* card)
    {
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(0, 0, 0, DownloadsPage::kCardGap);
        setCard(card);
    }
    DownloadGroupCard* card() const { return m_card; }
    void setCard(DownloadGroupCard* card)
    {
        // The old card is hidden at once but deleted later, so a call that came from the card
        // itself can still return into it.
        if (m_card) {
            m_card->hide();
            m_card->setParent(nullptr);
            m_card->deleteLater();
        }
        m_card = card;
        m_layout->addWidget(card);
        card->show();
    }

private:
    QVBoxLayout* m_layout;
    DownloadGroupCard* m_card = nullptr;
};
} // namespace

DownloadsPage::DownloadsPage(QWidget* parent) : PageScaffold(downloadsSpec(), parent)
{
    setObjectName(QStringLiteral("DownloadsPage"));
    m_bodyRoot = body();
    auto* root = new QVBoxLayout(m_bodyRoot);
    root->setContentsMargins(0, 0, 0, 0);

    QPointer<DownloadsPage> self(this);
    m_empty = new EmptyState(Icon("download_rounded"), kDownloadsEmptyTitle, kDownloadsEmptyBody,
                             kDownloadsEmptyAction, [self] {
                                 if (self)
                                     closeRouteOf(self);
                             }, m_bodyRoot);
    root->addWidget(m_empty, 1);

    m_scroll = transparentScrollArea(m_bodyRoot);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 8, 0, 24);
    column->setSpacing(16);
    m_header = new DownloadsHeader(content);
    column->addWidget(m_header);
    m_filterBar = new DownloadsFilterBar([self](DownloadsShow::Value value) {
        if (self)
            self->setFilter(value);
    }, content);
    column->addWidget(m_filterBar);
    m_nothing = new TextView(kDownloadsNothingInFilter, textStyle(14, 500, Palette::textSecondary), content);
    column->addWidget(m_nothing);
    m_cards = new LazyRowColumn(m_scroll, [self](int index) -> QWidget* {
        return self ? self->buildSlot(index) : nullptr;
    }, content);
    column->addWidget(m_cards);
    column->addStretch(1);
    setTransparentScrollContent(m_scroll, content);
    root->addWidget(m_scroll, 1);
    m_hold = new PointerHold(m_scroll, PointerHold::Clicks::ignore);
    // Comes last because refresh uses the widgets created above and m_hold; with no manager yet it
    // shows the empty state.
    refresh();
}

DownloadsPage::~DownloadsPage()
{
    // Ends the notifications before the members are destroyed; the base class would drop the
    // connection only after that.
    disconnect(m_connection);
}

void DownloadsPage::setDownloadManager(DownloadManager* downloads)
{
    if (downloads == m_downloads)
        return;
    // The old manager is let go first, so that its signals no longer refresh a page that follows
    // another one. Disconnecting a connection that was never made does nothing.
    disconnect(m_connection);
    m_downloads = downloads;
    if (downloads)
        m_connection = connect(downloads, &DownloadManager::changed, this, &DownloadsPage::refresh);
    refresh();
}

void DownloadsPage::showEvent(QShowEvent* event)
{
    PageScaffold::showEvent(event);
    // A manager that was set by hand is kept. m_downloads turns null when its manager is
    // destroyed, so the next show looks for one again.
    if (!m_downloads)
        if (DownloadManager* downloads = downloadManagerOf(this))
            setDownloadManager(downloads);
}

void DownloadsPage::setFilter(DownloadsShow::Value show)
{
    if (show == m_show)
        return;
    m_show = show;
    refresh();
}

void DownloadsPage::toggleExpanded(const QString& titleId)
{
    // QSet::remove returns whether the id was there, so one call both closes an open title and
    // tells that a closed one must be inserted.
    if (!m_expanded.remove(titleId))
        m_expanded.insert(titleId);
    for (int i = 0; i < m_groups.size(); ++i)
        if (m_groups[i].titleId == titleId)
            if (DownloadGroupCard* c = builtCard(i))
                c->setGroup(m_groups[i], isExpanded(titleId));
}

DownloadGroupCard* DownloadsPage::builtCard(int index) const
{
    auto* slot = static_cast<CardSlot*>(m_cards->builtRow(index));
    return slot ? slot->card() : nullptr;
}

DownloadGroupCard* DownloadsPage::card(int index)
{
    auto* slot = static_cast<CardSlot*>(m_cards->row(index));
    return slot ? slot->card() : nullptr;
}

QWidget* DownloadsPage::buildSlot(int index)
{
    if (index < 0 || index >= m_groups.size())
        return nullptr;
    const DownloadGroup& group = m_groups[index];
    QPointer<DownloadsPage> self(this);
    return new CardSlot(new DownloadGroupCard(group, isExpanded(group.titleId), [self](const QString& id) {
        if (self)
            self->toggleExpanded(id);
    }));
}

void DownloadsPage::refresh()
{
    const QList<DownloadItem> items = m_downloads ? m_downloads->downloadItemsSnapshot() : QList<DownloadItem>();
    const bool empty = items.isEmpty();
    QSet<QString> ids;
    for (const DownloadItem& item : items)
        ids.insert(item.id);
    // subtract leaves in m_shownIds the ids that are gone: with a and b shown and b and c now
    // present, a remains and the hold starts. Additions alone leave nothing, so they do not start
    // it. The set is overwritten right after.
    if (!m_shownIds.subtract(ids).isEmpty())
        m_hold->hold();
    m_shownIds = ids;
    m_empty->setVisible(empty);
    m_scroll->setVisible(!empty);
    m_header->setItems(items, m_downloads ? m_downloads->limit() : DownloadManager::kDefaultLimit);
    m_filterBar->setItems(items, m_show);
    // Set before the count, because rows are built through buildSlot, which reads m_groups.
    m_groups = downloadGroups(items, m_show);
    // For a filter that matches nothing while downloads exist; with no downloads at all, m_empty
    // takes the whole body instead.
    m_nothing->setVisible(!empty && m_groups.isEmpty());
    m_cards->setCount(int(m_groups.size()));
    // Built cards keep their place when their title is still there; another
    // title at that place gets a card of its own.
    QPointer<DownloadsPage> self(this);
    for (int i = 0; i < m_groups.size(); ++i) {
        auto* slot = static_cast<CardSlot*>(m_cards->builtRow(i));
        if (!slot)
            continue;
        const DownloadGroup& group = m_groups[i];
        // Places are matched by index: when titles A and B are shown and A goes, place 0 holds A's
        // card but now stands for B, so it gets a new card.
        if (slot->card() && slot->card()->titleId() == group.titleId) {
            slot->card()->setGroup(group, isExpanded(group.titleId));
        } else {
            slot->setCard(new DownloadGroupCard(group, isExpanded(group.titleId), [self](const QString& id) {
                if (self)
                    self->toggleExpanded(id);
            }));
        }
    }
}
