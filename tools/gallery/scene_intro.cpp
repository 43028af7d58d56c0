// The intro's stage at one moment: qv-gallery intro --at-ms T --size WxH
// (T in milliseconds of the 4-second animation).
#include "gallery/gallery.h"
#include "core/intro/intro_particles.h"
#include "core/intro/intro_stage.h"

#include <QPainter>

namespace {
// Paints the stage at a fixed moment.
class IntroStillView : public QWidget
{
public:
    explicit IntroStillView(qreal t) : m_t(t), m_particles(buildIntroParticles()) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintIntroStage(p, size(), m_t, m_particles, IntroImages::brand(), m_cache);
    }

private:
    qreal m_t;
    QList<IntroParticle> m_particles;
    IntroStageCache m_cache;
};
} // namespace

QV_GALLERY_SCENE("intro", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    const qreal ms = args.realValue(QStringLiteral("at-ms"), 0);
    const qreal t = std::clamp<qreal>(ms / kIntroDurationMs, 0, 1) * kIntroTimelineEnd;
    co_return std::make_unique<IntroStillView>(t);
});
