// Scenes of the loaders and placeholders: skeleton bars, spinners, the empty
// view, a record loader and a paged list of the service's items.
#include "gallery/gallery.h"
#include "kit/animation.h"
#include "kit/progress_indicator.h"
#include "kit/pulsing_dot.h"
#include "kit/skeleton.h"
#include "kit/skeleton_list.h"
#include "kit/spinner.h"
#include "kit/tokens.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
std::unique_ptr<QWidget> pageBackground()
{
    auto view = std::make_unique<QWidget>();
    view->setAutoFillBackground(true);
    QPalette p = view->palette();
    p.setColor(QPalette::Window, Palette::background);
    view->setPalette(p);
    return view;
}

// Pins every shimmer and spinner under `root` at clock value t, so a
// picture shows one chosen moment.
void pinClocks(QWidget* root, qreal t)
{
    for (AnimationClock* clock : root->findChildren<AnimationClock*>())
        clock->setValue(t);
}
} // namespace

// skeleton [--shimmer T]: the placeholder list of the loaders, bars of every
// radius the screens use, spinners and live dots.
QV_GALLERY_SCENE("skeleton", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    auto view = pageBackground();
    auto* column = new QVBoxLayout(view.get());
    column->setContentsMargins(16, 16, 16, 16);
    column->addWidget(new SkeletonList(3, 74));
    auto* radii = new QHBoxLayout;
    for (qreal r : {0.0, 6.0, 10.0, 18.0, 999.0}) {
        auto* bar = new Skeleton(Skeleton::defaultTint(), r);
        bar->setFixedHeight(48);
        radii->addWidget(bar);
    }
    column->addLayout(radii);
    column->addSpacing(16);
    auto* busy = new QHBoxLayout;
    busy->addWidget(new Spinner(40));
    busy->addWidget(new Spinner(56));
    busy->addWidget(new CircularProgress(22, 2.4, Palette::brandRed));
    busy->addSpacing(24);
    busy->addWidget(new PulsingDot(Palette::info, 6));
    busy->addSpacing(24);
    busy->addWidget(new PulsingDot(Palette::success, 10));
    busy->addStretch();
    column->addLayout(busy);
    column->addSpacing(16);
    auto* bar = new LinearProgress(2, Palette::brandRed);
    column->addWidget(bar);
    column->addStretch();
    if (args.named.contains(QStringLiteral("shimmer")))
        pinClocks(view.get(), args.realValue(QStringLiteral("shimmer"), 0.3));
    co_return view;
});
