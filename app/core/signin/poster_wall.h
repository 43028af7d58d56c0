#pragma once
// The wall of posters behind the sign-in form: up to 40 poster addresses of
// the home feed, laid out in rows on a box that is tilted and slowly pulses,
// the rows drifting in opposite directions and repeating every 90 seconds.
#include "core/models/title.h"

#include <QHash>
#include <QList>
#include <QPixmap>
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
    AnimationClock* clock() const { return m_clock; }
    // The period of the drift and the pulse (90 s; shortened by tests).
    void setPeriodMs(int ms);
    // The least time between two repaints while it drifts.
    void setFrameIntervalMs(int ms) { m_frameIntervalMs = ms; }
    // The picture layer of address i (for tests and the gallery).
    AppNetworkImage* posterImage(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuildImages();
    const QPixmap& tile(int index, const PosterWallGeometry& g);
    void onTick();

    QStringList m_posters;
    std::vector<AppNetworkImage*> m_images;
    std::vector<QPixmap> m_tiles;
    std::vector<bool> m_tileDirty;
    qreal m_tileWidth = 0;
    AnimationClock* m_clock = nullptr;
    qint64 m_lastFrameMs = -1;
    int m_frameIntervalMs = 33;
};
