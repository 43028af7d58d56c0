// The page transition: a page pushed with the fade-and-scale route, shown at
// a fraction of its push (--progress P, 0..1) or of its pop (--pop).
#include "kit/layers/navigator.h"
#include "gallery/gallery.h"
#include "kit/motion/animation.h"
#include "kit/style/app_theme.h"
#include "kit/layers/fade_scale_route.h"
#include "kit/controls/page_headline.h"
#include "kit/controls/primary_button.h"
#include "kit/controls/status_chip.h"
#include "kit/text/text_view.h"

#include <QApplication>
#include <QVBoxLayout>

namespace {
// Both pages of the transition come from here and differ in their texts and in the colour of the
// band at the foot, which tells them apart while they overlap.
QWidget* samplePage(const QString& title, const QString& subtitle, const QColor& accent)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(52, 92, 52, 40);
    column->setSpacing(16);
    // The headline is sized for a fixed 1280 by 720 screen, so it stays the same whatever window
    // size the scene is given.
    column->addWidget(new PageHeadline(title, headlineStyle(ScreenMetrics{1280, 720}), subtitle));
    column->addWidget(new StatusChip(QStringLiteral("نمونه"), Tone::info), 0, Qt::AlignLeft);
    auto* body = new TextView(QStringLiteral("این صفحه برای دیدن گذار صفحه‌ها ساخته شده است؛ صفحهٔ تازه با محو شدن و کوچک شدن از ۱٫۰۴ به ۱ وارد می‌شود."),
                              TypeScale::bodyMedium().withColor(Palette::textSecondary));
    column->addWidget(body);
    auto* button = new PrimaryButton(QStringLiteral("ادامه"));
    button->setOnTap([] {});
    column->addWidget(button, 0, Qt::AlignLeft);
    column->addStretch(1);
    auto* band = new QWidget;
    band->setFixedHeight(120);
    // A plain widget does not paint its palette's window colour unless this is on; without it the
    // accent would not show.
    band->setAutoFillBackground(true);
    QPalette p = band->palette();
    p.setColor(QPalette::Window, accent);
    band->setPalette(p);
    column->addWidget(band);
    return page;
}
} // namespace

QV_GALLERY_SCENE("route", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    applyAppTheme(*qApp);
    // From here on animations move only by the advances below, not by the clock. It has to come
    // before the pushes, so that the chosen fraction is exact and repeatable.
    AnimationDriver::instance().setManualForTest(true);
    const qreal progress = std::clamp(args.realValue(QStringLiteral("progress"), 0.5), 0.0, 1.0);
    const bool pop = args.flag(QStringLiteral("pop"));
    auto view = std::make_unique<QWidget>();
    auto* nav = new Navigator(view.get());
    nav->setGeometry(QRect(QPoint(), args.size));
    nav->pushRoute(std::make_unique<Route>([] {
        return samplePage(QStringLiteral("خانه"), QStringLiteral("صفحهٔ زیرین ثابت می‌ماند"), Palette::teal);
    }), false);
    view->resize(args.size);
    view->show();
    co_await Gallery::settle(20);
    // Unlike the first push, this one leaves out the false and so is animated.
    nav->pushRoute(std::make_unique<FadeScaleRoute>([] {
        return samplePage(QStringLiteral("حساب کاربری"), QStringLiteral("صفحهٔ تازه"), Palette::violet);
    }));
    if (pop) {
        // The push is carried 10 ms past its end first, so the pop starts from a page fully in
        // place. The fraction then applies to the pop alone: 0.25 of a 200 ms pop would be 50 ms.
        AnimationDriver::instance().advanceForTest(Motion::routePushMs + 10);
        nav->pop();
        AnimationDriver::instance().advanceForTest(int(std::lround(Motion::routePopMs * progress)));
    } else {
        AnimationDriver::instance().advanceForTest(int(std::lround(Motion::routePushMs * progress)));
    }
    co_return view;
});
