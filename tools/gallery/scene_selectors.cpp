// The segmented selector, the choice chips and the search field; the
// selector T ms after its selection moved from 0 to N.
#include "gallery/gallery.h"
#include "kit/motion/animation.h"
#include "kit/style/app_theme.h"
#include "kit/controls/choice_chip_row.h"

#include "kit/style/focus_highlight.h"
#include "kit/paint/paint_helpers.h"
#include "kit/controls/search_field.h"
#include "kit/controls/segmented_tabs.h"
#include "kit/text/text_view.h"
#include "kit/paint/shadow_underlay.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// A navigation-style highlight: the brand gradient pill with its red glow.
class GradientPill : public QWidget
{
protected:
    // The shadow is given an explicit rectangle, so it is set again at each resize; otherwise it
    // would keep the outline of the previous size while the pill below is painted at the new one.
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        shadowOf(this)->setShadows(QRectF(rect()), Radius::pill,
                                       {BoxShadow{withAlpha(Palette::brandRed, 0.35), QPointF(0, 4), 16}});
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The gradient is built from the widget's own layout direction at each paint, so a change
        // of direction shows at the next repaint.
        fillRounded(p, QRectF(rect()), Radius::pill, brandGradient(layoutDirection()));
    }
};

// Used both when a tab is built and when its selection changes, so a restyled tab matches one
// built in that state.
TextStyle tabStyle(bool selected)
{
    return textStyle(14, selected ? 700 : 500, selected ? Palette::white : Palette::textSecondary);
}

// Captions are English text with numbers, so their direction is fixed to left-to-right whatever
// direction the rest of the scene has.
QWidget* caption(const QString& text)
{
    auto* t = new TextView(text, textStyle(11, 500, Palette::textMuted));
    t->setDirection(Qt::LeftToRight);
    t->setAlign(TextAlign::right);
    return t;
}
} // namespace

QV_GALLERY_SCENE("segmented", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    applyAppTheme(*qApp);
    // Manual mode comes before any widget is built: animations then move by the advanceForTest
    // calls below, not by the real time spent in settle, so the frame at a given time can be
    // repeated.
    AnimationDriver::instance().setManualForTest(true);
    // Both selectors hold five entries, so 0 to 4 names an entry in each.
    const int index = args.intValue(QStringLiteral("index"), 2);
    const int atMs = args.intValue(QStringLiteral("at-ms"), 1000);
    auto view = std::make_unique<QWidget>();
    view->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(view.get());
    column->setContentsMargins(40, 32, 40, 32);
    column->setSpacing(14);

    const QStringList labels = {QStringLiteral("خانه"), QStringLiteral("سریال‌ها"), QStringLiteral("فیلم‌ها"),
                                QStringLiteral("تازه و داغ"), QStringLiteral("فهرست من")};
    auto* tabs = new SegmentedTabs(
        int(labels.size()), 0,
        [labels](int i, bool selected) -> QWidget* {
            auto* t = new TextView(labels[i], tabStyle(selected));
            t->setMaxLines(1);
            t->setContentsMargins(0, 0, 0, 0);
            // The size is fixed once, from the text's hint with zero margins, and the restyling
            // callback leaves it alone. A hint of 60 by 18 gives a tab of 96 by 38: 18 px on
            // either side of the centred text, 10 above and below.
            t->setFixedSize(t->sizeHint() + QSize(36, 20));
            t->setAlign(TextAlign::center);
            t->setVerticalAlignment(Qt::AlignVCenter);
            return t;
        },
        [](QWidget* w, int, bool selected) { static_cast<TextView*>(w)->setStyle(tabStyle(selected)); },
        [] { return new GradientPill; }, 0);
    column->addWidget(caption(QStringLiteral("SegmentedTabs (navigation look), from 0 to index %1 at %2 ms").arg(index).arg(atMs)));
    column->addWidget(tabs, 0, Qt::AlignLeft); // the start edge

    // The options cover every mix of icon and number: number alone, icon alone, both, neither, and
    // last a three-digit number for width.
    std::vector<TabOption<int>> options = {{0, QStringLiteral("همه"), Icon(), 12},
                                           {1, QStringLiteral("دوبله"), Icon("mic_rounded"), std::nullopt},
                                           {2, QStringLiteral("زیرنویس"), Icon("subtitles_rounded"), 3},
                                           {3, QStringLiteral("فصل ۲"), Icon(), std::nullopt},
                                           {4, QStringLiteral("تازه‌ها"), Icon(), 128}};
    auto* chips = new ChoiceChipRow<int>(options, 0, [](const int&) {});
    column->addWidget(caption(QStringLiteral("ChoiceChipRow, the same move")));
    column->addWidget(chips, 0, Qt::AlignLeft); // the start edge
    // 99 is no option's value, so no chip matches it.
    auto* compact = new ChoiceChipRow<int>(options, 99, [](const int&) {}, true);
    column->addWidget(caption(QStringLiteral("ChoiceChipRow compact, nothing selected")));
    column->addWidget(compact, 0, Qt::AlignLeft); // the start edge

    column->addWidget(caption(QStringLiteral("SearchField: empty / with text / focused")));
    auto* empty = new SearchField(QStringLiteral("جستجوی فیلم، سریال، بازیگر…"));
    auto* filled = new SearchField(QStringLiteral("جستجو"));
    filled->editor()->setText(QStringLiteral("Breaking Bad"));
    auto* focused = new SearchField(QStringLiteral("جستجو"));
    focused->editor()->setText(QStringLiteral("بازی تاج و تخت"));
    column->addWidget(empty);
    column->addWidget(filled);
    column->addWidget(focused);
    column->addStretch(1);

    view->resize(args.size);
    view->show();
    co_await Gallery::settle(30);
    // Ends whatever began when the view appeared, so the move to the new index starts from a
    // resting state at 0.
    AnimationDriver::instance().advanceForTest(1000);
    // Both selectors change with no time advanced in between, so they are caught at the same point
    // of their moves.
    tabs->setSelectedIndex(index);
    chips->setSelectedIndex(index);
    co_await Gallery::settle(30); // the measurement runs after layout
    AnimationDriver::instance().advanceForTest(atMs);
    // Focus comes after the last advance, so none of the requested time is spent on it.
    focused->editor()->setFocus();
    co_return view;
});
