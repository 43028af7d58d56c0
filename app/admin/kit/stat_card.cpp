/*
 * Shows a number that moves towards its target beside an icon and a caption, inside a hover card
 * that takes the tap. The target and the animated count are kept apart: the accessible name comes
 * from the target, the visible number from the count. The count's callback rewrites the number
 * label. Counting starts at the first show; a value set before that changes only the target.
 */
#include "admin/kit/stat_card.h"

#include "admin/kit/admin_accessible.h"
#include "core/base/digits.h"
#include "kit/controls/hover_card.h"
#include "kit/paint/icon_badge.h"
#include "kit/text/text_view.h"
#include "kit/tokens/motion_tokens.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

StatCard::StatCard(const QString& label, double value, const Icon& icon, const QColor& colour,
                   std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_target(value), m_count(this, 0.0, [this] { refreshNumber(); })
{
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Spacing::xl);
    row->addWidget(new IconBadge(icon, colour, 42), 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(Spacing::xxs);
    m_number = new TextView(QString(), TypeScale::titleLarge().withWeight(800));
    column->addWidget(m_number);
    auto* caption = new TextView(label, TypeScale::bodySmall().withColor(Palette::textSecondary));
    caption->setMaxLines(2);
    column->addWidget(caption);
    row->addLayout(column, 1);

    m_card = new HoverCard(content, std::move(onTap), QMargins(16, 14, 16, 14), Radius::card);
    m_label = label;
    m_card->setAccentColor(Palette::brandRed);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_card);
    // The label was made with no text, so this writes the starting zero. nameCard() needs both
    // m_card and m_label, which are set by now.
    refreshNumber();
    nameCard();
}

// The card is read with its figure as it will stand, not as it counts up.
void StatCard::nameCard()
{
    m_card->setAccessibleName(accessibleText(m_label) + QStringLiteral("، ") +
                              formatPersianDigits(QString::number(qint64(std::llround(m_target)))));
}

QString StatCard::shownText() const
{
    // Fractions passed on the way are rounded to whole numbers, halves away from zero: 2.4 shows
    // as 2 and 2.5 as 3.
    return formatPersianDigits(QString::number(qint64(std::llround(m_count.value()))));
}

void StatCard::refreshNumber() { m_number->setText(shownText()); }

void StatCard::setValue(double value)
{
    m_target = value;
    nameCard();
    // Before the first show there is no count to redirect; showEvent() will run to the new target.
    if (m_started)
        m_count.animateTo(value, m_countMs, Motion::emphasizedDecelerate());
}

void StatCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Hiding and showing the card again does not restart the count.
    if (m_started)
        return;
    m_started = true;
    m_count.animateTo(m_target, m_countMs, Motion::emphasizedDecelerate());
}
