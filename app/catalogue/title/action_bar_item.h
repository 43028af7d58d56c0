#pragma once
// One item of the compact action bar: the icon (26 px) above a one-line
// label (11.5 px), both in the tint and bold when one is given, else grey and
// medium; it shrinks to 0.88 while pressed.
#include "kit/controls/pressable.h"
#include "kit/paint/icon.h"

#include <QColor>

class IconView;
class TextView;

class ActionBarItem : public Pressable
{
    Q_OBJECT
public:
    static constexpr qreal kIconSize = 26;
    static constexpr qreal kLabelSize = 11.5;
    static constexpr qreal kPressScale = 0.88;

    ActionBarItem(const Icon& icon, const QString& label, std::function<void()> onTap,
                  const QColor& tint = QColor(), QWidget* parent = nullptr);

    QString label() const;
    const Icon& icon() const;
    QColor contentColour() const { return m_colour; }

private:
    IconView* m_icon;
    TextView* m_label;
    QColor m_colour;
};
