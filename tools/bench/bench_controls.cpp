// Animates a screen of the kit's controls for one second offscreen and
// reports the time of every frame: the animation tick plus a full repaint of
// the window (an upper bound: a real frame repaints only what changed).
#include "kit/motion/animation.h"
#include "kit/style/app_theme.h"
#include "kit/layers/busy_overlay.h"
#include "kit/controls/choice_chip_row.h"
#include "kit/motion/fade_slide_in.h"
#include "kit/style/focus_highlight.h"
#include "kit/tokens/fonts.h"
#include "kit/controls/hover_card.h"
#include "kit/controls/icon_action_button.h"
#include "kit/paint/icon_badge.h"
#include "kit/text/persian.h"
#include "kit/controls/pill_button.h"
#include "kit/controls/primary_button.h"
#include "kit/controls/status_chip.h"
#include "kit/controls/surface_panel.h"
#include "kit/controls/text_link_button.h"
#include "kit/text/text_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {
// CPU time of the calling thread, in milliseconds. Time spent waiting or pushed aside by other
// programs does not count. Only the difference of two readings on the same thread means anything.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Sends the enter or leave event straight to the widget, as no real pointer moves here. sendEvent
// returns after the widget has handled it, so the event can live on the stack.
void hover(QWidget* w, bool in)
{
    if (in) {
        QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(w, &e);
    } else {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(w, &e);
    }
}
} // namespace

int main(int argc, char** argv)
{
    // Has to run before QApplication is constructed, which picks the platform plugin. A value
    // already set by the caller wins, so the bench can also run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    registerAppFonts();
    applyAppTheme(app);
    // From here the bench moves the animation time itself through advanceForTest, so each measured
    // frame advances by the same step however long it took to compute.
    AnimationDriver::instance().setManualForTest(true);

    QWidget window;
    window.resize(1280, 860);
    window.setAutoFillBackground(true);
    auto* grid = new QGridLayout(&window);
    grid->setContentsMargins(28, 24, 28, 24);
    grid->setSpacing(18);
    // Five entries per column, always in the order primary button, pill, action, link, card: 30 in
    // all. The pointers are only borrowed; the window owns the widgets once the grid has taken
    // them.
    std::vector<Pressable*> pressables;
    const auto noop = [] {};
    for (int i = 0; i < 6; ++i) {
        auto* b = new PrimaryButton(QStringLiteral("پخش فیلم"));
        b->setIcon(Icon("play_arrow"));
        b->setOnTap(noop);
        grid->addWidget(b, 0, i);
        pressables.push_back(b);
        auto* pill = new PillButton(Icon("bookmark"), QStringLiteral("فهرست من"));
        pill->setOnTap(noop);
        pill->setSelected(i % 2 == 0);
        pill->setBadgeText(formatPersianDigits(i + 1));
        grid->addWidget(pill, 1, i);
        pressables.push_back(pill);
        auto* action = new IconActionButton(Icon("share"), QStringLiteral("اشتراک"), noop);
        grid->addWidget(action, 2, i);
        pressables.push_back(action);
        auto* link = new TextLinkButton(QStringLiteral("ورود"), noop);
        grid->addWidget(link, 3, i);
        pressables.push_back(link);
        grid->addWidget(new StatusChip(QStringLiteral("فعال"), Tone(i)), 4, i);
        grid->addWidget(new IconBadge(Icon("star"), colorForText(QString::number(i)), 40), 5, i);
        auto* text = new QWidget;
        auto* tv = new QVBoxLayout(text);
        tv->addWidget(new TextView(QStringLiteral("کارت شمارهٔ %1").arg(formatPersianDigits(i + 1)), textStyle(15, 700)));
        tv->addWidget(new TextView(QStringLiteral("توضیح کوتاه"), textStyle(12.5, 400, Palette::textMuted)));
        auto* card = new HoverCard(text, noop, QMargins(14, 14, 14, 14), 14);
        grid->addWidget(card, 6, i);
        pressables.push_back(card);
    }
    std::vector<TabOption<int>> options;
    for (int i = 0; i < 5; ++i)
        options.push_back({i, QStringLiteral("گزینهٔ %1").arg(formatPersianDigits(i + 1)), Icon(), i});
    auto* chips = new ChoiceChipRow<int>(options, 0, [](const int&) {});
    grid->addWidget(chips, 7, 0, 1, 6);
    // A list entering one row after another.
    auto* list = new QWidget;
    // The list goes into the grid empty and gets its rows after the screen has settled, so that
    // their entrance falls into the measured second.
    auto* rows = new QVBoxLayout(list);
    grid->addWidget(list, 8, 0, 1, 6);
    window.show();
    QApplication::processEvents();
    // Moves the animations 600 ms on before anything is timed, and the events that follow are
    // handled here too, so the start of the screen does not mix with the measured frames.
    AnimationDriver::instance().advanceForTest(600);
    QApplication::processEvents();

    for (int i = 0; i < 12; ++i) {
        auto* row = new SurfacePanel(new TextView(QStringLiteral("ردیف %1").arg(formatPersianDigits(i + 1)), textStyle(13, 600)),
                                     QMargins(10, 4, 10, 4), 12);
        rows->addWidget(staggeredFadeIn(i, row));
    }
    // The overlay stays up during all measured frames and is dismissed after the loop, so its own
    // animation and painting are part of every figure.
    BusyOverlay* busy = BusyOverlay::showOver(&window);
    // Building and first layout of the new rows belong to the frame that adds
    // them, not to the animation measured below (no time passes here).
    QApplication::processEvents();

    std::vector<double> wall;
    std::vector<double> cpu;
    std::vector<double> fullCpu;
    // 62 frames of 16 ms make 992 ms. The input changes below happen before the clocks start, so a
    // frame counts the animation and painting they lead to, not the sending of the events.
    for (int frame = 0; frame < 62; ++frame) {
        const int ms = frame * 16;
        if (frame == 0)
            for (Pressable* p : pressables)
                hover(p, true);
        if (frame == 10)
            chips->setSelectedIndex(3);
        // Every third of the 30 entries, ten in all. As each column adds five, a step of three
        // reaches each of the five kinds twice.
        if (frame == 18)
            for (size_t i = 0; i < pressables.size(); i += 3)
                pressables[i]->forceStatesForPreview(true, true, false);
        // Leaves 26 frames, 416 ms, for the controls to go back from the hovered look.
        if (frame == 36)
            for (Pressable* p : pressables)
                hover(p, false);
        Q_UNUSED(ms);
        QElapsedTimer t;
        t.start();
        const double c0 = threadCpuMs();
        AnimationDriver::instance().advanceForTest(16, 16);
        QApplication::sendPostedEvents(); // paints and flushes what changed
        // Read before the wall clock and before the full repaint below, so that repaint is in
        // neither of the two per-frame figures.
        cpu.push_back(threadCpuMs() - c0);
        wall.push_back(double(t.nsecsElapsed()) / 1e6);
        // Frames 0, 4 and so on up to 60 give 16 samples. repaint() paints before it returns, so
        // the two readings enclose the whole work.
        if (frame % 4 == 0) {
            const double c1 = threadCpuMs();
            window.repaint(); // everything, for the upper bound
            fullCpu.push_back(threadCpuMs() - c1);
        }
    }
    busy->dismiss();
    // Printed in frame order, so a slow frame can be matched to the change made at frame 0, 10, 18
    // or 36.
    if (qEnvironmentVariableIsSet("QV_BENCH_FRAMES")) {
        for (size_t i = 0; i < cpu.size(); ++i)
            std::printf("frame %zu: %.2f ms\n", i, cpu[i]);
    }

    // Sorts its own copy and needs at least one value, because it uses size() - 1 and back().
    // Returns the number of values above 16.7 ms.
    const auto report = [](const char* what, std::vector<double> v) {
        std::sort(v.begin(), v.end());
        double sum = 0;
        for (double x : v)
            sum += x;
        const int over = int(std::count_if(v.begin(), v.end(), [](double x) { return x > 16.7; }));
        // The p95 index is rounded down: 61 * 0.95 = 57.95 takes index 57 of the 62 frames, and 15
        // * 0.95 = 14.25 takes index 14 of the 16 repaints, the second largest.
        std::printf("%s: mean %.2f ms, p95 %.2f ms, max %.2f ms, frames over 16.7 ms: %d of %zu\n", what,
                    sum / double(v.size()), v[size_t(double(v.size() - 1) * 0.95)], v.back(), over, v.size());
        return over;
    };
    std::printf("controls screen 1280x860, one second at 16 ms per frame (tick + repaint of what changed)\n");
    report("wall clock", wall);
    // Only this count decides the target; wall time can also grow when the machine is busy
    // elsewhere. The exit code is 0 either way.
    const int over = report("thread CPU time", cpu);
    report("full repaint of the whole window (upper bound, thread CPU time)", fullCpu);
    std::printf("target (no frame over 16.7 ms, thread CPU time): %s\n", over == 0 ? "met" : "NOT met");
    return 0;
}
