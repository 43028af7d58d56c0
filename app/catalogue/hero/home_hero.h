#pragma once
// The carousel at the top of the home, series and films tabs: the chosen
// slides one at a time on an endless pager, moving on every 9 s. Wide windows
// show a full-width stage with the slide's details, its poster, the dots and
// the arrows; narrow ones a pager of cards over the dots. The details of the
// current and the next slide are fetched ahead; scrolling the page away stops
// the timer, and so does the keyboard focus inside the details.
#include "catalogue/hero/hero_details.h"
#include "catalogue/hero/hero_layout.h"
#include "core/models/title.h"
#include "kit/media/poster_hero.h"
#include "kit/motion/fade_out_ghost.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class AnimationClock;
class HeroArrow;
class HeroCard;
class HeroDots;
class HeroPager;
class HeroSlide;
class PosterFrame;
class QScrollBar;

struct HomeHeroState
{
    qint64 pageIndex = 0;   // unbounded; the current slide is pageIndex mod the slide count
    bool hovered = false;   // the pointer is over the hero (wide)
    bool focusPause = false; // the keyboard focus is inside the details
};

class HomeHero : public QWidget
{
    Q_OBJECT
public:
    // `scroll`: the page's vertical position; `height`: h; `visibleHeight`:
    // the box the page gives on wide windows (the rest of h is clipped).
    HomeHero(QList<Title> slides, QScrollBar* scroll, qreal height, std::optional<qreal> visibleHeight = std::nullopt,
             QWidget* parent = nullptr);
    ~HomeHero() override;

    // A changed feed: the page index stays, the current slide follows it.
    void setSlides(QList<Title> slides, qreal height, std::optional<qreal> visibleHeight);

    const HomeHeroState& state() const { return m_state; }
    const QList<Title>& slides() const { return m_slides; }
    int currentSlide() const { return heroSlideOf(m_state.pageIndex, int(m_slides.size())); }
    const HeroLayout& layoutMeasures() const { return m_layout; }
    bool isCompact() const { return m_layout.compact; }
    qreal heroHeight() const { return m_height; }
    // The hero's own height: h, or 46 + c for the cards (h without slides).
    qreal ownHeight() const;

    AnimationClock* slideTimer() const { return m_timer; }
    HeroPager* pager() const { return m_pager; }
    HeroDots* dots() const { return m_dots; }
    HeroDetails* details() const { return m_details; }
    PosterFrame* posterFrame() const { return m_poster; }
    HeroArrow* arrow(bool previous) const { return previous ? m_previous : m_next; }
    HeroCard* currentCard() const;
    HeroSlide* currentSlideView() const;
    QWidget* detailsBox() const { return m_detailsBox; }
    qreal detailsOpacity() const { return m_detailsOpacity; }
    // The pictures of the previous slide's details and poster while they fade out (none otherwise).
    FadeOutGhost* leavingDetails() const { return m_detailsGhost; }
    FadeOutGhost* leavingPoster() const { return m_posterGhost; }
    qreal parallax() const { return m_parallax; }
    // The titles whose details the hero asked for, in order.
    const QStringList& prefetched() const { return m_prefetched; }

    // Moves the pager to `page` (an arrow, a dot, the timer); false when
    // the hero is not shown.
    bool moveTo(qint64 page);
    bool moveBy(int step) { return moveTo(m_state.pageIndex + step); }
    bool selectSlide(int slide) { return moveTo(heroDotTarget(m_state.pageIndex, int(m_slides.size()), slide)); }

    // The poster spec of the wide stage for a slide.
    PosterHeroSpec posterSpecFor(const Title& slide) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Subscribes and starts the loads, once, when first shown inside the window's scope.
    void start();
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void clearStage();
    void buildWide();
    void buildCompact();
    QWidget* buildPage(qint64 page);
    void pageChanged(qint64 page);
    void showSlide(bool animate);
    void leaveOldSlide();
    void placeChildren();
    void prefetch();
    void scrolled();
    void focusMoved(QWidget* now);
    void stateChanged();
    void resumeTimer();
    bool timerBlocked() const;
    HeroActions actionsFor(std::function<std::optional<PosterHeroSpec>()> spec);
    std::optional<Title> cachedOf(const Title& slide) const;
    bool inMyList(const Title& title) const;
    void applyScrollLooks();

    QList<Title> m_slides;
    QPointer<QScrollBar> m_scroll;
    qreal m_height;
    std::optional<qreal> m_visibleHeight;
    HeroLayout m_layout;
    HomeHeroState m_state;
    AnimationClock* m_timer;
    std::shared_ptr<const HeroOwnerToken> m_token;

    HeroPager* m_pager = nullptr;
    QWidget* m_shades = nullptr;
    QWidget* m_detailsBox = nullptr;
    QWidget* m_detailsEntry = nullptr;
    HeroDetails* m_details = nullptr;
    QWidget* m_posterEntry = nullptr;
    PosterFrame* m_poster = nullptr;
    QPointer<FadeOutGhost> m_detailsGhost;
    QPointer<FadeOutGhost> m_posterGhost;
    HeroDots* m_dots = nullptr;
    HeroArrow* m_previous = nullptr;
    HeroArrow* m_next = nullptr;

    qreal m_detailsOpacity = 1;
    qreal m_parallax = 0;
    bool m_firstFrameDone = false;
    QStringList m_prefetched;
    QString m_builtFor;
};
