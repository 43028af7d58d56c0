#pragma once
// The panel beside (or behind) the sign-in form that shows the wall of
// posters (poster_wall.h) drifting and pulsing.
#include "core/signin/poster_wall.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QStringList>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <vector>

class AnimationClock;
class AppNetworkImage;

class AuthSidePanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDefaultPeriodMs = 90000;

    explicit AuthSidePanel(const QStringList& posters, QWidget* parent = nullptr);
    ~AuthSidePanel() override;

    void setPosters(const QStringList& posters);
    const QStringList& posters() const { return m_posters; }
    // A colour laid under the posters (none by default): with it the wall
    // covers what lies behind it, which then need not be painted each frame.
    void setBackgroundColor(const QColor& color);
    AnimationClock* clock() const { return m_clock; }
    // The period of the drift and the pulse (90 s; shortened by tests).
    void setPeriodMs(int ms);
    // The time between two frames of the drift: the time it takes the fastest
    // poster to move kPixelsPerFrame device pixels (at least one tick, at most
    // kMaxFrameIntervalMs). About 135 ms for the 90-second drift.
    int frameIntervalMs() const;
    static constexpr qreal kPixelsPerFrame = 2;
    static constexpr int kMaxFrameIntervalMs = 150;
    // The part of the panel that something opaque in front covers (the
    // frosted form), asked for at each frame: frames leave it alone, so
    // neither the wall under it nor what covers it is painted again, except
    // that the whole panel is repainted once every `refreshMs` (what covers it
    // may show the wall through a blur). None (the default) or an empty
    // region: every frame repaints the whole panel.
    void setStillArea(std::function<QRegion()> area, int refreshMs);
    // The region the last frame asked to repaint (for tests).
    QRegion lastFrameRegion() const { return m_lastFrame; }
    // The picture layer of address i (for tests and the gallery).
    AppNetworkImage* posterImage(int index) const;
    // The tilted poster pictures made so far, the picture of address `index`
    // (null until a frame showed it), and the scale they were made at.
    int spriteCount() const;
    QImage spriteImage(int index) const;
    qreal spriteScale() const { return m_spriteScale; }

    // How far the pulse may move the scale, as a share of it, before the
    // sprites are made again: a poster's edges are then at most 0.45 pixel
    // from where an exact drawing puts them, and the sprites are made again
    // about once in three seconds (each takes about a millisecond).
    static constexpr qreal kSpriteScaleTolerance = 0.01;
    // Outdated sprites made again in one frame (new ones are always made).
    static constexpr int kSpritesPerFrame = 3;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Sprite
    {
        QImage image; // the poster tilted and scaled, its centre in the picture's centre
        bool stale = true;
    };
    void rebuildImages();
    // Drops the poster pictures and sprites; `fromCache`: their decoded pictures too.
    void releasePictures(bool fromCache);
    void updatePacing();
    // One step of the drift: repaints what the still area leaves.
    void advance();
    // The sprite of address `index`, made (again) when outdated and `budget` allows.
    const QImage& sprite(int index, const PosterWallGeometry& g, int& budget);

    QStringList m_posters;
    std::vector<AppNetworkImage*> m_images;
    std::vector<Sprite> m_sprites;
    QColor m_background;
    qreal m_posterWidth = 0;
    qreal m_spriteScale = 0;
    qreal m_spriteRatio = 0;
    AnimationClock* m_clock = nullptr;
    std::function<QRegion()> m_stillArea;
    int m_stillRefreshMs = 0;
    qint64 m_fullFrameAtMs = -1;
    QRegion m_lastFrame;
};
