#pragma once
// A push button of the theme (filled by default) with an icon before its
// label that turns into a small spinner while an action runs; a busy button
// cannot be pressed.
#include "kit/paint/icon.h"
#include "kit/style/app_theme.h"

#include <QPushButton>

class AnimationClock;

class BusyPushButton : public QPushButton
{
    Q_OBJECT
public:
    static constexpr qreal kSpinnerSize = 18;
    static constexpr qreal kSpinnerStroke = 2;

    BusyPushButton(const Icon& icon, const QString& label, ButtonVariant variant = ButtonVariant::filled,
                   QWidget* parent = nullptr);

    void setBusy(bool busy);
    // Another icon before the label (shown while not busy).
    void setGlyph(const Icon& icon);
    const Icon& glyph() const { return m_icon; }
    bool isBusy() const { return m_busy; }
    // Enabled unless busy; a busy button stays disabled until it is idle again.
    void setActionEnabled(bool enabled);
    bool isActionEnabled() const { return m_actionEnabled; }

private:
    void refresh();
    void showSpinnerFrame();

    Icon m_icon;
    bool m_busy = false;
    bool m_actionEnabled = true;
    AnimationClock* m_clock;
};
