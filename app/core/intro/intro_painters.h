#pragma once
// The intro's painted effects: the mascot silhouette and the full-window
// effects painter with its eight timed phases. Pure drawing: the same
// layout, t and particles always give the same picture.
#include "core/intro/intro_layout.h"
#include "core/intro/intro_particles.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>

class QPainter;

// Colours of the intro besides the palette's.
namespace IntroColor {
inline const QColor paleGold{0xFF, 0xF1, 0xC2};
inline const QColor orange{0xFF, 0x8A, 0x1F};
inline const QColor lightRed{0xFF, 0x8A, 0x80};
inline const QColor lightRedWarm{0xFF, 0x8A, 0x78};
inline const QColor coral{0xFF, 0x54, 0x46};
inline const QColor darkRed{0x8E, 0x0C, 0x12};
inline const QColor pink{0xFF, 0xB3, 0xAE};
inline const QColor capGreen{0x3F, 0x8F, 0x35};
inline const QColor stemGreen{0x55, 0xA8, 0x45};
} // namespace IntroColor

// The mascot's body outline in a square canvas of side g.
QPainterPath introMascotBody(qreal g);

// The soft parts of the mascot that its glow does not change: the blurred
// silhouette (at full opacity; the glow sets how strongly it is laid down)
// and the blurred shine, for one canvas side and resolution.
struct IntroMascotParts
{
    qreal side = 0;
    qreal deviceScale = 0;
    QImage silhouette;
    QRectF silhouetteArea;
    QImage shine;
    QRectF shineArea;

    static IntroMascotParts build(qreal side, qreal deviceScale);
};

// The mascot: a red shape with a green cap and stem that, as `glow` goes
// from 0 to 1, brightens and loses its cap and stem.
class IntroGlowPainter
{
public:
    explicit IntroGlowPainter(qreal glow = 0) : m_glow(glow) {}
    qreal glow() const { return m_glow; }
    // Paints into the square (0, 0)-(side, side) of the painter, with the
    // soft parts from `parts` when they were built for this side.
    void paint(QPainter& painter, qreal side, const IntroMascotParts* parts = nullptr) const;
    bool shouldRepaint(const IntroGlowPainter& old) const { return old.m_glow != m_glow; }

private:
    qreal m_glow = 0;
};

// The phases, each drawing nothing outside its window of t.
void paintIntroFlash(QPainter& painter, const IntroLayout& layout, qreal t);
void paintIntroOrbit(QPainter& painter, const IntroLayout& layout, qreal t);
void paintIntroParticles(QPainter& painter, const IntroLayout& layout, qreal t, const QList<IntroParticle>& particles);
void paintIntroPlayMark(QPainter& painter, const IntroLayout& layout, qreal t);
void paintIntroStreaks(QPainter& painter, const IntroLayout& layout, qreal t);
void paintIntroLeafTrail(QPainter& painter, const IntroLayout& layout, qreal t);
void paintIntroSparkle(QPainter& painter, const IntroLayout& layout, qreal t);
void paintIntroLoadingBar(QPainter& painter, const IntroLayout& layout, qreal t);

// Where a particle is at age y (0 <= y <= life).
QPointF introParticlePosition(const IntroLayout& layout, const IntroParticle& particle, qreal age);

// The full-window effects: the eight phases in order.
class IntroPainter
{
public:
    IntroPainter(const IntroLayout& layout, qreal t, const QList<IntroParticle>& particles)
        : m_layout(layout), m_t(t), m_particles(particles)
    {
    }
    void paint(QPainter& painter) const;
    bool shouldRepaint(const IntroPainter& old) const
    {
        return old.m_t != m_t || old.m_layout.center != m_layout.center;
    }

private:
    IntroLayout m_layout;
    qreal m_t = 0;
    QList<IntroParticle> m_particles;
};
