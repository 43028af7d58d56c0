#pragma once
// The main call to action: a brand-gradient box 50 high with a glow, the
// label in white and an optional leading icon; while busy a white spinner
// takes the icon's place and taps are ignored. Without an action, or while
// busy, it is dimmed and cannot take focus.
#include "kit/paint/icon.h"
#include "kit/controls/pressable.h"
#include "kit/text/text_block.h"

class PrimaryButton : public Pressable
{
    Q_OBJECT
public:
    explicit PrimaryButton(const QString& label = QString(), QWidget* parent = nullptr);

    void setLabel(const QString& label);
    QString label() const { return m_label.text(); }
    // The action; the button is enabled when it is set and the button is not busy.
    void setOnTap(std::function<void()> onTap);
    void setIcon(const Icon& icon);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    // Fill the available width.
    void setExpand(bool expand);
    bool isActionEnabled() const { return m_action && !m_busy; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void pressableStateChanged() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Lead { none, icon, spinner };
    Lead leadKind() const;
    qreal leadWidth(Lead kind) const;
    void refresh();
    void updateShadow();
    void paintLead(QPainter& p, Lead kind, const QRectF& box, qreal opacity);

    std::function<void()> m_action;
    TextBlock m_label;
    Icon m_icon;
    bool m_busy = false;
    Lead m_lead = Lead::none;
    Lead m_previousLead = Lead::none;
    AnimationClock* m_leadFade;
    AnimationClock* m_spinner;
    Animated<qreal> m_glowAlpha;
    Animated<qreal> m_glowBlur;
};
