/*
 * Builds a tappable column of an icon above a label and hands it to Pressable, which handles the
 * tap. The colour is settled first, as both the icon and the label are created with it. The
 * accessors read from those two views, so the item keeps no second copy of the text or the icon.
 */
#include "catalogue/title/action_bar_item.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"

#include <QVBoxLayout>

ActionBarItem::ActionBarItem(const Icon& icon, const QString& label, std::function<void()> onTap,
                             const QColor& tint, QWidget* parent)
    : Pressable(parent)
    , m_colour(tint.isValid() ? tint : Palette::textSecondary)
{
    setPressScale(kPressScale);
    setOnTap(std::move(onTap));
    setAccessibleName(label);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, Spacing::xs, 0, Spacing::xs);
    column->setSpacing(Spacing::xs);
    m_icon = new IconView(icon, kIconSize, m_colour, content);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    m_label = new TextView(label, textStyle(kLabelSize, tint.isValid() ? 700 : 500, m_colour), content);
    m_label->setMaxLines(1);
    m_label->setAlign(TextAlign::center);
    column->addWidget(m_label);
    // Runs after both views exist, since findChildren sees only what is already there. With the
    // attribute set, a press on the icon or the label goes to the widget beneath.
    for (QWidget* w : content->findChildren<QWidget*>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    setChild(content);
}

QString ActionBarItem::label() const
{
    return m_label->text();
}

const Icon& ActionBarItem::icon() const
{
    return m_icon->icon();
}
