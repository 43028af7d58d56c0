/*
 * Loads a picture by its address and paints it to cover a rectangle, with one layer standing in
 * while it loads and another when it fails. setSource either finishes at once, for an empty
 * address or a cached picture, or starts a coroutine whose result goes to finish. finish sets the
 * state and may start a cross-fade, and paint chooses what to draw from m_state and m_fadeMs. Each
 * accepted source raises m_generation, by which results of earlier loads are recognised and
 * dropped. release gives up a loaded picture's pixels, and restore gets them back from the cache
 * or by loading again.
 */
#include "kit/images/network_image.h"
#include "core/base/launch.h"
#include "kit/motion/animation.h"
#include "kit/tokens/motion_tokens.h"
#include "kit/images/network_image_loader.h"

#include <QPainter>
#include <cmath>

QRectF coverSourceRect(const QSizeF& image, const QSizeF& box, const QPointF& alignment)
{
    if (image.isEmpty() || box.isEmpty())
        return QRectF(QPointF(0, 0), image);
    // The larger ratio fills the box and the overflow is cropped. An image of 400 x 200 in a box
    // of 100 x 100 gives scale 0.5 and a source of 200 x 200; alignment x of -1, 0 or 1 puts its
    // left edge at 0, 100 or 200.
    const qreal scale = qMax(box.width() / image.width(), box.height() / image.height());
    const QSizeF source(qMin(image.width(), box.width() / scale), qMin(image.height(), box.height() / scale));
    const qreal ax = (qBound(-1.0, alignment.x(), 1.0) + 1) / 2;
    const qreal ay = (qBound(-1.0, alignment.y(), 1.0) + 1) / 2;
    return QRectF(QPointF((image.width() - source.width()) * ax, (image.height() - source.height()) * ay), source);
}

NetworkImage::NetworkImage(QObject* parent) : PaintLayer(parent), m_curve(Motion::easeOut()) {}

NetworkImage::~NetworkImage()
{
    // The cache may hold the last reference to the picture now.
    if (!m_pixmap.isNull())
        loader().trimSoon();
}

NetworkImageLoader& NetworkImage::loader() const
{
    return m_loader ? *m_loader : NetworkImageLoader::shared();
}

// Takes ownership of `layer` and deletes the one it replaces; null just empties the slot. `slot`
// refers to the member itself, so the assignment changes m_loading or m_failure.
void NetworkImage::adoptLayer(PaintLayer*& slot, PaintLayer* layer)
{
    if (slot == layer)
        return;
    delete slot;
    slot = layer;
    if (slot) {
        slot->setParent(this);
        // The capture copies the pointer, which is then compared with the members as they are when
        // the signal comes.
        connect(slot, &PaintLayer::changed, this, [this, slot] {
            // Only a layer that is on screen asks for painting.
            const bool shown = (slot == m_loading && (m_state == State::loading || m_state == State::idle || isFading()))
                || (slot == m_failure && m_state == State::failed);
            if (shown)
                Q_EMIT changed();
        });
    }
    updateShownLayers();
    Q_EMIT changed();
}

void NetworkImage::setLoadingLayer(PaintLayer* layer) { adoptLayer(m_loading, layer); }
void NetworkImage::setFailureLayer(PaintLayer* layer) { adoptLayer(m_failure, layer); }

void NetworkImage::setAlignment(const QPointF& alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    Q_EMIT changed();
}

void NetworkImage::setFadeDurations(int fadeOutMs, int fadeInMs)
{
    m_fadeOutMs = qMax(0, fadeOutMs);
    m_fadeInMs = qMax(0, fadeInMs);
}

// A negative m_fadeMs means no fade; 0 already counts as fading.
bool NetworkImage::isFading() const { return m_fadeMs >= 0; }

void NetworkImage::updateShownLayers()
{
    if (m_loading)
        m_loading->setShown(m_state == State::loading || m_state == State::idle || isFading());
    if (m_failure)
        m_failure->setShown(m_state == State::failed);
}

void NetworkImage::release()
{
    if (m_state != State::loaded || m_released)
        return;
    // The state stays loaded although the pixels go; this flag alone tells restore and setSource
    // that they are missing.
    m_released = true;
    if (m_fade)
        m_fade->stop();
    m_fadeMs = -1;
    m_pixmap = QPixmap();
    m_fitted = QPixmap();
    m_fittedSource = 0;
    updateShownLayers();
    // Trimming comes after both pixmaps are dropped, because m_fitted may share the data of
    // m_pixmap and would keep it in use.
    loader().trimSoon();
}

void NetworkImage::restore()
{
    if (!m_released)
        return;
    m_released = false;
    if (auto hit = loader().cached(m_address, m_decodeWidth)) {
        m_pixmap = *hit;
        Q_EMIT changed();
        return;
    }
    // Without going back to idle, setSource would see the same address and width, return early and
    // leave the picture blank.
    m_state = State::idle;
    setSource(m_address, m_decodeWidth);
}

void NetworkImage::setSource(const QString& address, std::optional<int> decodeWidth)
{
    // Repeating the current source does nothing while it loads, after it loaded and also after it
    // failed, so this call doesn't retry a failed address.
    if (m_state != State::idle && !m_released && address == m_address && decodeWidth == m_decodeWidth)
        return;
    m_released = false;
    m_address = address;
    m_decodeWidth = decodeWidth;
    const quint64 generation = ++m_generation;
    if (m_fade)
        m_fade->stop();
    m_fadeMs = -1;

    if (address.isEmpty()) {
        finish(State::failed, QPixmap(), false);
        return;
    }
    // A cached picture appears at once, without the loading state or a fade.
    if (auto hit = loader().cached(address, decodeWidth)) {
        finish(State::loaded, *hit, false);
        return;
    }
    m_state = State::loading;
    m_pixmap = QPixmap();
    updateShownLayers();
    Q_EMIT stateChanged(m_state);
    Q_EMIT changed();

    QPointer<NetworkImage> self(this);
    NetworkImageLoader* source = &loader();
    // The lambda captures nothing and takes all it needs as parameters: those are copied into the
    // coroutine and outlive this call, while captures would vanish with the lambda object.
    auto run = [](QPointer<NetworkImage> self, quint64 generation, NetworkImageLoader* source, QString address,
                  std::optional<int> decodeWidth) -> QCoro::Task<> {
        QPixmap pixmap;
        bool ok = true;
        try {
            pixmap = co_await source->load(address, decodeWidth);
        } catch (const std::exception&) {
            ok = false;
        }
        // During the wait this object may have been deleted or given another source; `self` has to
        // be tested before its generation is read.
        if (!self || self->m_generation != generation)
            co_return;
        self->finish(ok ? State::loaded : State::failed, pixmap, true);
    };
    launchDetached(run(self, generation, source, address, decodeWidth), "Network image load");
}

void NetworkImage::finish(State state, const QPixmap& pixmap, bool fade)
{
    m_state = state;
    m_pixmap = pixmap;
    if (fade && (m_fadeInMs > 0 || m_fadeOutMs > 0)) {
        if (!m_fade) {
            m_fade = new AnimationClock(this);
            connect(m_fade, &AnimationClock::valueChanged, this, [this](qreal value) {
                // A value that arrives while the clock is stopped must not overwrite the -1, or
                // the image would count as fading with nothing to end it.
                if (!m_fade->isRunning())
                    return;
                m_fadeMs = value * m_fade->duration();
                Q_EMIT changed();
            });
            connect(m_fade, &AnimationClock::finished, this, [this] {
                m_fadeMs = -1;
                updateShownLayers();
                Q_EMIT changed();
            });
        }
        // One clock serves both fades and runs for the longer one. With 200 ms in and 100 ms out,
        // a value of 0.75 means 150 ms: the picture is at 0.75 of its curve and the loading layer
        // has already gone.
        m_fade->setDuration(qMax(m_fadeInMs, m_fadeOutMs));
        m_fadeMs = 0;
        m_fade->forward(0);
    } else {
        m_fadeMs = -1;
    }
    // This depends on isFading, so it follows the change of m_fadeMs; the loading layer stays
    // shown until the fade ends.
    updateShownLayers();
    Q_EMIT stateChanged(m_state);
    Q_EMIT changed();
}

void NetworkImage::paint(QPainter& painter, const QRectF& rect)
{
    if (rect.isEmpty())
        return;
    const bool fading = isFading();
    auto withOpacity = [&painter](qreal opacity, auto&& draw) {
        if (opacity <= 0)
            return;
        painter.save();
        // Multiplying keeps an opacity the caller has already set on the painter.
        painter.setOpacity(painter.opacity() * qMin<qreal>(1, opacity));
        draw();
        painter.restore();
    };

    if (m_state == State::loaded || m_state == State::failed) {
        // A duration of 0 shows the result in full at once and avoids dividing by zero; the
        // fade-out below does the same.
        const qreal in = !fading || m_fadeInMs == 0 ? 1.0 : m_curve.valueForProgress(qMin<qreal>(1, m_fadeMs / m_fadeInMs));
        if (m_state == State::loaded)
            withOpacity(in, [&] { paintPicture(painter, rect); });
        else if (m_failure)
            withOpacity(in, [&] { m_failure->paint(painter, rect); });
        if (fading && m_loading) {
            const qreal out = m_fadeOutMs == 0 ? 1.0 : m_curve.valueForProgress(qMin<qreal>(1, m_fadeMs / m_fadeOutMs));
            withOpacity(1 - out, [&] { m_loading->paint(painter, rect); });
        }
        return;
    }
    if (m_loading)
        m_loading->paint(painter, rect);
}

void NetworkImage::paintPicture(QPainter& painter, const QRectF& rect)
{
    if (m_pixmap.isNull())
        return;
    const QRectF source = coverSourceRect(m_pixmap.size(), rect.size(), m_alignment);
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Only under a plain shift does the box cover its size times the pixel ratio in device pixels.
    // When the painter scales or rotates, the picture is drawn straight from the source instead.
    const bool plain = painter.worldTransform().type() <= QTransform::TxTranslate;
    const QSize device(qRound(rect.width() * dpr), qRound(rect.height() * dpr));
    if (plain && !device.isEmpty()) {
        // Scale once per box size and reuse the result on every later paint.
        if (m_fitted.isNull() || m_fittedSource != m_pixmap.cacheKey() || m_fittedSize != device
            || m_fittedAlignment != m_alignment || m_fitted.devicePixelRatio() != dpr) {
            // The source is widened to whole pixels for copying, then cut back to the picture's
            // bounds.
            const QRect whole = source.toAlignedRect().intersected(m_pixmap.rect());
            if (whole == m_pixmap.rect() && whole.size() == device)
                m_fitted = m_pixmap; // already the size of the box: shared, not copied
            else if (whole.size() == device)
                m_fitted = m_pixmap.copy(whole);
            else
                m_fitted = m_pixmap.copy(whole).scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            m_fittedSource = m_pixmap.cacheKey();
            m_fittedSize = device;
            m_fittedAlignment = m_alignment;
            // The ratio makes 200 pixels at ratio 2 draw 100 units wide. If m_fitted shares
            // m_pixmap's data, this call detaches it, so the original keeps its own ratio.
            if (m_fitted.devicePixelRatio() != dpr)
                m_fitted.setDevicePixelRatio(dpr);
        }
        painter.drawPixmap(rect.topLeft(), m_fitted);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawPixmap(rect, m_pixmap, source);
    painter.restore();
}
