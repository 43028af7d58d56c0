/*
 * Paints three layers from the bottom up: a placeholder colour, the picture, and a black veil. One
 * clock value drives both zoom and sideways shift, and its finished signal turns it round for an
 * endless loop until setPanning(false). The image, the clock and the veil animation each ask for a
 * repaint when they change.
 */
#include "playback/player/screen/player_backdrop.h"

#include "core/base/origin.h"
#include "core/models/title.h"
#include "kit/media/app_network_image.h"
#include "kit/tokens/motion_tokens.h"
#include "kit/tokens/tokens.h"

#include <QPainter>

namespace {
// The backdrop when its address is one the image loader can use, else the poster.
QString widePictureOf(const Title& title)
{
    if (isUsableImageUrl(title.backdropUrl))
        return *title.backdropUrl;
    return title.posterUrl.value_or(QString());
}
} // namespace

PlayerBackdrop::PlayerBackdrop(const Title& title, QWidget* parent)
    : QWidget(parent), m_pan(new AnimationClock(this, kPanMs)), m_veil(this, 0.72, [this] { update(); })
{
    setObjectName(QStringLiteral("PlayerBackdrop"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    AppNetworkImageSpec spec;
    spec.url = widePictureOf(title);
    spec.placeholderColor = Palette::imagePlaceholder;
    m_image = new AppNetworkImage(spec, this, this);
    connect(m_image, &PaintLayer::changed, this, qOverload<>(&QWidget::update));
    m_pan->setFrameIntervalMs(Motion::ambientLoopFrameMs);
    connect(m_pan, &AnimationClock::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_pan, &AnimationClock::finished, this, [this] {
        if (m_pan->value() >= 1)
            m_pan->reverse();
        else
            m_pan->forward();
    });
}

void PlayerBackdrop::setPanning(bool on)
{
    if (on == m_pan->isRunning())
        return;
    // The clock resumes from where it stopped. Any value below 1 runs forward, even if the pan was
    // on its way back when it was stopped.
    if (on) {
        if (m_pan->value() >= 1)
            m_pan->reverse();
        else
            m_pan->forward();
    } else {
        m_pan->stop();
    }
}

void PlayerBackdrop::setVeiled(bool veiled)
{
    m_veil.animateTo(veiled ? 0.72 : 0, Motion::entranceMs);
}

void PlayerBackdrop::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal x = Motion::easeInOut().valueForProgress(m_pan->value());
    const qreal scale = 1.04 + 0.06 * x;
    // Runs from -0.4 to 0.4. Staying within -1 and 1 keeps the picture's edges outside the widget.
    // At a width of 1000 the picture spans -12 to 1028 at the start (scale 1.04) and -70 to 1030
    // at the end (scale 1.10).
    const qreal align = 0.8 * x - 0.4;
    const qreal w = width() * scale;
    const qreal h = height() * scale;
    const qreal overflow = w - width();
    const QRectF box((width() - w) / 2 - align * overflow / 2, (height() - h) / 2, w, h);
    painter.fillRect(rect(), Palette::imagePlaceholder);
    m_image->paint(painter, box);
    painter.fillRect(rect(), blackAt(m_veil.value()));
}
