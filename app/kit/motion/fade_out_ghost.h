#pragma once
// A view on its way out while its successor comes in: a picture of it, taken
// as it left, drawn where it stood and fading to nothing, after which it
// deletes itself. The picture takes no input and no focus, so the view
// itself can go at once.
#include "kit/motion/animation.h"

#include <QPixmap>
#include <QWidget>

class FadeOutGhost : public QWidget
{
    Q_OBJECT
public:
    // Pictures `leaving` (a descendant of `parent`) and covers the same place
    // in `parent`; its opacity runs from `startOpacity` to 0 over `durationMs`
    // along `curve`.
    FadeOutGhost(QWidget* leaving, QWidget* parent, int durationMs, const QEasingCurve& curve,
                 qreal startOpacity = 1);

    // The opacity drawn now: the fade's share times the outer factor.
    qreal opacity() const;
    // A factor the owner applies over the fade (the owner's own fading).
    void setOuterOpacity(qreal factor);
    AnimationClock* clock() const { return m_clock; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    qreal m_start;
    qreal m_outer = 1;
    AnimationClock* m_clock;
};
