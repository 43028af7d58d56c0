#pragma once
// The player's picture: libmpv draws each video frame through its render API
// into this view's OpenGL framebuffer, fitted inside it (the whole picture,
// black around it). libmpv's update callback only posts a repaint.
#include <QOpenGLWidget>
#include <QPointer>

class MpvMediaPlayer;
struct mpv_handle;
struct mpv_render_context;

class MpvVideoView : public QOpenGLWidget
{
    Q_OBJECT
public:
    // A view of `player` (which must draw through a video output).
    explicit MpvVideoView(MpvMediaPlayer* player, QWidget* parent = nullptr);
    ~MpvVideoView() override;

    bool isGlReady() const { return m_glReady; }
    bool hasRenderContext() const { return m_render != nullptr; }
    // Video frames drawn so far.
    int framesDrawn() const { return m_frames; }

Q_SIGNALS:
    // A new video frame is on screen (after the swap of the paint that drew it).
    void frameShown();

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    friend class MpvMediaPlayer;
    // On the player's core, with this view's OpenGL context current.
    bool createRenderContext(mpv_handle* core);
    // Frees the render context with this view's OpenGL context current.
    void releaseRenderContext();

    static void onRenderUpdate(void* self);
    void renderUpdate();

    QPointer<MpvMediaPlayer> m_player;
    mpv_render_context* m_render = nullptr;
    QMetaObject::Connection m_contextGone;
    bool m_glReady = false;
    bool m_frameDue = false;
    bool m_shownDue = false;
    int m_frames = 0;
    QSize m_drawnSize; // of the frame the framebuffer holds
};
