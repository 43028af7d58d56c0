/*
 * Picks one of two looks when built: a ready-made status chip, or, for the string "running", a
 * pulsing dot and a tinted label on a pill that the widget paints itself. m_pulsing records the
 * choice, so paintEvent() draws nothing behind a chip. The look is fixed from then on; a changed
 * status needs a new widget.
 */
#include "admin/kit/status_pill.h"

#include "admin/kit/admin_accessible.h"
#include "admin/kit/admin_label.h"
#include "kit/controls/pulsing_dot.h"
#include "kit/controls/status_chip.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"

#include <QHBoxLayout>
#include <QPainter>

StatusPill::StatusPill(const Json& status, QWidget* parent) : QWidget(parent), m_label(adminLabel(status))
{
    setAccessibleNameAndRole(this, m_label, QAccessible::StaticText);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // The type test comes first because get<std::string>() throws on a null or a number; such
    // values take the chip branch.
    const bool running = status.is_string() && status.get<std::string>() == "running";
    if (!running) {
        row->addWidget(new StatusChip(m_label, toneOfStatus(status)));
        return;
    }
    m_pulsing = true;
    row->setContentsMargins(Spacing::m, Spacing::xs, Spacing::l, Spacing::xs);
    row->setSpacing(Spacing::s);
    row->addWidget(new PulsingDot(Palette::info));
    row->addWidget(new TextView(m_label, TypeScale::labelSmall().withColor(lerpColor(Palette::info, Palette::white, 0.35))));
}

void StatusPill::paintEvent(QPaintEvent*)
{
    if (!m_pulsing)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(withAlpha(Palette::info, 0.35), Stroke::hairline));
    p.setBrush(withAlpha(Palette::info, 0.14));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
}
