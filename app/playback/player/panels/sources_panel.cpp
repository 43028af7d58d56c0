/*
 * Lists the versions of the current episode and lets the user switch between them. The constructor
 * builds the frame and a fixed hint, then rebuild() adds one row per version from the controller's
 * state. refresh() runs rebuild() again, which leaves the rows alone while source, season, episode
 * and entries are the same. A tap goes through pickSource() to the controller, and the new
 * selection shows at the next refresh().
 */
#include "playback/player/panels/sources_panel.h"

#include "core/base/launch.h"
#include "core/chrome/report_dialog.h"
#include "kit/controls/pressable.h"
#include "kit/paint/icon.h"
#include "kit/text/text_view.h"
#include "kit/tokens/tokens.h"
#include "playback/player/engine/player_controller.h"
#include "playback/player/engine/player_screen_rules.h"
#include "playback/player/panels/panel_frame.h"
#include "playback/player/panels/panel_option.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

void pickSource(PlayerController& controller, int index)
{
    // The label is copied before selectSource() runs, so the remembered quality is the tapped
    // version's whatever that call does to the list. An index out of range is still passed on but
    // remembers no quality.
    const bool valid = index >= 0 && index < controller.sources.size();
    const QString quality = valid ? controller.sources[index].qualityLabel : QString();
    controller.selectSource(index);
    if (valid && !quality.isEmpty() && controller.rememberQuality)
        controller.rememberQuality(quality);
}

namespace {
// A text action with a leading icon.
QWidget* iconTextButton(const Icon& icon, const QString& label, std::function<void()> onTap)
{
    auto* row = new QWidget;
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(8);
    box->addWidget(new IconView(icon, 18, Palette::textSecondary));
    box->addWidget(new TextView(label, textStyle(13.5, 600, Palette::textSecondary)));
    box->addStretch(1);
    auto* button = new Pressable;
    button->setChild(row, QMargins(12, 10, 12, 10));
    button->setAccessibleName(label);
    button->setOnTap(std::move(onTap));
    return button;
}
} // namespace

SourcesPanel::SourcesPanel(PlayerController* controller, QWidget* parent) : PlayerPanelView(controller, parent)
{
    setObjectName(QStringLiteral("SourcesPanel"));
    m_frame = fillWithFrame(QStringLiteral("کیفیت"));
    auto* hint = new TextView(QStringLiteral("با تغییر کیفیت، پخش از همین‌جا ادامه پیدا می‌کند."),
                              textStyle(13, 400, Palette::textSecondary));
    m_frame->addChild(hint);
    m_frame->addSpacing(8);
    rebuild();
}

void SourcesPanel::refresh()
{
    rebuild();
}

void SourcesPanel::rebuild()
{
    if (!m_controller)
        return;
    PlayerController& c = *m_controller;
    const QList<int> entries = panelSourceIndices(c.title, c.sourceIndex, c.season, c.episode);
    // Source 2 of season 1, episode 5 gives "2|1|5". The key is never empty, so it differs from
    // the initial m_key and the first call builds the rows.
    const QString key = QStringLiteral("%1|%2|%3").arg(c.sourceIndex).arg(c.season).arg(c.episode);
    if (key == m_key && entries == m_entries)
        return;
    m_key = key;
    m_entries = entries;
    // Old rows go after the event that may be running inside one of them.
    for (QWidget* row : std::as_const(m_rows)) {
        // Deletion waits for the event loop; hiding takes the row out of view and layout at once.
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    m_options.clear();
    // The old report button was among m_rows and is going too, so hasReportButton() must not see
    // it.
    m_report = nullptr;
    const QPointer<PlayerController> guard(m_controller);
    for (const int index : entries) {
        // Both lists share one numbering. With two loaded sources, entry 1 comes from c.sources
        // and entry 3 from the title's own link 3.
        const SourceChoice choice = index < c.sources.size() ? c.sources[index] : sourceChoiceOf(c.title.links[index]);
        const QString subtitle = sourceOptionSubtitle(choice);
        auto* option = new PanelOption(choice.label, subtitle.isEmpty() ? std::nullopt : std::optional(subtitle),
                                       index == c.sourceIndex, [guard, index] {
                                           if (guard)
                                               pickSource(*guard, index);
                                       });
        m_options.append(option);
        m_rows.append(option);
        m_frame->addChild(option);
    }
    if (c.sourceIndex >= 0 && c.sourceIndex < c.title.links.size()) {
        // Copied into the tap handler, so the report names the link this button was built for.
        const QString linkId = c.title.links[c.sourceIndex].id;
        QPointer<SourcesPanel> self(this);
        m_report = iconTextButton(Icon("flag"), QStringLiteral("گزارش خرابی لینک"), [self, linkId] {
            if (self)
                launchDetached(reportContent(self, QStringLiteral("link"), linkId), "Link report");
        });
        m_rows.append(m_report);
        m_frame->addChild(m_report);
    }
}
