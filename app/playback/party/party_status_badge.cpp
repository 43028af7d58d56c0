/*
 * Maps a connection status to a text and a colour, and paints both as a pill with a dot.
 * setStatus() stores the look, and sizeHint() and paintEvent() work from that stored text and
 * colour, so a new status needs both a new layout and a repaint.
 */
#include "playback/party/party_status_badge.h"

#include "kit/paint/paint_helpers.h"
#include "kit/tokens/type_styles.h"

#include <QPainter>
#include <cmath>

namespace {
constexpr qreal kDot = 6;
constexpr qreal kPadX = 9;
constexpr qreal kGap = 5;
constexpr int kHeight = 22;
} // namespace

PartyStatusLook partyStatusLook(PartyConnection status)
{
    switch (status) {
    case PartyConnection::connecting: return {QStringLiteral("اتصال…"), Palette::textSecondary};
    case PartyConnection::live: return {QStringLiteral("زنده"), Palette::success};
    case PartyConnection::reconnecting: return {QStringLiteral("اتصال دوباره…"), Palette::gold};
    case PartyConnection::ended: return {QStringLiteral("تمام شد"), Palette::textSecondary};
    }
    return {QString(), Palette::textSecondary};
}

PartyStatusBadge::PartyStatusBadge(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PartyStatusBadge"));
    m_text.setSoftWrap(false);
    m_text.setMaxLines(1);
    // m_status already holds connecting here, but the text is still empty, so the early return in
    // setStatus() does not apply and the first look gets filled in.
    setStatus(PartyConnection::connecting);
}

void PartyStatusBadge::setStatus(PartyConnection status)
{
    const PartyStatusLook look = partyStatusLook(status);
    if (status == m_status && m_text.text() == look.text)
        return;
    m_status = status;
    m_color = look.color;
    m_text.setText(look.text);
    m_text.setStyle(textStyle(11, 700, look.color));
    setAccessibleName(look.text);
    // The width follows the text, so the layout has to ask for the size hint again; update() alone
    // would repaint at the old width.
    updateGeometry();
    update();
}

QSize PartyStatusBadge::sizeHint() const
{
    // The fixed parts take 2 * 9 + 6 + 5 = 29 px; a text 40.3 px wide gives 69.3, rounded up to
    // 70.
    return QSize(int(std::ceil(2 * kPadX + kDot + kGap + m_text.naturalWidth())), kHeight);
}

void PartyStatusBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Centres a pill of kHeight in a taller widget: at a height of 30 it loses 4 px above and
    // below.
    const QRectF box = QRectF(rect()).adjusted(0, (height() - kHeight) / 2.0, 0, -(height() - kHeight) / 2.0);
    fillRounded(p, box, box.height() / 2, withAlpha(m_color, 0.14));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal dotX = rtl ? box.right() - kPadX - kDot : box.left() + kPadX;
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    p.drawEllipse(QRectF(dotX, box.center().y() - kDot / 2, kDot, kDot));
    const qreal tw = m_text.naturalWidth() + 1;
    // Right to left, the dot sits at the right edge and the text ends kGap before it: in a 70 px
    // box the dot starts at 55 and the text box ends at 50.
    const qreal tx = rtl ? dotX - kGap - tw : dotX + kDot + kGap;
    m_text.paint(p, QRectF(tx, box.center().y() - m_text.lineHeight() / 2, tw, m_text.lineHeight()));
}
