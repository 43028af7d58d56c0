#pragma once
// One page of the wide hero: the slide's picture as a backdrop, zooming with
// the slide timer while it is the current slide, moved down by the parallax.
// The zoomed picture is drawn once per zoom step into a kept frame; repaints
// in between (the page scrolling, the pager moving, the views over it) copy
// that frame, and only the timer's frames move the zoom to its next step.
#include "core/models/title.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <memory>

class AnimationClock;
class BackdropImageLayer;
class HiddenRelease;

class HeroSlide : public QWidget
{
    Q_OBJECT
public:
    static const QColor kPlaceholder;

    HeroSlide(const Title& slide, AnimationClock* timer, QWidget* parent = nullptr);
    ~HeroSlide() override;

    QString titleId() const { return m_titleId; }
    // The current slide zooms with the timer; the others rest at scale 1.
    void setCurrent(bool current);
    bool isCurrent() const { return m_current; }
    void setParallax(qreal offset);
    // The picture's scale now.
    qreal zoom() const;
    // The scale the picture is drawn at: the zoom in steps that move the
    // picture's edges by half a pixel.
    qreal zoomStep() const;
    // How many times the zoomed frame was drawn (for tests and benchmarks).
    int frameCount() const { return m_frames; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_titleId;
    QPointer<AnimationClock> m_timer;
    BackdropImageLayer* m_backdrop;
    bool m_current = false;
    qreal m_parallax = 0;
    QMetaObject::Connection m_tick;
    void timerMoved();

    QPixmap m_frame;           // the picture at m_frameZoom in its top-left corner; sized for the largest step
    qreal m_frameZoom = 0;
    QSize m_frameBox;
    bool m_frameDirty = true;
    qreal m_shownZoom = 1;     // the step the timer last reached: the one painted
    int m_frames = 0;
    // The frame goes while the slide is hidden.
    std::unique_ptr<HiddenRelease> m_release;
};
