#pragma once
// The player's picture: libmpv's software renderer converts each new video
// frame into this view's image, fitted inside it (the whole picture, black
// around it), and the view paints that image like any other widget. So the
// window stays a plain raster window: a frame costs the conversion and the
// copy of the view's own rectangle, not a composition of the whole window
// through OpenGL, and the layers above the video keep their looks. libmpv's
// update callback only posts a call to the UI thread.
#include <QImage>
#include <QPointer>
#include <QWidget>

class MpvMediaPlayer;
struct mpv_handle;
struct mpv_render_context;

class MpvVideoView : public QWidget
{
    Q_OBJECT
public:
    // A view of `player` (which must draw through a video output).
    explicit MpvVideoView(MpvMediaPlayer* player, QWidget* parent = nullptr);
    ~MpvVideoView() override;

    bool hasRenderContext() const { return m_render != nullptr; }
    // Video frames drawn so far (each on screen once its paint has reached the window).
    int framesDrawn() const { return m_frames; }
    // The picture as the view shows it now, in device pixels (black before
    // the first frame).
    QImage picture() const;

Q_SIGNALS:
    // A new video frame is on screen (after the paint that drew it).
    void frameShown();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class MpvMediaPlayer;
    // On the player's core.
    bool createRenderContext(mpv_handle* core);
    // Frees the render context and the image it drew into.
    void releaseRenderContext();

    static void onRenderUpdate(void* self);
    void renderUpdate();
    // Converts the current video frame into m_image at the view's size.
    void renderFrame();
    QSize deviceSize() const;

    QPointer<MpvMediaPlayer> m_player;
    mpv_render_context* m_render = nullptr;
    QImage m_image; // the last frame, fitted on black, in device pixels
    bool m_frameDue = false; // libmpv has a new frame to draw
    int m_frames = 0;
};
