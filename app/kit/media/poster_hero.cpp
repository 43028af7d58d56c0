/*
 * Flies a poster from a card to the frame on a newly pushed page, and back once that page is
 * popped. Living HeroPoster objects stand in one shared list, where a flight finds its two ends by
 * tag and route. HeroFlight then draws the picture between their rectangles while both ends are
 * told to hide. startHeroFlights() needs the route to be in its navigator with its page built,
 * because it measures the frame at once; it then waits for the route's result to start the way
 * back.
 */
#include "kit/media/poster_hero.h"
#include "core/base/launch.h"
#include "kit/layers/navigator.h"
#include "kit/motion/animation.h"
#include "kit/tokens/motion_tokens.h"

#include <QPainter>
#include <QLayout>
#include <QPainterPath>
#include <QPointer>
#include <vector>

namespace {
// The list does not own its entries: the HeroPoster constructor adds and the destructor removes,
// so it holds no dead pointers. There is no lock, so it belongs to the GUI thread.
std::vector<HeroPoster*>& registry()
{
    static std::vector<HeroPoster*> heroes;
    return heroes;
}

// The flights follow the standard fast-out, slow-in curve over the route's own duration.
const QEasingCurve& flightCurve()
{
    static const QEasingCurve curve = Motion::cubic(0.4, 0, 0.2, 1);
    return curve;
}

// The flying poster: drawn above every page of the navigator.
class HeroFlight : public QWidget
{
public:
    HeroFlight(Navigator* navigator, const PosterHeroSpec& spec, HeroPoster* from, HeroPoster* to, bool forward,
               int durationMs)
        : QWidget(navigator), m_spec(spec), m_from(from), m_to(to), m_forward(forward),
          m_clock(new AnimationClock(this, durationMs))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        m_image = new AppNetworkImage(posterImageFromSpec(spec), this, this);
        connect(m_image, &PaintLayer::changed, this, qOverload<>(&QWidget::update));
        m_clock->setPauseWith(navigator);
        connect(m_clock, &AnimationClock::valueChanged, this, qOverload<>(&QWidget::update));
        connect(m_clock, &AnimationClock::finished, this, &HeroFlight::land);
        // The flight takes the whole area because paintEvent() draws rectangles in the navigator's
        // coordinates without shifting them.
        navigator->addFloating(this, [](const QRect& area) { return area; });
        m_from->setHiddenForFlight(true);
        m_to->setHiddenForFlight(true);
        show();
        raise();
        m_clock->forward(0);
    }

    // Gives the posters back when the flight is destroyed before it lands, for example along with
    // its navigator.
    ~HeroFlight() override { showEnds(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Either end can be destroyed in mid-flight, which leaves nothing to draw between.
        if (!m_from || !m_to)
            return;
        // Progress runs 0 at the card to 1 at the frame, both ways.
        const qreal k = flightCurve().valueForProgress(m_clock->value());
        // m_from is the card and m_to the frame in both directions, so the way back turns progress
        // around: k = 0.25 gives t = 0.75, still close to the frame.
        const qreal t = m_forward ? k : 1 - k;
        const QWidget* frame = parentWidget();
        // Measured again on each paint, so the flight follows an end that moves or changes size.
        const QRectF a = m_from->rectIn(frame);
        const QRectF b = m_to->rectIn(frame);
        const QRectF rect = lerpValue(a, b, t);
        const qreal radius = heroFlightRadius(m_spec.cornerRadius, t);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(rect, radius, radius);
        painter.setClipPath(clip);
        m_image->paint(painter, rect);
    }

private:
    void showEnds()
    {
        // Runs once only, since land() and then the destructor both come here. A second run could
        // uncover posters that a later flight has hidden.
        if (m_landed)
            return;
        m_landed = true;
        if (m_from)
            m_from->setHiddenForFlight(false);
        if (m_to)
            m_to->setHiddenForFlight(false);
    }

    void land()
    {
        showEnds();
        hide();
        // Deletion is deferred because this runs inside a signal of the clock, which is a child of
        // this widget.
        deleteLater();
    }

    PosterHeroSpec m_spec;
    QPointer<HeroPoster> m_from;
    QPointer<HeroPoster> m_to;
    bool m_forward;
    bool m_landed = false;
    AnimationClock* m_clock;
    AppNetworkImage* m_image = nullptr;
};

// The hero with `tag` in the route just below `route`.
HeroPoster* sourceHero(const HeroTag& tag, const Route* route)
{
    Navigator* navigator = route->navigator();
    if (!navigator)
        return nullptr;
    // Stops above index 0, as the bottom route has none below it. With a depth of 3 it tries
    // routes 2 and 1.
    for (int i = navigator->depth() - 1; i > 0; --i) {
        if (navigator->routeAt(i) == route)
            return HeroPoster::find(tag, navigator->routeAt(i - 1));
    }
    return nullptr;
}

void flyIfBothEnds(Route* route, const PosterHeroSpec& spec, bool forward)
{
    Navigator* navigator = route ? route->navigator() : nullptr;
    if (!navigator)
        return;
    HeroPoster* to = HeroPoster::find(spec.heroTag, route);
    HeroPoster* from = forward ? sourceHero(spec.heroTag, route) : nullptr;
    if (!forward) {
        // On the way back the card lies in the route that is now on top.
        from = HeroPoster::find(spec.heroTag, navigator->topRoute());
    }
    // The card must be visible to fly from or to, but the frame needs only a host, as its page may
    // not be shown yet.
    if (!from || !to || !from->host()->isVisible() || !to->host())
        return;
    new HeroFlight(navigator, spec, from, to, forward, forward ? route->forwardDuration : route->reverseDuration);
    // The card has just given its poster to the flight.
    if (forward)
        navigator->redrawCovered(route, from->rectIn(navigator).toAlignedRect());
}
} // namespace

// The card and the flight both build their image here, so they ask for the same picture at the
// same width.
AppNetworkImageSpec posterImageFromSpec(const PosterHeroSpec& spec)
{
    AppNetworkImageSpec image;
    image.url = spec.imageUrl;
    image.placeholderColor = Palette::imagePlaceholder;
    image.fit = ImageFit::cover;
    image.alignment = QPointF(0, 0);
    image.width = spec.width;
    image.blurred = false;
    return image;
}

// Linear from the card's own radius at t = 0 to kHeroFrameRadius at t = 1.
qreal heroFlightRadius(qreal cornerRadius, qreal t) { return cornerRadius + (kHeroFrameRadius - cornerRadius) * t; }

HeroPoster::HeroPoster(const PosterHeroSpec& spec, QWidget* host, std::function<QRectF()> rect)
    : QObject(host), m_spec(spec), m_host(host), m_rect(std::move(rect))
{
    registry().push_back(this);
}

HeroPoster::~HeroPoster()
{
    auto& heroes = registry();
    heroes.erase(std::remove(heroes.begin(), heroes.end(), this), heroes.end());
}

// Gives the poster's place in the ancestor's coordinates, or in the window's when none is given.
// The ancestor must really contain the host, as mapTo() requires. Without a rectangle function the
// whole host counts as the poster, and a destroyed host gives an empty rectangle.
QRectF HeroPoster::rectIn(const QWidget* ancestor) const
{
    if (!m_host)
        return QRectF();
    const QRectF local = m_rect ? m_rect() : QRectF(m_host->rect());
    const QWidget* target = ancestor ? ancestor : m_host->window();
    const QPoint origin = m_host->mapTo(target, QPoint(0, 0));
    return local.translated(origin);
}

void HeroPoster::setHiddenForFlight(bool hidden)
{
    if (hidden == m_hidden)
        return;
    // Set before the signal, so listeners that read the state back see the new value.
    m_hidden = hidden;
    Q_EMIT hiddenChanged(hidden);
    if (m_host)
        m_host->update();
}

// The same tag is expected in two routes at once, so the route decides which end is meant. It is
// looked up from the host on each call; within one route the hero created first wins.
HeroPoster* HeroPoster::find(const HeroTag& tag, const Route* route)
{
    if (tag.isNull() || !route)
        return nullptr;
    for (HeroPoster* hero : registry()) {
        if (hero->m_spec.heroTag == tag && hero->m_host && route->navigator()
            && route->navigator()->routeOf(hero->m_host) == route)
            return hero;
    }
    return nullptr;
}

void startHeroFlights(Route* route, const PosterHeroSpec& spec)
{
    if (!route || spec.heroTag.isNull())
        return;
    // The page has just been built: lay it out so the frame's place is known.
    if (QWidget* page = route->page()) {
        if (page->layout())
            page->layout()->activate();
        for (QWidget* child : page->findChildren<QWidget*>())
            if (child->layout())
                child->layout()->activate();
    }
    flyIfBothEnds(route, spec, true);
    QPointer<Route> guard(route);
    // The lambda captures nothing and takes its values as parameters, because those are copied
    // into the coroutine's frame, while captures would vanish with the lambda when this function
    // returns.
    auto back = [](QPointer<Route> route, PosterHeroSpec spec) -> QCoro::Task<> {
        const SharedResult<RouteResult> popped = route->completion();
        co_await popped.wait();
        // The route may be destroyed or out of its navigator by the time the wait ends; then there
        // is no flight back.
        if (route && route->navigator())
            flyIfBothEnds(route, spec, false);
    };
    launchDetached(back(guard, spec), "Poster flight back");
}

PosterHero::PosterHero(const QString& titleId, const QString& imageUrl, qreal cornerRadius, std::optional<qreal> width,
                       QWidget* host, std::function<QRectF()> posterRect)
    : QObject(host), m_ownerToken(std::make_shared<const HeroOwnerToken>()), m_titleId(titleId), m_imageUrl(imageUrl),
      m_cornerRadius(cornerRadius), m_width(width)
{
    const PosterHeroSpec first = spec();
    m_hero = new HeroPoster(first, host, std::move(posterRect));
    m_poster = new AppNetworkImage(posterImageFromSpec(first), host, this);
}

PosterHeroSpec PosterHero::spec() const
{
    PosterHeroSpec spec;
    // The token is made once per object, so repeated calls give the tag under which m_hero was
    // registered.
    spec.heroTag = HeroTag{m_ownerToken, m_titleId};
    spec.imageUrl = m_imageUrl;
    spec.cornerRadius = m_cornerRadius;
    spec.width = m_width;
    return spec;
}
