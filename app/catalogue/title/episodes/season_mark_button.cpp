/*
 * Draws a tappable line of icon and text whose wording, icon and colour all follow m_watched. A
 * tap only runs the given callback; the look changes when the owner calls setWatched, which
 * updates text, style, accessible name and size hint together.
 */
#include "catalogue/title/episodes/season_mark_button.h"
#include "kit/paint/icon.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/shown_texts.h"
#include "kit/tokens/type_styles.h"

#include <QPainter>
#include <cmath>

namespace {
constexpr qreal kIconSize = 18;
constexpr qreal kIconGap = 6;
constexpr qreal kPadX = 8;
constexpr int kHeight = 34;
} // namespace

const QString SeasonMarkButton::kMarkText = QStringLiteral("همه\u200Cی قسمت\u200Cهای این فصل را دیده\u200Cام");
const QString SeasonMarkButton::kUnmarkText = QStringLiteral("برداشتن علامت دیده\u200Cشده از این فصل");

SeasonMarkButton::SeasonMarkButton(bool seasonWatched, std::function<void()> onTap, QWidget* parent)
    : Pressable(parent)
    , m_watched(!seasonWatched)
{
    setHoverScale(1.02);
    setPressScale(0.96);
    setRingRadius(Radius::control);
    m_text.setMaxLines(1);
    setOnTap(std::move(onTap));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // m_watched was initialised to the opposite value so that this call passes the equality check
    // in setWatched; otherwise the button would start without text or accessible name.
    setWatched(seasonWatched);
}

QColor SeasonMarkButton::colour() const
{
    return m_watched ? Palette::textSecondary : Palette::success;
}

void SeasonMarkButton::setWatched(bool seasonWatched)
{
    if (seasonWatched == m_watched)
        return;
    // The flag has to change first, since colour() and the choice of text below read it.
    m_watched = seasonWatched;
    m_text.setText(m_watched ? kUnmarkText : kMarkText);
    m_text.setStyle(textStyle(13, 600, colour()));
    setShownTexts(this, {m_text.text()});
    setAccessibleName(m_text.text());
    updateGeometry();
    update();
}

QSize SeasonMarkButton::sizeHint() const
{
    // A text 100 px wide gives 16 + 18 + 6 + 100 = 140.
    return QSize(int(std::ceil(2 * kPadX + kIconSize + kIconGap + m_text.naturalWidth())), kHeight);
}

void SeasonMarkButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isHighlighted())
        fillRounded(p, QRectF(rect()), Radius::control, whiteAt(0.06));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // At a width of 140 the icon starts at 114 in a right-to-left layout and at 8 otherwise; the
    // text then starts at 8 or 32.
    const QRectF icon(rtl ? width() - kPadX - kIconSize : kPadX, (height() - kIconSize) / 2, kIconSize, kIconSize);
    paintIcon(p, icon, Icon(m_watched ? "remove_done" : "done_all"), kIconSize, colour(), layoutDirection());
    const qreal textWidth = width() - 2 * kPadX - kIconSize - kIconGap;
    const qreal h = m_text.lineHeight();
    m_text.paint(p, QRectF(rtl ? kPadX : kPadX + kIconSize + kIconGap, (height() - h) / 2, textWidth, h));
}
