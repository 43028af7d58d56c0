#pragma once
// A stadium-shaped button with an icon and a one-line label: neutral (light
// text on a faint white fill) or tinted in an accent colour.
#include "kit/controls/pressable.h"
#include "kit/paint/icon.h"
#include "kit/text/text_block.h"

#include <QColor>
#include <optional>

class ActionPill : public Pressable
{
    Q_OBJECT
public:
    static constexpr int kHeight = 40;
    static constexpr qreal kIconSize = 18;

    ActionPill(const Icon& icon, const QString& label, std::function<void()> onTap,
               std::optional<QColor> accent = std::nullopt, QWidget* parent = nullptr);

    QString label() const { return m_label.text(); }
    std::optional<QColor> accent() const { return m_accent; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Icon m_icon;
    TextBlock m_label;
    std::optional<QColor> m_accent;
};
