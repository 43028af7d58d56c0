/*
 * Lays out the wide strip's pills, with an optional download control in front, and keeps them in
 * step with the title and the app state. Construction, a new title and each watched change all end
 * in rebuild(), which restyles the existing pills if the actions are the same and recreates them
 * otherwise. m_items and m_pills match index by index, and the restyling relies on that.
 */
#include "catalogue/title/title_action_strip.h"
#include "catalogue/title/series_alert_button.h"
#include "core/chrome/download_button.h"
#include "core/state/app_state_scope.h"
#include "kit/controls/pill_button.h"
#include "kit/lists/wrap_layout.h"

#include <QPointer>

TitleActionStrip::TitleActionStrip(const Title& title, TitleRefresh refresh, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_refresh(std::move(refresh))
{
    setObjectName(QStringLiteral("TitleActionStrip"));
    m_wrap = new WrapLayout(this, kGap, kGap);
    rebuild();
    startInScope(this, [this](AppState&) { start(); });
}

void TitleActionStrip::setTitle(const Title& title)
{
    m_title = title;
    // rebuild() does not pass the title on to a download control that it keeps, so that is done
    // here.
    if (m_download)
        m_download->setTitle(title);
    rebuild();
}

void TitleActionStrip::start()
{
    QPointer<TitleActionStrip> self(this);
    watchAppState(this, StateArea::library | StateArea::progress | StateArea::account, [self] {
        if (self)
            self->rebuild();
    });
    rebuild();
}

void TitleActionStrip::rebuild()
{
    const QList<TitleActionItem> items = wideActionItems(m_title, titleActionFlags(appStateOf(this), m_title));
    // Same controls in the same order: restyle in place.
    // The title's download control comes first while the title has links.
    const bool wantsDownload = !m_title.links.isEmpty();
    // A like changes an icon and a label but no action, so the pills stay; a title that gains a
    // trailer has one item more, so they are recreated. Empty m_pills forces the first build.
    bool same = items.size() == m_items.size() && !m_pills.isEmpty() && wantsDownload == bool(m_download);
    for (qsizetype i = 0; same && i < items.size(); ++i)
        same = items[i].action == m_items[i].action;
    // Stored only after the comparison, which needs the previous items.
    m_items = items;
    QPointer<TitleActionStrip> self(this);
    if (!same) {
        // A pill's own tap may be the caller: delete them once it has ended.
        for (PillButton* pill : std::as_const(m_pills)) {
            pill->hide();
            pill->setParent(nullptr);
            pill->deleteLater();
        }
        m_pills.clear();
        if (m_download && !wantsDownload) {
            m_download->hide();
            m_download->setParent(nullptr);
            m_download->deleteLater();
            m_download = nullptr;
        } else if (m_download) {
            // Taken out and put back first.
            m_wrap->removeWidget(m_download);
            // The new pills are added in the loop below, after this control, which keeps it in
            // front.
            m_wrap->addWidget(m_download);
        } else if (wantsDownload) {
            m_download = new TitleDownloadButton(m_title, false, this);
            m_wrap->addWidget(m_download);
        }
        for (const TitleActionItem& item : items) {
            const TitleAction action = item.action;
            PillButton* pill = nullptr;
            if (action == TitleAction::alert) {
                pill = new SeriesAlertButton(m_title, this);
            } else {
                pill = new PillButton(Icon(item.icon), item.label, this);
                pill->setOnTap([self, action] {
                    if (self)
                        runTitleAction(self, action, self->m_title, self->m_refresh);
                });
            }
            m_wrap->addWidget(pill);
            m_pills << pill;
        }
    }
    // Runs for new pills as well, which get their tint, accessible name and selection only here.
    for (qsizetype i = 0; i < items.size(); ++i) {
        const TitleActionItem& item = items[i];
        PillButton* pill = m_pills[i];
        if (auto* alert = qobject_cast<SeriesAlertButton*>(pill)) {
            // The alert pill reads its flag from the store itself, so it needs just the title, and
            // the item's look is not applied to it.
            alert->setTitle(m_title);
            continue;
        }
        pill->setIcon(Icon(item.icon));
        pill->setLabel(item.label);
        pill->setAccessibleName(item.label);
        pill->setTint(item.tint);
        pill->setSelected(item.active);
    }
}
