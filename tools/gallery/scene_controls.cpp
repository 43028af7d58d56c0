// Scenes of the kit's controls: every button, chip, badge, card and panel in
// its states (normal, hovered, pressed, focused, disabled, busy), and a blur
// layer over a busy picture.
#include "gallery/gallery.h"
#include "kit/style/app_theme.h"
#include "kit/paint/blur_layer.h"
#include "kit/layers/busy_overlay.h"
#include "kit/controls/count_badge.h"
#include "kit/motion/fade_slide_in.h"
#include "kit/style/focus_highlight.h"
#include "kit/controls/hover_card.h"
#include "kit/controls/icon_action_button.h"
#include "kit/paint/icon_badge.h"
#include "kit/controls/page_headline.h"
#include "kit/text/persian.h"
#include "kit/controls/pill_button.h"
#include "kit/controls/primary_button.h"
#include "kit/controls/section_heading.h"
#include "kit/controls/status_chip.h"
#include "kit/controls/surface_panel.h"
#include "kit/controls/text_link_button.h"
#include "kit/text/text_view.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// Lays out the controls in a grid of six columns, where the upper rows hold one kind of control
// each and a column stands for a state, and a second scene puts translucent layers over a painted
// picture. No pointer or keyboard acts here, so the loops note each pressable with its state in a
// list, and force applies those looks at the very end. Disabled is made by leaving out the tap
// handler. Busy is a real setting of the primary button, while the pill and icon buttons use that
// column for another variant.
enum class State { normal, hovered, pressed, focused, disabled, busy };
// The names end up in the captions. The switch has no default, so a compiler that checks enum
// switches can warn when a state is added without a name.
const char* stateName(State s)
{
    switch (s) {
    case State::normal: return "normal";
    case State::hovered: return "hovered";
    case State::pressed: return "pressed";
    case State::focused: return "focused";
    case State::disabled: return "disabled";
    case State::busy: return "busy";
    }
    return "";
}

// Pressed also sets hovered, since a mouse press happens with the pointer over the control.
// Normal, disabled and busy pass false three times, so their look has to come from the control's
// own settings.
void force(Pressable* p, State s)
{
    p->forceStatesForPreview(s == State::hovered || s == State::pressed, s == State::pressed, s == State::focused);
}

// The direction is fixed because the captions are Latin text, whatever direction the rest of the
// interface has.
QWidget* caption(const QString& text)
{
    auto* t = new TextView(text, textStyle(11, 500, Palette::textMuted));
    t->setDirection(Qt::LeftToRight);
    return t;
}

// The layout makes the control and its caption children of the returned widget. The caller puts
// that into the grid, so the view ends up owning them all.
QWidget* cell(QWidget* control, const QString& text)
{
    auto* w = new QWidget;
    auto* box = new QVBoxLayout(w);
    box->setContentsMargins(16, 12, 16, 4); // room for glows: a child paints only inside its parent
    box->setSpacing(6);
    box->addWidget(control, 0, Qt::AlignHCenter);
    box->addWidget(caption(text), 0, Qt::AlignHCenter);
    return w;
}

// A colourful, detailed picture to blur.
class BusyPicture : public QWidget
{
protected:
    // The stripes start 90 px apart and the last one ends at 13 * 90 + 60 = 1230, so a wider
    // picture has plain background on its right, crossed only by the lines.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Palette::background);
        for (int i = 0; i < 14; ++i) {
            const QColor c = colorForText(QString::number(i * 7));
            p.fillRect(QRect(i * 90, 0, 60, height()), c);
            p.setPen(Palette::white);
            p.setFont(appFont(22, 800));
            p.drawText(QRect(i * 90, 20, 80, 40), Qt::AlignCenter, formatPersianDigits(i + 1));
        }
        // The slanted lines come last so that they run over the stripes and numbers; each falls 40
        // px across the full width.
        p.setPen(QPen(Palette::white, 3));
        for (int y = 0; y < height(); y += 24)
            p.drawLine(0, y, width(), y + 40);
    }
};
} // namespace

QV_GALLERY_SCENE("controls", [](SceneArgs) -> QCoro::Task<std::unique_ptr<QWidget>> {
    applyAppTheme(*qApp);
    // Set before any control is built, as no real key press will come to switch it on for the
    // focused samples. The instance is shared, so the mode stays on after this scene.
    FocusHighlight::instance().setKeyboardMode(true);
    auto view = std::make_unique<QWidget>();
    view->setAutoFillBackground(true);
    auto* grid = new QGridLayout(view.get());
    grid->setContentsMargins(28, 24, 28, 24);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    // It does nothing when tapped, but having a handler is what sets the other samples apart from
    // the disabled ones.
    const auto noop = [] {};
    // The order is the column order, and some rows below rely on the positions: index 5 is busy,
    // and the first four are the states without disabled and busy.
    const std::vector<State> states = {State::normal, State::hovered, State::pressed, State::focused, State::disabled, State::busy};
    // Plain pointers are enough: the view owns the controls, and the list is last used before the
    // view is returned.
    std::vector<std::pair<Pressable*, State>> forced;

    int row = 0;
    for (size_t i = 0; i < states.size(); ++i) {
        auto* b = new PrimaryButton(QStringLiteral("پخش فیلم"));
        b->setIcon(Icon("play_arrow_rounded"));
        if (states[i] != State::disabled)
            b->setOnTap(noop);
        b->setBusy(states[i] == State::busy);
        forced.push_back({b, states[i]});
        grid->addWidget(cell(b, QStringLiteral("PrimaryButton ") + stateName(states[i])), row, int(i));
    }
    ++row;
    for (size_t i = 0; i < states.size(); ++i) {
        auto* b = new PillButton(Icon("bookmark_rounded"), QStringLiteral("فهرست من"));
        b->setPillHeight(42);
        if (states[i] != State::disabled)
            b->setOnTap(noop);
        // The pill's busy column shows a selected pill with a badge and a trailing icon instead.
        if (states[i] == State::busy) {
            b->setSelected(true);
            b->setBadgeText(formatPersianDigits(12));
            b->setTrailingIcon(Icon("expand_more"));
        }
        // force does nothing visible for busy, so this variant is recorded as hovered, although
        // its caption does not say so.
        forced.push_back({b, states[i] == State::busy ? State::hovered : states[i]});
        grid->addWidget(cell(b, QStringLiteral("PillButton ") + (states[i] == State::busy ? "selected+badge" : stateName(states[i]))), row, int(i));
    }
    ++row;
    for (size_t i = 0; i < states.size(); ++i) {
        auto* b = new IconActionButton(Icon("share_rounded"), QStringLiteral("اشتراک‌گذاری"), {},
                                       i == 5 ? Palette::gold : Palette::textPrimary);
        if (states[i] != State::disabled)
            b->setOnTap(noop);
        // The same swap as for the pills: the sixth button is the gold one, and it is shown
        // hovered.
        forced.push_back({b, states[i] == State::busy ? State::hovered : states[i]});
        grid->addWidget(cell(b, QStringLiteral("IconAction ") + (i == 5 ? "gold hovered" : stateName(states[i]))), row, int(i));
    }
    ++row;
    // Stops at four because columns 4 and 5 of this same row go to the icon badges and the count
    // badges; row is not advanced until both are in.
    for (size_t i = 0; i < 4; ++i) {
        auto* b = new TextLinkButton(QStringLiteral("ورود به حساب"), noop);
        forced.push_back({b, states[i]});
        grid->addWidget(cell(b, QStringLiteral("TextLink ") + stateName(states[i])), row, int(i));
    }
    {
        auto* badges = new QWidget;
        auto* h = new QHBoxLayout(badges);
        h->setContentsMargins(12, 12, 12, 20); // room for the glows
        h->setSpacing(12);
        h->addWidget(new IconBadge(Icon("support_agent_rounded"), Palette::teal, 34));
        h->addWidget(new IconBadge(Icon("admin_panel_settings_rounded"), Palette::violet, 40));
        h->addWidget(new IconBadge(Icon("emoji_events_rounded"), Palette::gold, 46));
        grid->addWidget(cell(badges, QStringLiteral("IconBadge 34/40/46")), row, 4);
        auto* counts = new QWidget;
        auto* c = new QHBoxLayout(counts);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(8);
        c->addWidget(new CountBadge(formatPersianDigits(3), Palette::brandRed));
        c->addWidget(new CountBadge(formatPersianDigits(128), Palette::info));
        grid->addWidget(cell(counts, QStringLiteral("CountBadge")), row, 5);
    }
    ++row;
    {
        // The position in this list is the column, and index 2, the success tone, is also the chip
        // that gets an icon.
        const std::vector<std::pair<Tone, QString>> tones = {
            {Tone::neutral, QStringLiteral("پیش‌نویس")}, {Tone::accent, QStringLiteral("ویژه")},
            {Tone::success, QStringLiteral("فعال")},     {Tone::warning, QStringLiteral("در انتظار")},
            {Tone::danger, QStringLiteral("مسدود")},     {Tone::info, QStringLiteral("در حال اجرا")}};
        for (size_t i = 0; i < tones.size(); ++i) {
            auto* chip = new StatusChip(tones[i].second, tones[i].first, i == 2 ? Icon("check_circle_rounded") : Icon());
            grid->addWidget(cell(chip, toneName(tones[i].first) + (i == 2 ? QStringLiteral(" +icon") : QString())), row, int(i));
        }
    }
    ++row;
    {
        // Builds new content at each call, since a widget can have only one parent and every card
        // needs its own.
        const auto cardContent = [](const QString& title) {
            auto* w = new QWidget;
            auto* v = new QVBoxLayout(w);
            v->setContentsMargins(0, 0, 0, 0);
            v->addWidget(new TextView(title, textStyle(15, 700)));
            v->addWidget(new TextView(QStringLiteral("توضیح کوتاه کارت"), textStyle(12.5, 400, Palette::textMuted)));
            return w;
        };
        // Four states only, which leaves columns 4 and 5 for the accented card and the panel.
        const std::vector<std::pair<QString, State>> cards = {{QStringLiteral("کارت"), State::normal},
                                                              {QStringLiteral("کارت برجسته"), State::hovered},
                                                              {QStringLiteral("کارت فشرده"), State::pressed},
                                                              {QStringLiteral("کارت متمرکز"), State::focused}};
        for (size_t i = 0; i < cards.size(); ++i) {
            auto* card = new HoverCard(cardContent(cards[i].first), noop, QMargins(14, 14, 14, 14), 14);
            forced.push_back({card, cards[i].second});
            grid->addWidget(cell(card, QStringLiteral("HoverCard ") + stateName(cards[i].second)), row, int(i));
        }
        // Gets an empty handler and is not added to the forced list, so it shows a card that
        // cannot be tapped, at rest.
        auto* accented = new HoverCard(cardContent(QStringLiteral("کارت رنگی")), {}, QMargins(14, 14, 14, 14), 18);
        accented->setAccented(true);
        accented->setAccentColor(Palette::violet);
        grid->addWidget(cell(accented, QStringLiteral("HoverCard accented, no tap")), row, 4);
        auto* panel = new SurfacePanel(new TextView(QStringLiteral("پنل سطحی"), textStyle(14, 600)), QMargins(16, 16, 16, 16), 14);
        grid->addWidget(cell(panel, QStringLiteral("SurfacePanel")), row, 5);
    }
    ++row;
    {
        auto* heading = new SectionHeading(QStringLiteral("ادامهٔ تماشا"), QStringLiteral("از همان جایی که ماندید"),
                                           Icon("history_rounded"), new TextLinkButton(QStringLiteral("همه"), [] {}));
        // Spans columns 0 to 2, and the headline below takes 3 to 5, so the two share the width in
        // halves.
        grid->addWidget(cell(heading, QStringLiteral("SectionHeading")), row, 0, 1, 3);
        // Fixed metrics keep the headline's style the same whatever size the scene is given.
        auto* headline = new PageHeadline(QStringLiteral("فیلم‌ها"), headlineStyle(ScreenMetrics{1280, 900}),
                                          QStringLiteral("تازه‌ترین فیلم‌های دوبله و زیرنویس"));
        grid->addWidget(cell(headline, QStringLiteral("PageHeadline")), row, 3, 1, 3);
    }
    // Equal stretch keeps the six columns the same share of any spare width.
    for (int c = 0; c < 6; ++c)
        grid->setColumnStretch(c, 1);
    // row is still the last row in use, so the empty one after it takes the spare height and the
    // controls stay together at the top.
    grid->setRowStretch(row + 1, 1);
    // Lets the events left over from building run first, so that they cannot undo the forced
    // states.
    co_await Gallery::settle(20);
    for (auto& [p, s] : forced)
        force(p, s);
    co_return view;
});

QV_GALLERY_SCENE("blur", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    applyAppTheme(*qApp);
    auto view = std::make_unique<QWidget>();
    auto* picture = new BusyPicture;
    // The first child lies at the bottom of the stack, so the layer, the panel and the overlay
    // made later are drawn over it.
    picture->setParent(view.get());
    // There is no layout here, so each geometry is worked out from the requested size.
    picture->setGeometry(0, 0, args.size.width(), args.size.height());
    const qreal sigma = args.realValue(QStringLiteral("sigma"), 24);
    auto* layer = new BlurLayer(sigma, new TextView(QStringLiteral("لایهٔ مات"), textStyle(20, 800)), view.get());
    // The left half: at 1280 by 900 the layer is 580 by 820 and ends at x = 620. The panel then
    // starts at 660 and ends at 1240, which leaves 40 px between them and at the right edge.
    layer->setGeometry(40, 40, args.size.width() / 2 - 60, args.size.height() - 80);
    layer->child()->setContentsMargins(24, 24, 24, 24);
    auto* panel = new SurfacePanel(new TextView(QStringLiteral("پنل مات"), textStyle(20, 800)), QMargins(24, 24, 24, 24), 24, true,
                                   view.get());
    panel->setGeometry(args.size.width() / 2 + 20, 40, args.size.width() / 2 - 60, args.size.height() / 2 - 60);
    if (args.flag(QStringLiteral("busy"))) {
        // Made last so that it covers the picture and both panes.
        auto* busy = new BusyOverlay(view.get());
        busy->setGeometry(0, 0, args.size.width(), args.size.height());
        busy->show();
    }
    co_return view;
});
