#pragma once
// The intro's stage at one moment of its timeline: the backdrop glow, the
// mascot, the effects painter, the wordmark letters, the brand mark and the
// leaf, with the exit fade over all of them.
#include "core/intro/intro_layout.h"
#include "core/intro/intro_painters.h"
#include "core/intro/intro_particles.h"

#include <QImage>
#include <QList>
#include <QSize>

class QPainter;

// The timeline: t runs from 0 to kIntroTimelineEnd over the animation.
inline constexpr qreal kIntroTimelineEnd = 3.5;
inline constexpr int kIntroDurationMs = 4000;
// Where later starts (and reduced motion) begin, as a fraction of the animation (t = 2.75).
inline constexpr qreal kIntroLaterStartValue = 11.0 / 14.0;
inline constexpr const char* kIntroAccessibleName = "Quorvane";

// The three brand images of the stage.
struct IntroImages
{
    QImage mark;      // the square brand mark
    QImage letters;   // the wordmark letters, drawn to fill lettersRect
    QImage leaf;      // the leaf, drawn to fill its square

    // Decoded from the application's assets; a missing or unreadable file
    // leaves its image null (that layer then shows nothing). The intro screen
    // holds its own, which go with it.
    static IntroImages load();
    // The same, decoded once per process (tools and tests).
    static const IntroImages& brand();
};

// The square of the brand mark at t: from the middle of the stage (where the
// mascot was) into its place in the wordmark.
QRectF introMarkRect(const IntroLayout& layout, qreal t);

// Pictures derived from the inputs that stay the same over many frames (the
// mascot at one glow, the mark's halo, images scaled to their drawn size),
// kept between frames. Holds nothing that changes what a frame shows.
class IntroStageCache
{
public:
    // Makes ahead of time what depends only on the images (their smaller
    // copies, and with `halo` the mark's halo), so the first frames that show
    // them are not slowed.
    void prepare(const IntroImages& images, bool halo = true);
    // The mascot at `glow`, blurred by (9, 5.4) x glow, painted for a canvas
    // of `side`; `area` receives the canvas rectangle the picture covers.
    const QImage& mascot(qreal glow, qreal side, qreal deviceScale, QRectF* area);
    // The mark recoloured bright red and blurred by 0.07 of its side, for a
    // square of side 1 centred on (0, 0); `area` receives where it lies.
    const QImage& markHalo(const QImage& mark, QRectF* area);
    // The backdrop glow at full strength over `area` (the part of its disc
    // inside the window) for a window of `size`, at `deviceScale` pixels a unit.
    const QImage& backdrop(const QSizeF& size, qreal deviceScale, QRectF* area);
    // A transparent picture of `pixels` for the stage while it fades out
    // (the same memory from frame to frame).
    QImage& exitLayer(QSize pixels, qreal deviceScale);
    // Draws `image` into `target` with high quality: from a copy halved as
    // often as it stays at least as large as the target in device pixels.
    void drawImage(QPainter& painter, const QRectF& target, const QImage& image);

private:
    struct Mascot
    {
        qreal glow = -1, side = 0, deviceScale = 0;
        QImage image;
        QRectF area;
    } m_mascot;
    IntroMascotParts m_mascotParts;
    QImage m_exitLayer;
    struct Halo
    {
        qint64 key = 0;
        QImage image;
        QRectF area;
    } m_halo;
    struct Backdrop
    {
        QSizeF size;
        qreal deviceScale = 0;
        QImage image;
        QRectF area;
    } m_backdrop;
    struct Levels
    {
        qint64 key = 0;
        QList<QImage> levels;   // the image, then each half of the one before
    };
    QList<Levels> m_levels;
    const QList<QImage>& levelsOf(const QImage& image);
};

// The layers, bottom to top (each draws nothing outside its window of t).
void paintIntroBackdropGlow(QPainter& painter, const IntroLayout& layout, qreal t, IntroStageCache& cache);
void paintIntroMascotLayer(QPainter& painter, const IntroLayout& layout, qreal t, IntroStageCache& cache);
void paintIntroLettersLayer(QPainter& painter, const IntroLayout& layout, qreal t, const QImage& letters,
                            IntroStageCache& cache);
void paintIntroMarkLayer(QPainter& painter, const IntroLayout& layout, qreal t, const QImage& mark,
                         IntroStageCache& cache);
void paintIntroLeafLayer(QPainter& painter, const IntroLayout& layout, qreal t, const QImage& leaf,
                         IntroStageCache& cache);

// The whole stage of a window of `size` at t, background included.
void paintIntroStage(QPainter& painter, const QSizeF& size, qreal t, const QList<IntroParticle>& particles,
                     const IntroImages& images, IntroStageCache& cache);
