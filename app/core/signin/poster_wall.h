#pragma once
// The wall of posters behind the sign-in form: up to 40 poster addresses of
// the home feed, laid out in rows on a box that is tilted and slowly pulses,
// the rows drifting in opposite directions and repeating every 90 seconds.
//
// The drift moves a poster about 15 pixels a second, so the wall is drawn
// once per two pixels of drift (seven or eight times a second), not every
// tick. Each poster is kept as a picture already tilted and scaled (its sprite, made again only when the pulse has
// changed the scale by a hair), so a frame only lays sprites down at whole
// pixels; nothing is scaled or rotated per frame. The sprites and the wall's
// pictures go with the panel.
#include "core/models/title.h"

#include <QList>
#include <QSizeF>
#include <QStringList>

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
