#include "core/intro/intro_screen.h"
#include "core/base/launch.h"
#include "core/state/local_store.h"
#include "kit/layers/navigator.h"
#include "kit/motion/animation.h"

#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <exception>

namespace {
bool g_reduceMotion = false;
}

IntroScreen::IntroScreen(LocalStore* store, QWidget* parent)
    : QWidget(parent), m_store(store), m_controller(new AnimationClock(this, kIntroDurationMs))
{
    setAccessibleName(QString::fromLatin1(kIntroAccessibleName));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    connect(m_controller, &AnimationClock::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_controller, &AnimationClock::finished, this, &IntroScreen::leaveIntro);
}

IntroScreen::~IntroScreen() = default;

void IntroScreen::setReduceMotion(bool reduce) { g_reduceMotion = reduce; }
bool IntroScreen::reduceMotion() { return g_reduceMotion; }

void IntroScreen::setDurationMs(int ms) { m_controller->setDuration(ms); }
int IntroScreen::durationMs() const { return m_controller->duration(); }

qreal IntroScreen::timelineValue() const { return kIntroTimelineEnd * m_controller->value(); }

const QList<IntroParticle>& IntroScreen::particles()
{
    if (!m_particlesBuilt) {
        m_particles = buildIntroParticles();
        m_particlesBuilt = true;
    }
    return m_particles;
}

QCoro::Task<> IntroScreen::startIntro(bool reduceMotion)
{
    QPointer<IntroScreen> self(this);
    LocalStore* store = m_store;
    bool seen = false;
    if (store) {
        try {
            seen = (co_await store->readBool(PrefKey::introSeen)).value_or(false);
            // Marked at once, so an interrupted first start is not replayed in full.
            if (!seen)
                co_await store->writeBool(PrefKey::introSeen, true);
        } catch (const std::exception&) {
            // A store that cannot be read counts as a first start.
            seen = false;
        }
    }
    if (!self)
        co_return;
    const bool endOnly = seen || reduceMotion;
    // The pictures of the part that plays, with their smaller copies, before
    // its first frame (the mark's halo shows only in the first start's part).
    m_images = IntroImages::load();
    m_cache.prepare(m_images, !endOnly);
    m_imagesReady = true;
    if (endOnly)
        m_controller->setValue(kIntroLaterStartValue);
    m_started = true;
    m_controller->forward();
    update();
}

void IntroScreen::leaveIntro()
{
    Q_EMIT finished();
    Navigator* navigator = Navigator::of(this);
    Route* route = navigator ? navigator->routeOf(this) : nullptr;
    // Something pushed above the intro keeps its place.
    if (!route || !route->isCurrent())
        return;
    // The new route comes in at once; the returned task only completes when
    // "/home" is closed, so nobody waits for it.
    launchDetached(
        [](QPointer<Navigator> nav) -> QCoro::Task<> {
            if (nav)
                co_await nav->replaceNamed(kNextRoute);
        }(navigator),
        "Opening the home screen");
}

void IntroScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Before the start the stage is bare (the timeline at 0 shows no picture):
    // the pictures are not even decoded yet.
    static const IntroImages notYet;
    paintIntroStage(painter, size(), timelineValue(), particles(), m_imagesReady ? m_images : notYet,
                    m_cache);
    if (!m_precached) {
        m_precached = true;
        // Right after the first frame has gone out.
        QTimer::singleShot(0, this, [this] { launchDetached(startIntro(reduceMotion()), "Starting the intro"); });
    }
}
