#pragma once
// One page of the wide hero: the slide's picture as a backdrop, zooming with
// the slide timer while it is the current slide, moved down by the parallax.
#include "core/models/title.h"

#include <QPointer>
#include <QWidget>

class AnimationClock;
class BackdropImageLayer;

class HeroSlide : public QWidget
{
    Q_OBJECT
public:
    static const QColor kPlaceholder;

    HeroSlide(const Title& slide, AnimationClock* timer, QWidget* parent = nullptr);

    QString titleId() const { return m_titleId; }
    // The current slide zooms with the timer; the others rest at scale 1.
    void setCurrent(bool current);
    bool isCurrent() const { return m_current; }
    void setParallax(qreal offset);
    // The picture's scale now.
    qreal zoom() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_titleId;
    QPointer<AnimationClock> m_timer;
    BackdropImageLayer* m_backdrop;
    bool m_current = false;
    qreal m_parallax = 0;
    QMetaObject::Connection m_tick;
};
