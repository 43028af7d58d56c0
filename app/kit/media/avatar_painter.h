#pragma once
// Draws a mascot avatar: the plump drop-shaped mascot in one of five colours
// with its stem and leaf crown, a face that follows the spec, and one hat or
// accessory, on a round gradient disc with a thin rim. Any size, centred in
// the shorter side, never mirrored.
#include "kit/media/avatar_spec.h"

#include <QColor>
#include <QRectF>

class QPainter;

// Main, light and dark colour of each avatar colour.
struct AvatarColors
{
    QColor main;
    QColor light;
    QColor dark;
};
AvatarColors avatarPalette(int color);
// Brows, pupils, the closed eye, a man's smile and the open mouth.
extern const QColor kAvatarInkColor;

class MascotAvatarPainter
{
public:
    explicit MascotAvatarPainter(AvatarSpec spec) : m_spec(spec) {}

    const AvatarSpec& spec() const { return m_spec; }
    // Draws into `box` (the avatar fills the centred square of its shorter side).
    void paint(QPainter& painter, const QRectF& box) const;
    // True when the previous painter's avatar differs from this one.
    bool shouldRepaint(const MascotAvatarPainter& previous) const { return !(previous.m_spec == m_spec); }

private:
    AvatarSpec m_spec;
};

void paintMascotAvatar(QPainter& painter, const QRectF& box, const AvatarSpec& spec);
