#pragma once
// The standard buttons of the account forms, drawn from the theme's tokens:
// a round icon button (the eye of a password field, a captcha refresh), and
// a labelled button in the outlined or the text look with an optional
// leading icon. A disabled button keeps its action but ignores taps and is dimmed.
#include "kit/paint/icon.h"
#include "kit/controls/icon_swap.h"
#include "kit/controls/pressable.h"
#include "kit/text/text_block.h"

class SignInIconButton : public Pressable
{
    Q_OBJECT
public:
    SignInIconButton(const Icon& icon, qreal iconSize, const QString& tooltip, std::function<void()> onTap,
                     QWidget* parent = nullptr);

    // Changes the icon with a short cross-fade.
    void setIcon(const Icon& icon);
    const Icon& icon() const { return m_icon.icon(); }
    void setTooltipText(const QString& tooltip);
    void setColor(const QColor& color);
    void setActionEnabled(bool enabled);
    bool isActionEnabled() const { return m_enabled; }

    static constexpr int side = 40;
    QSize sizeHint() const override { return QSize(side, side); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    IconSwap m_icon;
    qreal m_iconSize;
    QColor m_color;
    std::function<void()> m_action;
    bool m_enabled = true;
};

enum class SignInButtonStyle { outlined, text };

class SignInButton : public Pressable
{
    Q_OBJECT
public:
    SignInButton(SignInButtonStyle style, const QString& label, const Icon& icon, qreal iconSize,
                 std::function<void()> onTap, QWidget* parent = nullptr);

    QString label() const { return m_label.text(); }
    void setColor(const QColor& color);
    void setActionEnabled(bool enabled);
    bool isActionEnabled() const { return m_enabled; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void pressableStateChanged() override;

private:
    SignInButtonStyle m_style;
    TextBlock m_label;
    qreal m_labelWidth = 0; // the label's natural width, measured once
    Icon m_icon;
    qreal m_iconSize;
    QColor m_color;
    std::function<void()> m_action;
    bool m_enabled = true;
};
