/*
 * Both classes take their text, icon and colour at construction and offer no setters for them, so
 * a different label or tone means a new button. Each reports its size hint as its minimum as well,
 * which keeps layouts from squeezing the painted content.
 */
#pragma once
// The toolbar's buttons: a labelled action tinted by its tone, and a compact
// icon button with a tooltip.
#include "kit/controls/pressable.h"
#include "kit/paint/icon.h"
#include "kit/text/text_block.h"
#include "kit/tokens/tokens.h"

#include <optional>

class AdminActionButton : public Pressable
{
    Q_OBJECT
public:
    // A null icon is allowed: the label then stands alone, with no gap kept for the icon.
    AdminActionButton(const QString& label, std::function<void()> onTap, const Icon& icon, Tone tone = Tone::neutral,
                      QWidget* parent = nullptr);
    QString label() const { return m_text.text(); }
    Tone tone() const { return m_tone; }
    // The colour of the icon and label.
    QColor foreground() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextBlock m_text;
    Icon m_icon;
    Tone m_tone;
};

class ToolbarIconButton : public Pressable
{
    Q_OBJECT
public:
    // Without a colour the secondary text colour is used; the choice is settled here, so
    // iconColor() returns a real colour either way.
    ToolbarIconButton(const Icon& icon, const QString& tooltip, std::function<void()> onTap,
                      std::optional<QColor> color = std::nullopt, QWidget* parent = nullptr);
    QColor iconColor() const { return m_color; }
    QSize sizeHint() const override { return QSize(36, 36); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Icon m_icon;
    QColor m_color;
};
