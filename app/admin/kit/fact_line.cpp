/*
 * Puts an icon and a one-line text in a row and paints the rounded background behind them; the
 * text view is kept so that text() reads back what is shown.
 */
#include "admin/kit/fact_line.h"

#include "admin/kit/admin_accessible.h"
#include "kit/text/text_view.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

#include <QHBoxLayout>
#include <QPainter>

FactLine::FactLine(const Icon& icon, const QString& text, QWidget* parent) : QWidget(parent)
{
    setAccessibleNameAndRole(this, text, QAccessible::StaticText);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Spacing::m, Spacing::xs, Spacing::m, Spacing::xs);
    row->setSpacing(Spacing::xs);
    row->addWidget(new IconView(icon, 13, Palette::textMuted));
    m_text = new TextView(text, TypeScale::labelSmall().withColor(Palette::textSecondary));
    m_text->setMaxLines(1);
    row->addWidget(m_text, 1);
}

QString FactLine::text() const { return m_text->text(); }

void FactLine::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen straddles the outline, so half a pixel is left for its outer half: a 100 by 24
    // widget draws a 99 by 23 shape with end radius 11.5.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(whiteAt(0.08), Stroke::hairline));
    p.setBrush(whiteAt(0.05));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
}
