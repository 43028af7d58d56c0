#pragma once
// The screen of the "/" route: the branded intro animation on a dark stage.
// It reads and writes "intro_seen" itself: the first start plays the whole
// four seconds, every later start (and a start under reduced motion) only the
// end; then it replaces its route with "/home" when it is still on top.
// Its first frame is the bare stage: the brand pictures are decoded in the
// idle time after it, and the timeline starts once they are ready.
#include "core/intro/intro_particles.h"
#include "core/intro/intro_stage.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

class AnimationClock;
class LocalStore;

class IntroScreen : public QWidget
{
    Q_OBJECT
public:
    // `store` holds "intro_seen" and must outlive the screen; none counts as
    // a store that cannot be opened (the whole animation plays, nothing is written).
    explicit IntroScreen(LocalStore* store, QWidget* parent = nullptr);
    ~IntroScreen() override;

    // The operating system's "reduce motion" request. Qt has no portable way
    // to ask for it, so it is an application setting, off unless set.
    static void setReduceMotion(bool reduce);
    static bool reduceMotion();

    // The animation's length (4000 ms); tests shorten it before the screen is shown.
    void setDurationMs(int ms);
    int durationMs() const;

    // The timeline value t (0 to 3.5) and the controller behind it.
    qreal timelineValue() const;
    AnimationClock* controller() const { return m_controller; }
    // The first frame has been painted, and the start (which makes the
    // brand images ready before the timeline runs) is under way or done.
    bool isPrecached() const { return m_precached; }
    // Whether the animation has begun (after the preferences were read).
    bool hasStarted() const { return m_started; }

    // The route the screen hands over to.
    static inline const QString kNextRoute = QStringLiteral("/home");

Q_SIGNALS:
    // The animation ran to its end (whether or not the screen then navigated).
    void finished();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<> startIntro(bool reduceMotion);
    void leaveIntro();
    const QList<IntroParticle>& particles();

    LocalStore* m_store = nullptr;
    AnimationClock* m_controller = nullptr;
    QList<IntroParticle> m_particles;
    bool m_particlesBuilt = false;
    bool m_precached = false;
    bool m_imagesReady = false;
    IntroImages m_images;
    bool m_started = false;
    IntroStageCache m_cache;
};
