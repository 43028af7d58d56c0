/*
 * Hides a comment's text behind a blurred picture of it until the viewer taps. The text view is a
 * hidden child, and paintEvent() draws its text into an image, blurs that and puts the notice on
 * top. reveal() is one-way: it shows the real text over the whole area, after which this widget
 * paints nothing itself.
 */
#include "catalogue/title/comments/spoiler_cover.h"
#include "kit/paint/blur.h"
#include "kit/paint/icon.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"

#include <QPainter>
#include <QResizeEvent>

namespace {
constexpr int kPadX = 12;
constexpr int kPadY = 8;
constexpr qreal kRadius = 12;
constexpr qreal kIconSize = 16;
} // namespace

const QString SpoilerCover::kCoverText = QStringLiteral("این نظر اسپویل دارد · برای دیدن بزنید");

SpoilerCover::SpoilerCover(TextView* body, QWidget* parent)
    : Pressable(parent)
    , m_body(body)
{
    m_body->setParent(this);
    m_body->hide();
    setPressScale(0.99);
    setAccessibleName(kCoverText);
    setOnTap([this] { reveal(); });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void SpoilerCover::reveal()
{
    // Makes a second call harmless and keeps revealed() from being emitted more than once.
    if (m_revealed)
        return;
    m_revealed = true;
    setOnTap({});
    m_body->show();
    m_body->setGeometry(rect());
    m_blurred = QImage();
    // The height changes now that the padding and the minimum no longer apply, so the layout has
    // to ask again.
    updateGeometry();
    update();
    Q_EMIT revealed();
}

int SpoilerCover::heightForWidth(int width) const
{
    if (m_revealed)
        return m_body->heightForWidth(width);
    // While covered, the text is measured inside the padding: at a width of 300 it gets 276, and a
    // text 60 high gives 76, unless kMinHeight is more.
    return std::max(kMinHeight, m_body->heightForWidth(width - 2 * kPadX) + 2 * kPadY);
}

QSize SpoilerCover::sizeHint() const
{
    const int w = std::max(200, width());
    return QSize(w, heightForWidth(w));
}

void SpoilerCover::resizeEvent(QResizeEvent* event)
{
    Pressable::resizeEvent(event);
    if (m_revealed)
        m_body->setGeometry(rect());
}

void SpoilerCover::paintEvent(QPaintEvent*)
{
    if (m_revealed)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    const QColor amber = Palette::warning;
    fillRounded(p, box, kRadius, withAlpha(amber, 0.07));
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(box, kRadius, kRadius);
    p.setClipPath(clip);
    const QSize inner(std::max(1, width() - 2 * kPadX), std::max(1, height() - 2 * kPadY));
    // Blurring is costly, so the picture is kept and made again only when the inner size changes.
    if (m_blurredFor != inner || m_blurred.isNull()) {
        const qreal dpr = devicePixelRatioF();
        QImage image(QSize(int(inner.width() * dpr), int(inner.height() * dpr)), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        {
            QPainter ip(&image);
            m_body->block().paint(ip, QRectF(QPointF(0, 0), QSizeF(inner)));
        }
        m_blurred = blurredImage(image, kBlurSigma * dpr);
        m_blurred.setDevicePixelRatio(dpr);
        m_blurredFor = inner;
    }
    p.drawImage(QPointF(kPadX, kPadY), m_blurred);
    p.restore();
    strokeRounded(p, box, kRadius, withAlpha(amber, 0.22));
    // The notice over the blur, centred.
    const QFont font = appFont(12.5, 700);
    const QFontMetricsF metrics(font);
    const qreal textWidth = metrics.horizontalAdvance(kCoverText);
    const qreal total = kIconSize + 6 + textWidth;
    // In a box 400 wide with a notice of 200, the total is 222 and startX is 311: the icon spans
    // 295 to 311, the text 89 to 289, with the gap of 6 between.
    const qreal startX = box.center().x() + total / 2; // right to left: the icon first, on the right
    const QRectF iconBox(startX - kIconSize, box.center().y() - kIconSize / 2, kIconSize, kIconSize);
    paintIcon(p, iconBox, Icon("visibility_off"), kIconSize, Palette::textPrimary, layoutDirection());
    const QRectF textBox(startX - total, box.top(), textWidth, box.height());
    p.setFont(font);
    p.setPen(blackAt(0.8));
    p.drawText(textBox.translated(0, 1), Qt::AlignCenter, kCoverText);
    p.setPen(Palette::textPrimary);
    p.drawText(textBox, Qt::AlignCenter, kCoverText);
}
