#pragma once
// The round icon action of the player's overlay: a white icon (brand red
// while active) with an optional caption under it; it grows while hovered
// and shrinks while pressed; its content is laid out left to right.
#include "kit/controls/pressable.h"
#include "kit/paint/icon.h"
#include "kit/text/text_block.h"

#include <QList>
#include <QPair>
#include <memory>
#include <optional>

class IconSwap;

class OverlayButton : public Pressable
{
    Q_OBJECT
public:
    OverlayButton(const Icon& icon, const QString& tooltip, std::function<void()> onTap, qreal iconSize,
                  QWidget* parent = nullptr);
    ~OverlayButton() override;

    // Changes the icon; with an icon switch set (setIconSwitchMs) the new one cross-fades in.
    void setIcon(const Icon& icon);
    void setIconSwitchMs(int ms);
    bool isSwitchingIcon() const;
    // The icons drawn now with their opacities: the outgoing one (while a switch runs) first.
    QList<QPair<Icon, qreal>> shownIcons() const;
    const Icon& icon() const { return m_icon; }
    // A view drawn in place of the icon (owned), iconSize square.
    void setContent(QWidget* content);
    void setTooltipText(const QString& text);
    QString tooltipText() const { return m_tooltip; }
    void setCaption(std::optional<QString> caption);
    std::optional<QString> caption() const;
    void setActive(bool active);
    bool isActive() const { return m_active; }
    qreal iconSize() const { return m_iconSize; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF iconBox() const;

    Icon m_icon;
    std::unique_ptr<IconSwap> m_swap;
    QString m_tooltip;
    qreal m_iconSize;
    bool m_active = false;
    bool m_hasCaption = false;
    TextBlock m_caption;
    QWidget* m_content = nullptr;
};
