#pragma once
// The wall of posters behind the sign-in form: up to 40 poster addresses of
// the home feed, laid out in rows on a box that is tilted and slowly pulses,
// the rows drifting in opposite directions and repeating every 90 seconds.
//
// The drift moves a poster about 15 pixels a second, so the wall is drawn
// once per pixel and a half of drift (ten times a second), not every tick. Each poster is kept as a picture
// already tilted and scaled (its sprite, made again only when the pulse has
// changed the scale by a hair), so a frame only lays sprites down at whole
// pixels; nothing is scaled or rotated per frame. The sprites and the wall's
// pictures go with the panel.
#include "core/models/title.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QImage>
#include <QSizeF>
#include <QStringList>
#include <QWidget>
#include <vector>

class AnimationClock;
class AppNetworkImage;
class AppState;

constexpr int kAuthPosterLimit = 40;

// The usable poster addresses of `banners` followed by `titles`, each once,
// in the order first met, at most 40.
QStringList authPosterUrlsOf(const QList<Title>& banners, const QList<Title>& titles);
// The same over the state's home feed: its banners, then homeFeedTitles.
QStringList authPosterUrls(const AppState& state);

// The wall's layout for a panel of w x h.
struct PosterWallGeometry
{
    qreal posterWidth = 0;   // d: 132 from a width of 600 on, else 92
    qreal posterHeight = 0;  // 1.5 x d
    qreal gap = 12;
    qreal diagonal = 0;      // D = 1.1 x the panel's diagonal
    int rows = 0;            // ceil(D / (1.5 d + 12))
    int perRow = 0;          // ceil(D / (d + 12)) + 9
    QSizeF box;              // D wide, rows x (1.5 d + 12) tall, centred on the panel
    qreal period = 0;        // L = 8 x (d + 12), the drift of one animation period
};
PosterWallGeometry posterWallGeometry(qreal width, qreal height);

constexpr qreal kPosterWallAngle = -0.16; // radians
constexpr int kPosterWallPattern = 8;     // posters of a row before its pattern repeats

// The address index of poster k of row r among n addresses.
int posterWallAddressIndex(int row, int k, int count);
// The horizontal shift of row r at animation value t (0..1): even rows -s,
// odd rows s - L, with s = (t x L) mod L.
qreal posterWallRowShift(int row, qreal t, qreal period);
// The pulse: 1.1 + 0.05 x sin(2 pi t).
qreal posterWallScale(qreal t);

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
    // kMaxFrameIntervalMs). About 100 ms for the 90-second drift.
    int frameIntervalMs() const;
    static constexpr qreal kPixelsPerFrame = 1.5;
    static constexpr int kMaxFrameIntervalMs = 150;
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
};
