#include "playback/mpv/mpv_video_view.h"

#include "playback/mpv/mpv_library.h"
#include "playback/mpv/mpv_media_player.h"

#include <QDebug>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace {
void* glProcAddress(void*, const char* name)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void*>(context->getProcAddress(name)) : nullptr;
}
} // namespace

MpvVideoView::MpvVideoView(MpvMediaPlayer* player, QWidget* parent) : QOpenGLWidget(parent), m_player(player)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The framebuffer keeps the last frame: a repaint for any other reason
    // (the page's transition grabs it on every step) does not draw it again.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    if (m_player)
        m_player->attachView(this);
    connect(this, &QOpenGLWidget::frameSwapped, this, [this] {
        if (!m_shownDue)
            return;
        m_shownDue = false;
        Q_EMIT frameShown();
    });
}

MpvVideoView::~MpvVideoView()
{
    // QOpenGLWidget's own destructor destroys the context after this one has
    // run; the handler must not reach this object then.
    disconnect(m_contextGone);
    releaseRenderContext();
    if (m_player)
        m_player->viewGone(this);
}

void MpvVideoView::initializeGL()
{
    // A widget moved to another window gets a new OpenGL context: the render
    // context goes with the old one and is made again on the new.
    disconnect(m_contextGone);
    m_contextGone = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
        releaseRenderContext();
        m_glReady = false;
    });
    m_glReady = true;
    if (m_player)
        m_player->viewGlReady();
}

bool MpvVideoView::createRenderContext(mpv_handle* core)
{
    if (m_render || !core || !m_glReady)
        return m_render != nullptr;
    makeCurrent();
    mpv_opengl_init_params gl{&glProcAddress, nullptr};
    int advanced = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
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
    doneCurrent();
    update();
    return m_render != nullptr;
}

void MpvVideoView::releaseRenderContext()
{
    if (!m_render)
        return;
    const MpvApi& api = MpvLibrary::api();
    makeCurrent();
    // Taken away first: once this returns, no update call is on its way.
    api.render_context_set_update_callback(m_render, nullptr, nullptr);
    api.render_context_free(m_render);
    m_render = nullptr;
    doneCurrent();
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
    const uint64_t flags = MpvLibrary::api().render_context_update(m_render);
    if (flags & MPV_RENDER_UPDATE_FRAME) {
        m_frameDue = true;
        update();
    }
}

void MpvVideoView::paintGL()
{
    QOpenGLFunctions* gl = context()->functions();
    const qreal ratio = devicePixelRatioF();
    const QSize size(int(width() * ratio), int(height() * ratio));
    if (!m_render) {
        gl->glClearColor(0, 0, 0, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        m_drawnSize = QSize();
        return;
    }
    if (!m_frameDue && size == m_drawnSize)
        return; // the framebuffer still holds this frame
    mpv_opengl_fbo fbo{int(defaultFramebufferObject()), size.width(), size.height(), 0};
    int flipY = 1;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
        {MPV_RENDER_PARAM_FLIP_Y, &flipY},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    MpvLibrary::api().render_context_render(m_render, params);
    m_drawnSize = size;
    if (m_frameDue) {
        m_frameDue = false;
        ++m_frames;
        m_shownDue = true;
    }
}
