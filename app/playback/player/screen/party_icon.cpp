/*
 * Paints a groups icon as large as the shorter side allows and lays a count badge over its top
 * right corner. setState() is the sole input: it stores the count and the panel flag, and repaints
 * only when one of them differs.
 */
#include "playback/player/screen/party_icon.h"

#include "core/base/digits.h"
#include "kit/paint/icon.h"
#include "kit/text/text_block.h"
#include "kit/tokens/tokens.h"

#include <QPainter>

PartyIcon::PartyIcon(QWidget* parent) : QWidget(parent) {}

void PartyIcon::setState(int memberCount, bool panelOpen)
{
    if (memberCount == m_members && panelOpen == m_open)
        return;
    m_members = memberCount;
    m_open = panelOpen;
    update();
}

void PartyIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal size = std::min(width(), height());
    const QColor color = m_open || m_members > 0 ? Palette::brandRed : Palette::white;
    paintIcon(painter, rect(), Icon("groups"), size, color, Qt::LeftToRight);
    if (m_members <= 0)
        return;
    TextBlock count(formatPersianDigits(m_members), textStyle(10.5, 800, Palette::white));
    count.setMaxLines(1);
    const qreal h = count.lineHeight() + 2;
    // Never narrower than it is high, so a single digit sits in a circle and longer numbers
    // stretch it into a pill.
    const qreal w = std::max(h, count.naturalWidth() + 8);
    const QRectF pill(width() - w, 0, w, h);
    painter.setPen(QPen(Palette::black, 1.5));
    painter.setBrush(Palette::brandRed);
    painter.drawRoundedRect(pill, h / 2, h / 2);
    count.setAlign(TextAlign::center);
    // One pixel down, which splits the 2 px added to the line height evenly above and below the
    // digits.
    count.paint(painter, QRectF(pill.left(), pill.top() + 1, pill.width(), count.lineHeight()));
}
