#include "playback/mpv/mpv_video_view.h"

#include "playback/mpv/mpv_library.h"
#include "playback/mpv/mpv_media_player.h"

#include <QDebug>
#include <QPaintEvent>
#include <QPainter>
#include <cstdlib>

namespace {
// Lines start on 64-byte boundaries, as libmpv's converters like them.
constexpr qsizetype kLineAlign = 64;
} // namespace

MpvVideoView::MpvVideoView(MpvMediaPlayer* player, QWidget* parent) : QWidget(parent), m_player(player)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (m_player)
        m_player->attachView(this);
}

MpvVideoView::~MpvVideoView()
{
    releaseRenderContext();
    if (m_player)
        m_player->viewGone(this);
}

bool MpvVideoView::createRenderContext(mpv_handle* core)
{
    if (m_render || !core)
        return m_render != nullptr;
    int advanced = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
        {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advanced},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    const MpvApi& api = MpvLibrary::api();
    if (const int rc = api.render_context_create(&m_render, core, params); rc < 0) {
        qDebug().noquote() << "The video output could not be made:" << api.error_string(rc);
        m_render = nullptr;
    } else {
        api.render_context_set_update_callback(m_render, &MpvVideoView::onRenderUpdate, this);
    }
    update();
    return m_render != nullptr;
}

void MpvVideoView::releaseRenderContext()
{
    if (m_render) {
        const MpvApi& api = MpvLibrary::api();
        // Taken away first: once this returns, no update call is on its way.
        api.render_context_set_update_callback(m_render, nullptr, nullptr);
        api.render_context_free(m_render);
        m_render = nullptr;
    }
    m_image = QImage();
    update();
}

void MpvVideoView::onRenderUpdate(void* self)
{
    // libmpv's thread: only a call posted to the UI thread.
    QMetaObject::invokeMethod(static_cast<MpvVideoView*>(self), &MpvVideoView::renderUpdate, Qt::QueuedConnection);
}

void MpvVideoView::renderUpdate()
{
    if (!m_render)
        return;
    // The frame is converted when the view paints: frames that come faster
    // than the window repaints are passed over, not converted for nothing.
    if (MpvLibrary::api().render_context_update(m_render) & MPV_RENDER_UPDATE_FRAME) {
        m_frameDue = true;
        update();
    }
}

QSize MpvVideoView::deviceSize() const
{
    const qreal ratio = devicePixelRatioF();
    return QSize(int(width() * ratio), int(height() * ratio));
}

void MpvVideoView::renderFrame()
{
    const QSize size = deviceSize();
    if (!m_render || size.isEmpty())
        return;
    if (m_image.size() != size) {
        // An image over a buffer of aligned lines (QImage aligns them to 4 bytes only).
        const qsizetype stride = (qsizetype(size.width()) * 4 + kLineAlign - 1) / kLineAlign * kLineAlign;
        auto* buffer = static_cast<uchar*>(std::aligned_alloc(kLineAlign, size_t(stride * size.height())));
        if (!buffer)
            return;
        m_image = QImage(buffer, size.width(), size.height(), stride, QImage::Format_RGB32, &std::free, buffer);
        m_image.setDevicePixelRatio(devicePixelRatioF());
    }
    int imageSize[2] = {size.width(), size.height()};
    size_t stride = size_t(m_image.bytesPerLine());
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, imageSize},
        // QImage's RGB32 in memory order, its padding byte set to 255 (in "bgr0" it is left undefined).
        {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>("bgra")},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride},
        {MPV_RENDER_PARAM_SW_POINTER, m_image.bits()},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (const int rc = MpvLibrary::api().render_context_render(m_render, params); rc < 0)
        qDebug().noquote() << "The video frame could not be drawn:" << MpvLibrary::api().error_string(rc);
}

QImage MpvVideoView::picture() const
{
    if (m_image.isNull() || m_image.size() != deviceSize()) {
        QImage black(deviceSize(), QImage::Format_RGB32);
        black.fill(Qt::black);
        black.setDevicePixelRatio(devicePixelRatioF());
        return black;
    }
    return m_image.copy();
}

void MpvVideoView::paintEvent(QPaintEvent* event)
{
    // A new frame, or the current one at a new size.
    if (m_render && (m_frameDue || (!m_image.isNull() && m_image.size() != deviceSize()))) {
        renderFrame();
        if (m_frameDue) {
            m_frameDue = false;
            ++m_frames;
            // Heard once this paint has reached the window.
            QMetaObject::invokeMethod(this, &MpvVideoView::frameShown, Qt::QueuedConnection);
        }
    }
    QPainter painter(this);
    if (m_image.isNull() || m_image.size() != deviceSize()) {
        painter.fillRect(event->rect(), Qt::black);
        return;
    }
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(event->rect(), m_image, QRectF(QRectF(event->rect()).topLeft() * devicePixelRatioF(),
                                                     QSizeF(event->rect().size()) * devicePixelRatioF()));
}
