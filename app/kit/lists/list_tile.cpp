/*
 * Puts badge, texts and chevron into one child widget of the pressable base and paints just the
 * background itself. A change of the pressable state starts an animation towards
 * backgroundTarget(), the animation's callback asks for repaints, and paintEvent fills the rounded
 * shape with the colour of that moment.
 */
#include "kit/lists/list_tile.h"

#include "kit/paint/icon_badge.h"
#include "kit/tokens/motion_tokens.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

ListTile::ListTile(const Icon& icon, const QString& title, const QString& subtitle,
                                 std::function<void()> action, const QColor& colour, bool danger, QWidget* parent)
    : Pressable(parent), m_danger(danger), m_background(this, QColor(Qt::transparent), [this] { update(); })
{
    // Hovering leaves the size alone and shows in the background instead; a press shrinks the tile
    // to 0.985.
    setHoverScale(1);
    setPressScale(kPressScale);
    setRingRadius(Radius::control);
    setAccessibleName(title);

    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    row->setSpacing(0);
    row->addWidget(new IconBadge(icon, colour, kBadgeSize), 0, Qt::AlignVCenter);
    row->addSpacing(kBadgeGap);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    const QColor titleColour = danger ? lerpColor(Palette::danger, Palette::white, 0.3) : Palette::textPrimary;
    m_title = new TextView(title, textStyle(15, 700, titleColour));
    m_title->setMaxLines(1);
    texts->addWidget(m_title);
    // Without a subtitle no second view is made, so the title stands alone without the 2 px gap.
    if (!subtitle.isEmpty()) {
        auto* sub = new TextView(subtitle, textStyle(12.5, 400, Palette::textMuted));
        sub->setMaxLines(2);
        texts->addWidget(sub);
    }
    // The stretch gives the texts all spare width, which keeps the chevron at the far edge.
    row->addLayout(texts, 1);
    row->addSpacing(kChevronGap);
    row->addWidget(new IconView(Icon("chevron_right"), 24, Palette::textMuted), 0, Qt::AlignVCenter);
    setChild(content);
    setOnTap(std::move(action));
}

QString ListTile::title() const
{
    return m_title->text();
}

QColor ListTile::backgroundTarget() const
{
    if (!isHighlighted())
        return QColor(Qt::transparent);
    return m_danger ? withAlpha(Palette::danger, 0.07) : whiteAt(0.07);
}

void ListTile::pressableStateChanged()
{
    // The animation starts from the colour shown now, so leaving halfway through a fade does not
    // jump.
    m_background.animateTo(backgroundTarget(), Motion::quickFadeMs, Motion::standardCurve());
    update();
}

void ListTile::paintEvent(QPaintEvent*)
{
    const QColor bg = m_background.value();
    // At rest the colour is fully transparent and there is nothing to fill.
    if (bg.alpha() == 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    fillRounded(p, QRectF(rect()), Radius::control, bg);
}
