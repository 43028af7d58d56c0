#pragma once
// The shared-element poster: a card's poster that flies to the title page's
// poster frame when the page opens, and back when it closes.
#include "kit/media/app_network_image.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>

class Route;

// Made once per card view; two tags match only when they hold the same token.
struct HeroOwnerToken
{
};

struct HeroTag
{
    std::shared_ptr<const HeroOwnerToken> owner;
    QString titleId;
    bool operator==(const HeroTag& other) const { return owner == other.owner && titleId == other.titleId; }
    bool isNull() const { return !owner; }
};

struct PosterHeroSpec
{
    HeroTag heroTag;
    QString imageUrl;            // "" when the title has no poster
    qreal cornerRadius = 0;
    std::optional<qreal> width;  // logical width of the card's poster
};

// The card's poster picture: the spec's address, the title colour, cover, centred, not blurred.
AppNetworkImageSpec posterImageFromSpec(const PosterHeroSpec& spec);

// The corner radius of the flying poster at progress t (0 at the card, 1 at the page's frame).
qreal heroFlightRadius(qreal cornerRadius, qreal t);
constexpr qreal kHeroFrameRadius = 14;

// One end of a flight: a widget that shows the poster of a spec at a place
// inside it. While a flight runs both ends are hidden and the flying copy is
// drawn above every page.
class HeroPoster : public QObject
{
    Q_OBJECT
public:
    // rect: where the poster is drawn, in host's coordinates.
    HeroPoster(const PosterHeroSpec& spec, QWidget* host, std::function<QRectF()> rect);
    ~HeroPoster() override;

    const PosterHeroSpec& spec() const { return m_spec; }
    void setSpec(const PosterHeroSpec& spec) { m_spec = spec; }
    QWidget* host() const { return m_host; }
    // The poster's place in the coordinates of `ancestor` (the window when none).
    QRectF rectIn(const QWidget* ancestor) const;

    // Hidden while a flight shows the poster in its place.
    bool isHiddenForFlight() const { return m_hidden; }
    void setHiddenForFlight(bool hidden);

    // The live hero with this tag whose host belongs to `route`.
    static HeroPoster* find(const HeroTag& tag, const Route* route);

Q_SIGNALS:
    void hiddenChanged(bool hidden);

private:
    PosterHeroSpec m_spec;
    QPointer<QWidget> m_host;
    std::function<QRectF()> m_rect;
    bool m_hidden = false;
};

// Flies the poster of `spec` between the card's hero (in the route below) and
// the page's hero (in `route`): forward now, and back when the route is popped.
// Does nothing when either end is missing.
void startHeroFlights(Route* route, const PosterHeroSpec& spec);

// The card side of the shared-element poster: it keeps the owner token for
// the view's life, makes the spec (a new one on every call, always with the
// same tag), registers the card's hero and holds the poster picture drawn in
// it (posterImageFromSpec of the spec).
class PosterHero : public QObject
{
    Q_OBJECT
public:
    // posterRect: where the card draws the poster, in host's coordinates.
    PosterHero(const QString& titleId, const QString& imageUrl, qreal cornerRadius, std::optional<qreal> width,
               QWidget* host, std::function<QRectF()> posterRect);

    PosterHeroSpec spec() const;
    AppNetworkImage* poster() const { return m_poster; }
    HeroPoster* hero() const { return m_hero; }

private:
    std::shared_ptr<const HeroOwnerToken> m_ownerToken;
    QString m_titleId;
    QString m_imageUrl;
    qreal m_cornerRadius;
    std::optional<qreal> m_width;
    HeroPoster* m_hero;
    AppNetworkImage* m_poster;
};
