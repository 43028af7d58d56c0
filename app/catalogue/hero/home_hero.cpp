/*
 * Builds the hero stage, wide or compact as the layout says, and moves it through its slides on
 * one shared timer. When the timer finishes it asks for the next page. The pager then reports a
 * new nearest page, and pageChanged restarts the timer, switches the details and poster and
 * fetches details ahead. Scrolling far down or keyboard focus inside the details holds the timer.
 * Both are checked in timerBlocked, so neither can start a timer the other still holds. m_layout
 * and m_state.pageIndex must be up to date before any view is built or placed, since both steps
 * read them.
 */
#include "catalogue/hero/home_hero.h"

#include "catalogue/hero/hero_arrow.h"
#include "kit/paint/row_bands.h"
#include "catalogue/hero/hero_card.h"
#include "catalogue/hero/hero_dots.h"
#include "catalogue/hero/hero_pager.h"
#include "catalogue/hero/hero_slide.h"
#include "catalogue/title/open_title_page.h"
#include "catalogue/title/poster_frame.h"
#include "catalogue/title/title_actions.h"
#include "core/base/launch.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/library_store.h"
#include "core/state/title_cache.h"
#include "kit/motion/animation.h"
#include "kit/motion/fade_out_ghost.h"
#include "kit/motion/fade_slide_in.h"
#include "kit/paint/decoration_effect.h"
#include "kit/paint/hidden_release.h"
#include "kit/tokens/tokens.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
// Closes both stages at the foot: the wide shades and the compact gradient end in this same opaque
// colour.
const QColor kStageBottom(0x09, 0x09, 0x0C);
const QColor kCompactRed(0xA8, 0x12, 0x1A);

// The two shades over the wide stage's pictures: from the start side and from
// the top. They are drawn once per size and direction and then copied: every
// repaint of the pictures below repaints them too.
class HeroShades : public QWidget
{
public:
    // Dropping the picture while hidden costs one redraw: the next paint finds it null and builds
    // it again.
    explicit HeroShades(QWidget* parent)
        : QWidget(parent), m_release(std::make_unique<HiddenRelease>(this, [this] { m_picture = QPixmap(); }))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        const qreal dpr = devicePixelRatioF();
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        if (m_picture.isNull() || m_pictureBox != size() || m_pictureRtl != rtl || m_picture.devicePixelRatioF() != dpr) {
            // Sized in device pixels, so a 1000 by 500 box at a ratio of 1.5 gets 1500 by 750. The
            // floor of one pixel keeps the pixmap from being null, which QPainter could not open.
            m_picture = QPixmap((QSizeF(size()) * dpr).toSize().expandedTo(QSize(1, 1)));
            m_picture.setDevicePixelRatio(dpr);
            m_picture.fill(Qt::transparent);
            QPainter p(&m_picture);
            paintShades(p, rect(), rtl);
            m_pictureBox = size();
            m_pictureRtl = rtl;
        }
        QPainter p(this);
        const QRect dirty = event->rect();
        // The source rectangle is in the pixmap's device pixels and the target in widget units,
        // hence the multiplication by dpr on one side only.
        RowBands::drawPixmap(p, dirty, m_picture, QRectF(QPointF(dirty.topLeft()) * dpr, QSizeF(dirty.size()) * dpr));
    }

private:
    static void paintShades(QPainter& p, const QRectF& box, bool rtl)
    {
        // Swapping the end points mirrors the shade, so the dark end lies under the details in
        // right-to-left as well.
        QLinearGradient side(rtl ? box.topRight() : box.topLeft(), rtl ? box.topLeft() : box.topRight());
        side.setColorAt(0, QColor(0, 0, 0, int(0.8 * 255)));
        side.setColorAt(0.6, QColor(0, 0, 0, int(0.25 * 255)));
        side.setColorAt(0.9, Qt::transparent);
        p.fillRect(box, side);
        QLinearGradient top(box.topLeft(), box.bottomLeft());
        top.setColorAt(0, QColor(0, 0, 0, int(0.55 * 255)));
        top.setColorAt(0.18, Qt::transparent);
        top.setColorAt(0.58, Qt::transparent);
        // On a box 600 high the top shade is gone at 108, the middle stays clear down to 348, and
        // the foot is fully opaque from 540 on.
        top.setColorAt(0.9, kStageBottom);
        top.setColorAt(1, kStageBottom);
        p.fillRect(box, top);
    }

    // Declared before m_release and so destroyed after it: the release callback never sees a dead
    // pixmap.
    QPixmap m_picture;
    QSize m_pictureBox;
    bool m_pictureRtl = false;
    std::unique_ptr<HiddenRelease> m_release; // the picture goes while hidden
};

// Fills the shared detail cache; a failure leaves the details hidden.
QCoro::Task<> prefetchDetails(QPointer<AppState> state, Title title)
{
    // The state is held weakly and the title by value, because the coroutine can outlive the loop
    // in prefetch() that started it.
    if (!state)
        co_return;
    // A failed fetch leaves the cache without an entry, so prefetch() tries again the next time
    // this slide is the current or the following one.
    try {
        co_await state->titleCache().fetchTitleDetails(title);
    } catch (...) {
    }
}
} // namespace

HomeHero::HomeHero(QList<Title> slides, QScrollBar* scroll, qreal height, std::optional<qreal> visibleHeight,
                   QWidget* parent)
    : QWidget(parent)
    , m_slides(std::move(slides))
    , m_scroll(scroll)
    , m_height(height)
    , m_visibleHeight(visibleHeight)
    , m_timer(new AnimationClock(this, HeroMeasure::kSlideMs))
    , m_token(std::make_shared<const HeroOwnerToken>())
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The zoom and the dot's fill step at their own pace; the move on still
    // comes on time.
    m_timer->setFrameIntervalMs(HeroMeasure::kZoomFrameMs);
    connect(m_timer, &AnimationClock::finished, this, [this] { moveBy(1); });
    if (m_scroll)
        connect(m_scroll, &QScrollBar::valueChanged, this, &HomeHero::scrolled);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusMoved(now); });
    build();
    // Without slides the timer rests; setSlides starts it when the first ones arrive.
    if (!m_slides.isEmpty())
        m_timer->forward(0);
    startInScope(this, [this](AppState&) { start(); });
}

// The children are deleted in the QWidget destructor, before QObject drops the connections. A
// focus change at that moment would otherwise run focusMoved on members already destroyed.
HomeHero::~HomeHero()
{
    // The focus signal may come while the children go.
    disconnect(qApp, nullptr, this, nullptr);
    if (m_scroll)
        disconnect(m_scroll, nullptr, this, nullptr);
}

qreal HomeHero::ownHeight() const
{
    if (m_slides.isEmpty() || !m_layout.compact)
        return m_height;
    return m_layout.totalHeight;
}

void HomeHero::setSlides(QList<Title> slides, qreal height, std::optional<qreal> visibleHeight)
{
    // Slides count as the same when id, poster address and English title match in the same order.
    // A change in another field is stored but does not rebuild the stage.
    QStringList before, after;
    for (const Title& t : m_slides)
        before << t.id + QLatin1Char('|') + t.posterUrl.value_or(QString()) + QLatin1Char('|') + t.titleEn;
    for (const Title& t : slides)
        after << t.id + QLatin1Char('|') + t.posterUrl.value_or(QString()) + QLatin1Char('|') + t.titleEn;
    const bool wasEmpty = m_slides.isEmpty();
    const bool sameSlides = before == after;
    m_slides = std::move(slides);
    const bool sameSize = qFuzzyCompare(height, m_height) && visibleHeight == m_visibleHeight;
    m_height = height;
    m_visibleHeight = visibleHeight;
    if (sameSlides && sameSize)
        return;
    // The key in build() holds only the number of slides, so five slides replaced by five others
    // would match it. Emptying it forces a new stage.
    m_builtFor.clear();
    build();
    // Only the step from no slides to some starts the timer here; otherwise it goes on as it was,
    // running or held.
    if (wasEmpty && !m_slides.isEmpty() && !timerBlocked())
        m_timer->forward(0);
}

PosterHeroSpec HomeHero::posterSpecFor(const Title& slide) const
{
    PosterHeroSpec spec;
    // The tag joins this hero's own token with the slide's id, so the same title shown by another
    // hero carries a different token.
    spec.heroTag = HeroTag{m_token, slide.id};
    spec.imageUrl = fullPosterUrl(slide);
    spec.cornerRadius = 14;
    spec.width = m_layout.posterWidth;
    return spec;
}

std::optional<Title> HomeHero::cachedOf(const Title& slide) const
{
    AppState* state = appStateOf(this);
    // Slides with a link are banners without title details, so they never reach the cache. Without
    // an app state the views simply start with no details.
    if (!state || slide.ctaLink)
        return std::nullopt;
    return state->titleCache().cachedTitleDetails(slide);
}

bool HomeHero::inMyList(const Title& title) const
{
    AppState* state = appStateOf(this);
    return state && !title.ctaLink && state->library().isInMyList(title);
}

HeroActions HomeHero::actionsFor(std::function<std::optional<PosterHeroSpec>()> spec)
{
    // The views keep these callbacks, so each one holds the hero weakly and does nothing once it
    // is gone.
    HeroActions actions;
    QPointer<HomeHero> self(this);
    actions.play = [self](const Title& d) {
        if (self)
            playTitleAction(self, d);
    };
    // The poster spec is asked for at the click, not when the view is built, and only after the
    // check on self. That is why a caller's spec may capture the hero itself.
    actions.more = [self, spec](const Title& d) {
        if (self)
            launchDetached(openTitlePage(self, d, spec ? spec() : std::nullopt), "Open a title from the hero");
    };
    actions.myList = [self](const Title& d) {
        if (self)
            toggleMyListWithSnack(self, d);
    };
    return actions;
}

void HomeHero::clearStage()
{
    delete m_pager;
    delete m_shades;
    delete m_detailsBox;
    delete m_posterEntry;
    delete m_dots;
    delete m_previous;
    delete m_next;
    delete m_detailsGhost;
    delete m_posterGhost;
    // The null checks in placeChildren, stateChanged and the hover handlers rely on these resets
    // while there are no slides. m_detailsEntry, m_details and m_poster are only reset, as they
    // went with the boxes that held them.
    m_pager = nullptr;
    m_shades = nullptr;
    m_detailsBox = nullptr;
    m_detailsEntry = nullptr;
    m_details = nullptr;
    m_posterEntry = nullptr;
    m_poster = nullptr;
    m_dots = nullptr;
    m_previous = m_next = nullptr;
}

void HomeHero::build()
{
    const ScreenMetrics window = ScreenMetrics::of(this);
    m_layout = heroLayoutFor(window.width, window.height, m_height);
    // A wide layout with a poster width of 220, a card height of 0 and five slides gives
    // "0|220|0|5". The bars are always there, so an emptied m_builtFor matches no key.
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(m_layout.compact)
                            .arg(m_layout.posterWidth)
                            .arg(m_layout.cardHeight)
                            .arg(m_slides.size());
    if (key != m_builtFor) {
        m_builtFor = key;
        clearStage();
        if (!m_slides.isEmpty()) {
            if (m_layout.compact)
                buildCompact();
            else
                buildWide();
        }
    } else if (m_pager) {
        m_pager->rebuildPages();
    }
    const qreal own = ownHeight();
    // Only the wide stage can be cut short: with a height of 700 and a visible height of 600 the
    // widget is 600 high, while its pages are still laid out for 700.
    const qreal shown = (!m_layout.compact && m_visibleHeight) ? std::min(*m_visibleHeight, own) : own;
    setFixedHeight(int(std::lround(shown)));
    showSlide(false);
    // showSlide returns early on the compact stage without placing anything, so the pager and dots
    // get their place here.
    placeChildren();
    applyScrollLooks();
    update();
}

QWidget* HomeHero::buildPage(qint64 page)
{
    if (m_slides.isEmpty())
        return nullptr;
    const Title& slide = m_slides.at(heroSlideOf(page, int(m_slides.size())));
    if (!m_layout.compact) {
        auto* view = new HeroSlide(slide, m_timer);
        view->setCurrent(page == m_state.pageIndex);
        // applyScrollLooks passes the parallax on only when it changes, so a page built while the
        // view is already scrolled has to be given the present value.
        view->setParallax(m_parallax);
        return view;
    }
    // The callback must exist before the card it asks, so it shares a holder that is filled right
    // after. The holder is weak: once the pager drops the card, the spec is empty.
    auto card = std::make_shared<QPointer<HeroCard>>();
    auto* view = new HeroCard(slide, cachedOf(slide), inMyList(slide), m_timer, actionsFor([card] {
        return *card ? std::optional<PosterHeroSpec>((*card)->heroSpec()) : std::nullopt;
    }));
    *card = view;
    view->setCurrent(page == m_state.pageIndex);
    return view;
}

void HomeHero::buildWide()
{
    m_pager = new HeroPager([this](qint64 page) { return buildPage(page); }, HeroMeasure::kMoveMs, this);
    connect(m_pager, &HeroPager::currentPageChanged, this, &HomeHero::pageChanged);
    m_shades = new HeroShades(this);
    m_posterEntry = new QWidget(this);
    // Presses on the poster fall through it, and through the shades, to the pager, so a drag can
    // begin there.
    m_posterEntry->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_detailsBox = new QWidget(this);
    m_detailsBox->setFocusPolicy(Qt::NoFocus);
    // The box is placed by hand, so its layout requests are watched in eventFilter to place it
    // again when its content changes size.
    m_detailsBox->installEventFilter(this);
    auto* column = new QVBoxLayout(m_detailsBox);
    column->setContentsMargins(0, 0, 0, 0);
    m_dots = new HeroDots(m_timer, false, [this](int slide) { selectSlide(slide); }, this);
    m_previous = new HeroArrow(true, [this] { moveBy(-1); }, this);
    m_next = new HeroArrow(false, [this] { moveBy(1); }, this);
    // A pointer already over the hero sends no new enter event, so new arrows take the remembered
    // hover state.
    m_previous->setHovered(m_state.hovered);
    m_next->setHovered(m_state.hovered);
    // Children added to a parent that is already visible stay hidden until shown. Their stacking
    // follows the order of creation, with the pager lowest and the arrows on top.
    for (QWidget* w : {static_cast<QWidget*>(m_pager), m_shades, m_posterEntry, m_detailsBox,
                       static_cast<QWidget*>(m_dots), static_cast<QWidget*>(m_previous),
                       static_cast<QWidget*>(m_next)})
        w->show();
    // Pager pages exist only once it has its place.
    m_pager->setGeometry(0, 0, width(), int(std::lround(m_height)));
}

void HomeHero::buildCompact()
{
    m_pager = new HeroPager([this](qint64 page) { return buildPage(page); }, HeroMeasure::kMoveMs, this);
    connect(m_pager, &HeroPager::currentPageChanged, this, &HomeHero::pageChanged);
    m_dots = new HeroDots(m_timer, true, [this](int slide) { selectSlide(slide); }, this);
    m_pager->show();
    m_dots->show();
}

void HomeHero::showSlide(bool animate)
{
    if (m_slides.isEmpty() || !m_pager)
        return;
    const int n = int(m_slides.size());
    const Title& slide = m_slides.at(currentSlide());
    for (QWidget* page : m_pager->pageWidgets()) {
        // Compares pages, not slides: with a single slide, neighbouring pages show the same title,
        // but only one of them may zoom with the timer.
        const bool current = page == m_pager->pageWidget(m_state.pageIndex);
        if (auto* s = qobject_cast<HeroSlide*>(page))
            s->setCurrent(current);
        else if (auto* c = qobject_cast<HeroCard*>(page))
            c->setCurrent(current);
    }
    m_dots->setState(n, currentSlide());
    if (m_layout.compact)
        return;

    // The details and the poster switch with the slide, keyed by its id.
    if (!m_details || m_details->titleId() != slide.id || !animate) {
        // The ghosts need the old widgets, so this has to come before the entry is deleted.
        if (animate)
            leaveOldSlide();
        delete m_detailsEntry;
        // A copy, because the callback below outlives this call and setSlides may replace the list
        // that `slide` refers to.
        const Title shownSlide = slide;
        m_details = new HeroDetails(shownSlide, cachedOf(shownSlide), inMyList(shownSlide), m_layout,
                                    ScreenMetrics::of(this).width, actionsFor([this, shownSlide] {
                                        return std::optional<PosterHeroSpec>(posterSpecFor(shownSlide));
                                    }));
        auto* detailsEntry = new FadeSlideIn(m_details, 0, Motion::riseOffset, HeroMeasure::kSwitchMs, animate);
        m_detailsEntry = detailsEntry;
        m_detailsEntry->setFocusPolicy(Qt::NoFocus);
        // The details enter over the moving slides: their picture is taken
        // once, not rendered again (frosted buttons and all) on every frame.
        detailsEntry->setHoldsPicture(true);
        m_detailsBox->layout()->addWidget(m_detailsEntry);
        m_detailsEntry->show();

        // Direct children only: deeper ones go with their parents, and listing them too would
        // delete them twice.
        qDeleteAll(m_posterEntry->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
        // Qt refuses a second layout on a widget, so the old one has to go before the new column
        // is made.
        delete m_posterEntry->layout();
        auto* posterColumn = new QVBoxLayout(m_posterEntry);
        posterColumn->setContentsMargins(0, 0, 0, 0);
        m_poster = new PosterFrame(slide, m_layout.posterWidth, posterSpecFor(slide));
        auto* entry = new FadeSlideIn(m_poster, 0, 0, HeroMeasure::kSwitchMs, animate);
        entry->setHoldsPicture(true);
        posterColumn->addWidget(entry);
        entry->show();
    }
    placeChildren();
}

void HomeHero::leaveOldSlide()
{
    // The old details and poster fade out where they stood while the new ones come in.
    delete m_detailsGhost;
    delete m_posterGhost;
    // The entry's progress is handed to the ghost, so that a slide left in the middle of its
    // entrance does not fade out from full strength.
    auto* detailsEntry = qobject_cast<FadeSlideIn*>(m_detailsEntry);
    if (m_details && detailsEntry && m_details->isVisible()) {
        m_detailsGhost = new FadeOutGhost(m_details, this, HeroMeasure::kSwitchMs, Motion::easeIn(),
                                          detailsEntry->progress());
        // The ghost is a child of the hero, outside the details box, so the box's scroll fade does
        // not reach it and has to be set separately.
        m_detailsGhost->setOuterOpacity(m_detailsOpacity);
        m_detailsGhost->stackUnder(m_detailsBox);
    }
    auto* posterEntry = m_poster ? qobject_cast<FadeSlideIn*>(m_poster->parentWidget()) : nullptr;
    if (posterEntry && m_poster->isVisible()) {
        m_posterGhost = new FadeOutGhost(m_poster, this, HeroMeasure::kSwitchMs, Motion::easeIn(),
                                         posterEntry->progress());
        m_posterGhost->stackUnder(m_posterEntry);
    }
}

void HomeHero::placeChildren()
{
    const int w = width();
    const qreal h = m_height;
    if (!m_pager)
        return;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // x of a box `boxW` wide placed `gap` from the start (or end) side.
    auto fromStart = [&](qreal gap, qreal boxW) { return rtl ? w - gap - boxW : gap; };
    // In a width of 1200, a box 400 wide with a gap of 40 from the start side sits at x 40, or at
    // 760 in right-to-left. From the end side the two swap.
    auto fromEnd = [&](qreal gap, qreal boxW) { return rtl ? gap : w - gap - boxW; };
    if (m_layout.compact) {
        const int c = int(std::lround(m_layout.cardHeight));
        m_pager->setGeometry(0, 0, w, c);
        const QSize dots = m_dots->sizeHint();
        m_dots->setGeometry((w - dots.width()) / 2, c + 16 - int(HeroDots::kVerticalRoom), dots.width(), dots.height());
        return;
    }
    const qreal g = pageGutter(ScreenMetrics::of(this));
    const qreal bottom = m_layout.bottomShare * h;
    m_pager->setGeometry(0, 0, w, int(std::lround(h)));
    m_shades->setGeometry(0, 0, w, int(std::lround(h)));

    if (m_detailsBox) {
        // On a window narrower than its two gutters the width would be negative; it stops at 1.
        const qreal boxW = std::max<qreal>(1, std::min<qreal>(m_layout.detailsWidth, w - 2 * g));
        // A layout whose height does not depend on its width answers -1, and then the size hint
        // decides.
        int boxH = m_detailsBox->heightForWidth(int(boxW));
        if (boxH < 0)
            boxH = m_detailsBox->sizeHint().height();
        // Caps the box at the room above the bottom line, so its top never leaves the stage: with
        // h 700 and bottom 70 it is at most 630 high.
        boxH = std::min(boxH, int(h - bottom));
        m_detailsBox->setGeometry(int(std::lround(fromStart(g, boxW))), int(std::lround(h - bottom - boxH)),
                                  int(std::lround(boxW)), boxH);
    }
    if (m_poster) {
        const QSize frame = m_poster->size();
        const int margin = m_poster->margin();
        // The frame's margin is taken back on both axes. With w 1200, g 40, a margin of 20 and a
        // frame 260 wide, x is 908, and the frame's inner edge ends at 1148, 12 before the gutter.
        // Its inner bottom edge meets the bottom line of the details.
        const qreal x = fromEnd(g + 12 - margin, frame.width());
        const qreal y = h - bottom - frame.height() + margin;
        m_posterEntry->setGeometry(int(std::lround(x)), int(std::lround(y)), frame.width(), frame.height());
    }
    const QSize dots = m_dots->sizeHint();
    // The dots stand 0.08 of the height below the details: with h 700 and a bottom share of 0.2,
    // the details end at 560 and the dots' line is 616.
    m_dots->setGeometry(int(std::lround(fromStart(g - HeroDots::kSideRoom, dots.width()))),
                        int(std::lround(h - (m_layout.bottomShare - 0.08) * h - dots.height() + HeroDots::kVerticalRoom)),
                        dots.width(), dots.height());
    const int a = int(HeroArrow::kSize);
    // Centred in the part that shows, not in the full stage: with 600 of 700 visible and arrows of
    // 48, the top is 276.
    const int visible = height();
    const int arrowY = (std::min(visible, int(h)) - a) / 2;
    m_previous->setGeometry(int(fromStart(HeroArrow::kEdgeGap, a)), arrowY, a, a);
    m_next->setGeometry(int(fromEnd(HeroArrow::kEdgeGap, a)), arrowY, a, a);
    m_previous->raise();
    m_next->raise();
}

bool HomeHero::moveTo(qint64 page)
{
    if (!isVisible() || !m_pager || m_slides.isEmpty())
        return false;
    return m_pager->animateTo(page);
}

void HomeHero::pageChanged(qint64 page)
{
    // Set first, as showSlide and prefetch below work from it. The pager reports the nearest page,
    // so this runs halfway through a move, while the pages still slide.
    m_state.pageIndex = page;
    // The timer starts again for the new slide, unless the page keeps it stopped.
    m_timer->stop();
    // Rewinds even when the timer is blocked, so that the new slide later resumes from its
    // beginning and not from the old slide's progress.
    m_timer->setValue(0);
    if (!timerBlocked())
        m_timer->forward(0);
    showSlide(true);
    prefetch();
}

void HomeHero::prefetch()
{
    if (!isVisible() || m_slides.isEmpty())
        return;
    AppState* state = appStateOf(this);
    if (!state)
        return;
    const int n = int(m_slides.size());
    QList<Title> wanted{m_slides.at(currentSlide())};
    // Wraps at the end: with five slides, the last one (index 4) is followed by index 0. A single
    // slide is not asked for twice.
    if (n >= 2)
        wanted << m_slides.at((currentSlide() + 1) % n);
    for (const Title& title : wanted) {
        // A banner with a link has no title to fetch; the cache serves repeats.
        if (title.ctaLink || title.id.isEmpty() || title.isDetailed || state->titleCache().cachedTitleDetails(title))
            continue;
        m_prefetched << title.id;
        launchDetached(prefetchDetails(state, title), "Fetch a hero slide's details");
    }
}

bool HomeHero::timerBlocked() const
{
    if (m_state.focusPause)
        return true;
    return m_scroll && m_scroll->value() > HeroMeasure::kStopShare * m_height;
}

void HomeHero::resumeTimer()
{
    // The running check matters because scrolled() comes here on every step of the scroll bar
    // above the limit.
    if (m_slides.isEmpty() || m_timer->isRunning() || timerBlocked())
        return;
    m_timer->forward(); // from where it stopped
}

void HomeHero::scrolled()
{
    if (!m_scroll)
        return;
    const qreal o = m_scroll->value();
    if (o > HeroMeasure::kStopShare * m_height) {
        if (m_timer->isRunning())
            m_timer->stop();
    } else {
        resumeTimer();
    }
    applyScrollLooks();
}

void HomeHero::applyScrollLooks()
{
    const qreal o = m_scroll ? m_scroll->value() : 0;
    // The clamp keeps a scroll value below 0 or beyond the hero from moving the pictures further.
    // The compact stage neither shifts nor fades.
    const qreal parallax = m_layout.compact ? 0 : HeroMeasure::kParallax * std::clamp<qreal>(o, 0, m_height);
    const qreal opacity =
        m_layout.compact ? 1 : std::clamp<qreal>(1 - o / (HeroMeasure::kFadeShare * m_height), 0, 1);
    // qFuzzyCompare is relative and does not work against 0, which both values reach; adding 1 to
    // each side avoids that.
    if (!qFuzzyCompare(parallax + 1, m_parallax + 1)) {
        m_parallax = parallax;
        if (m_pager)
            for (QWidget* page : m_pager->pageWidgets())
                if (auto* s = qobject_cast<HeroSlide*>(page))
                    s->setParallax(parallax);
    }
    if (m_detailsGhost)
        m_detailsGhost->setOuterOpacity(opacity);
    if (!qFuzzyCompare(opacity + 1, m_detailsOpacity + 1) && m_detailsBox) {
        m_detailsOpacity = opacity;
        // At full opacity the decoration is released if nothing else uses it, so a hero at rest is
        // not painted through an effect.
        if (opacity >= 1) {
            decorationOf(m_detailsBox)->setOpacity(1);
            dropDecorationIfIdle(m_detailsBox);
        } else {
            decorationOf(m_detailsBox)->setOpacity(opacity);
        }
    }
    m_detailsOpacity = opacity;
}

void HomeHero::focusMoved(QWidget* now)
{
    // `now` is null when the application loses focus, which counts as outside and lets the timer
    // go on. Moving between two controls inside the details changes nothing.
    const bool inside = m_detailsBox && now && m_detailsBox->isAncestorOf(now);
    if (inside == m_state.focusPause)
        return;
    m_state.focusPause = inside;
    if (inside)
        m_timer->stop();
    else
        resumeTimer();
}

void HomeHero::stateChanged()
{
    // Newly cached details and my-list changes reach the shown views in place.
    if (m_details && !m_slides.isEmpty()) {
        const Title& slide = m_slides.at(currentSlide());
        if (m_details->titleId() == slide.id)
            m_details->setDetails(cachedOf(slide), inMyList(slide));
    }
    if (m_pager && m_layout.compact) {
        // Between two pages both cards are in view: a position of 2.3 covers pages 2 and 3, a
        // resting 2 only page 2.
        for (qint64 p = qint64(std::floor(m_pager->position())); p <= qint64(std::ceil(m_pager->position())); ++p)
            if (auto* card = qobject_cast<HeroCard*>(m_pager->pageWidget(p))) {
                const Title& slide = m_slides.at(heroSlideOf(p, int(m_slides.size())));
                card->setDetails(cachedOf(slide), inMyList(slide));
            }
    }
    // New details can change the height of the box, which is aligned by its bottom edge.
    placeChildren();
}

void HomeHero::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const ScreenMetrics window = ScreenMetrics::of(this);
    const HeroLayout next = heroLayoutFor(window.width, window.height, m_height);
    if (next.compact != m_layout.compact || next.posterWidth != m_layout.posterWidth
        || next.cardHeight != m_layout.cardHeight || next.detailsWidth != m_layout.detailsWidth
        || next.nameSize != m_layout.nameSize) {
        // Details width and name size are not part of the key, so a change in them alone would
        // keep the old views. build() stores the new layout before it sets the height, so a resize
        // caused by that only places the children.
        m_builtFor.clear();
        build();
        return;
    }
    placeChildren();
}

void HomeHero::start()
{
    QPointer<HomeHero> self(this);
    watchAppState(this, StateArea::titleDetails | StateArea::library, [self] {
        if (self)
            self->stateChanged();
    });
    // Catches up with whatever was cached before the watch began; the views built in the
    // constructor may have found no app state yet.
    stateChanged();
}

void HomeHero::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    placeChildren();
    if (!m_firstFrameDone) {
        // After the first frame: the current and the next slide's details.
        m_firstFrameDone = true;
        QPointer<HomeHero> self(this);
        // Happens once, on the first show; after that pageChanged does the fetching.
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->prefetch();
        });
    }
}

void HomeHero::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (m_layout.compact || m_state.hovered)
        return;
    m_state.hovered = true;
    // Both arrows are made and cleared together, so one check covers the two.
    if (m_previous) {
        m_previous->setHovered(true);
        m_next->setHovered(true);
    }
}

void HomeHero::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (!m_state.hovered)
        return;
    m_state.hovered = false;
    if (m_previous) {
        m_previous->setHovered(false);
        m_next->setHovered(false);
    }
}

void HomeHero::paintEvent(QPaintEvent*)
{
    // The wide stage needs no ground of its own, since its pager fills it; here the gradient shows
    // around the cards and behind the dots.
    if (!m_layout.compact || m_slides.isEmpty())
        return;
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    QColor top = kCompactRed;
    top.setAlphaF(0.42);
    QColor mid = kCompactRed;
    mid.setAlphaF(0.08);
    g.setColorAt(0, top);
    g.setColorAt(0.5, mid);
    g.setColorAt(1, kStageBottom);
    p.fillRect(rect(), g);
}

bool HomeHero::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_detailsBox && event->type() == QEvent::LayoutRequest)
        placeChildren();
    // The event is passed on, so the box still handles its own layout request.
    return QWidget::eventFilter(watched, event);
}

HeroCard* HomeHero::currentCard() const
{
    // Null on the wide stage, whose pages are slides and not cards, and while the page is not
    // built.
    return m_pager ? qobject_cast<HeroCard*>(m_pager->pageWidget(m_state.pageIndex)) : nullptr;
}

HeroSlide* HomeHero::currentSlideView() const
{
    return m_pager ? qobject_cast<HeroSlide*>(m_pager->pageWidget(m_state.pageIndex)) : nullptr;
}
