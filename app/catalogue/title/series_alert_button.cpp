/*
 * Shows a series' alert flag and toggles it on a tap. The flag itself lives in the library store:
 * rebuild() derives icon, label and selected state from there, at construction, on a new title and
 * on each library change. start() subscribes before it launches the load, so a change made by the
 * load finds a listener.
 */
#include "catalogue/title/series_alert_button.h"
#include "catalogue/title/title_reactions.h"
#include "core/base/launch.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/library_store.h"

#include <QPointer>

SeriesAlertButton::SeriesAlertButton(const Title& title, QWidget* parent)
    : PillButton(Icon(), QString(), parent)
    , m_title(title)
{
    setTint(Palette::warning);
    QPointer<SeriesAlertButton> self(this);
    setOnTap([self] {
        if (self)
            launchDetached(toggleSeriesAlert(self, self->m_title), "Series alert");
    });
    rebuild();
    startInScope(this, [this](AppState& state) { start(state); });
}

void SeriesAlertButton::setTitle(const Title& title)
{
    m_title = title;
    rebuild();
}

void SeriesAlertButton::start(AppState& state)
{
    QPointer<SeriesAlertButton> self(this);
    watchAppState(this, StateArea::library, [self] {
        if (self)
            self->rebuild();
    });
    rebuild();
    launchDetached(loadSeriesAlert(state, m_title), "Series alert flag");
}

void SeriesAlertButton::rebuild()
{
    const AppState* state = appStateOf(this);
    // Without an app state, or while the store has no value for this title, the pill shows as off.
    const bool on = state && state->library().alertFlagFor(m_title).value_or(false);
    setIcon(Icon(on ? "notifications_active" : "notifications_none"));
    setLabel(on ? QStringLiteral("خبرتان می\u200Cکنیم") : QStringLiteral("خبرم کن"));
    setAccessibleName(on ? QStringLiteral("خبرتان می\u200Cکنیم") : QStringLiteral("خبرم کن"));
    setSelected(on);
}
