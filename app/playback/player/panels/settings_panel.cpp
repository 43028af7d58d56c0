#include "playback/player/panels/settings_panel.h"

#include "core/base/clock.h"
#include "core/base/digits.h"
#include "playback/player/engine/player_controller.h"
#include "playback/player/engine/player_screen_rules.h"
#include "playback/player/panels/panel_frame.h"
#include "playback/player/panels/panel_option.h"
#include "playback/player/panels/speed_selector.h"

#include <QVBoxLayout>

SettingsPanel::SettingsPanel(PlayerController* controller, QWidget* parent) : PlayerPanelView(controller, parent)
{
    setObjectName(QStringLiteral("SettingsPanel"));
    const QPointer<PlayerController> c(controller);
    m_frame = fillWithFrame(QStringLiteral("تنظیمات پخش"));

    m_frame->addChild(new PanelSectionLabel(QStringLiteral("سرعت")));
    m_speed = new SpeedSelector(controller);
    m_frame->addChild(m_speed);

    m_frame->addChild(new PanelSectionLabel(QStringLiteral("تایمر خواب")));
    std::optional<QString> remaining;
    if (controller && controller->sleepDeadline)
        remaining = sleepRemainingText(*controller->sleepDeadline - Clock::nowMs());
    for (const SleepTimer mode : kAllSleepTimers) {
        const bool selected = controller && controller->sleepTimer == mode;
        auto* option = new PanelOption(sleepTimerLabel(mode), selected ? remaining : std::nullopt, selected, [c, mode] {
            if (c)
                c->setSleepTimer(mode);
        });
        m_sleep.append(option);
        m_frame->addChild(option);
    }

    m_frame->addChild(new PanelSectionLabel(QStringLiteral("پرش با دوبار ضربه")));
    for (const int step : kSeekSteps) {
        auto* option = new PanelOption(formatPersianDigits(step) + QStringLiteral(" ثانیه"), std::nullopt,
                                       controller && controller->seekStep == step, [c, step] {
                                           if (c)
                                               c->setSeekStep(step);
                                       });
        m_steps.append(option);
        m_frame->addChild(option);
    }
}

void SettingsPanel::refresh()
{
    if (!m_controller)
        return;
    m_speed->refresh();
    std::optional<QString> remaining;
    if (m_controller->sleepDeadline)
        remaining = sleepRemainingText(*m_controller->sleepDeadline - Clock::nowMs());
    for (int i = 0; i < m_sleep.size(); ++i) {
        const bool selected = m_controller->sleepTimer == kAllSleepTimers[i];
        m_sleep[i]->setSelected(selected);
        m_sleep[i]->setSubtitle(selected ? remaining : std::nullopt);
    }
    for (int i = 0; i < m_steps.size(); ++i)
        m_steps[i]->setSelected(m_controller->seekStep == kSeekSteps[i]);
}
