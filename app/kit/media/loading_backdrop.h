#pragma once
// The dark animated background of framed pages and of the sign-in screen:
// the page colour, an optional dimmed backdrop picture, and two soft glows
// that drift on an 18-second loop. The glows are so soft that they are
// redrawn five times a second (Motion::ambientGlowFrameMs), each only where it
// was and where it now is.
#include <QColor>
#include <QPixmap>
#include <QPointF>
#include <QWidget>

class AnimationClock;
class BackdropImageLayer;

class LoadingBackdrop : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCycleMs = 18000;

    LoadingBackdrop(const QString& imageUrl, const QColor& primaryGlow, const QColor& secondaryGlow,
                    QWidget* parent = nullptr);
    AnimationClock* clock() const { return m_clock; }

    // The glows' boxes for a backdrop of the given width at clock value t.
    static QRectF primaryGlowRect(qreal t);
    static QRectF secondaryGlowRect(qreal width, qreal t);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onTick();
    const QPixmap& glowSprite(const QColor& color, qreal diameter, QPixmap& cache);

    QString m_imageUrl;
    QColor m_primary;
    QColor m_secondary;
    AnimationClock* m_clock;
    BackdropImageLayer* m_image = nullptr;
    QPixmap m_base; // the fill and the picture with its shade, for the current size
    bool m_baseDirty = true;
    QPixmap m_primarySprite;
    QPixmap m_secondarySprite;
    QRect m_lastPrimary; // where the glows were last painted
    QRect m_lastSecondary;
};
