/*
 * Assembles the panel's small page parts from shared kit widgets. The empty state lays an icon and
 * a centred text over a box it paints itself; the section header gathers its actions into one
 * trailing widget for a SectionHeading; the dialog passes its arguments on to DialogCard and adds
 * no behaviour.
 */
#include "admin/kit/admin_parts.h"

#include "admin/kit/admin_accessible.h"
#include "kit/controls/section_heading.h"
#include "kit/text/text_view.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

AdminEmptyState::AdminEmptyState(const QString& text, const Icon& icon, QWidget* parent)
    : QWidget(parent), m_text(text)
{
    setAccessibleNameAndRole(this, text, QAccessible::StaticText);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(Spacing::page, Spacing::page + Spacing::m, Spacing::page, Spacing::page + Spacing::m);
    column->setSpacing(Spacing::l);
    column->addWidget(new IconView(icon, 40, Palette::textMuted), 0, Qt::AlignHCenter);
    auto* label = new TextView(text, TypeScale::bodyMedium().withColor(Palette::textMuted));
    label->setAlign(TextAlign::center);
    column->addWidget(label);
}

void AdminEmptyState::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A stroke is centred on its path, so the half-pixel inset keeps a line up to 1 px wide inside
    // the widget: at a width of 100 the box runs from 0.5 to 99.5.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(whiteAt(0.06), Stroke::hairline));
    p.setBrush(whiteAt(0.03));
    p.drawRoundedRect(r, Radius::card, Radius::card);
}

AdminSectionHeader::AdminSectionHeader(const QString& title, std::vector<QWidget*> actions, const Icon& icon,
                                       const QString& subtitle, const QMargins& padding, QWidget* parent)
    : QWidget(parent)
{
    // Stays null without actions, so the heading gets no empty trailing widget.
    QWidget* trailing = nullptr;
    if (!actions.empty()) {
        trailing = new QWidget;
        auto* row = new QHBoxLayout(trailing);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(Spacing::s);
        for (QWidget* a : actions)
            row->addWidget(a);
    }
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new SectionHeading(title, subtitle, icon, trailing, padding));
}

AdminDialog::AdminDialog(const QString& title, QWidget* body, std::vector<QWidget*> actions, const Icon& icon,
                         const QColor& colour, qreal maxWidth, QWidget* parent)
    : DialogCard(title, body, std::move(actions), icon, colour, maxWidth, parent)
{
}
