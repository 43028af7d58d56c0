// Poster cards: a staggered grid of the service's titles with one card
// hovered and tilted, a row of captioned cards, and the page frame with its
// action buttons.
#include "gallery/gallery.h"
#include "kit/style/transparent_scroll.h"
#include "core/service/api_client.h"
#include "kit/layers/navigator.h"
#include "core/models/title.h"
#include "kit/media/app_network_image.h"
#include "kit/style/app_theme.h"
#include "kit/controls/notice_box.h"
#include "kit/layers/fade_scale_route.h"
#include "kit/controls/icon_label_button.h"
#include "kit/controls/new_badge.h"
#include "kit/media/page_scaffold.h"
#include "kit/controls/play_button.h"
#include "kit/media/poster_card.h"
#include "kit/controls/rating_chip.h"
#include "kit/controls/secondary_button.h"
#include "kit/paint/shade_overlay.h"
#include "kit/media/staggered_grid.h"
#include "kit/text/text_view.h"
#include "kit/controls/thin_progress_bar.h"
#include "kit/media/tilt_card.h"
#include "kit/media/title_name.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
// The service's titles, or a few stand-ins without pictures when there is no service.
QCoro::Task<QList<Title>> catalogueTitles(const SceneArgs& args, int limit)
{
    // Without an origin nothing is requested. With one, the service decides how many titles come
    // back, so the list can be shorter than limit, or empty, and the scenes have to cope with
    // both.
    if (!args.origin.isEmpty()) {
        ApiClient api;
        QueryMap query;
        query.emplace_back(QString::fromLatin1("limit"), QString::number(limit));
        const Json page = co_await api.apiGet(QString::fromLatin1("/titles"), query);
        co_return readTitlePage(page).items;
    }
    QList<Title> titles;
    // Odd and even indexes alternate between Latin and Persian names, so one grid shows both
    // scripts: i = 0 gives "عنوان 1" and i = 1 gives "Title 2".
    for (int i = 0; i < limit; ++i) {
        Title t = titleStub(QStringLiteral("g%1").arg(i));
        t.titleEn = i % 2 ? QStringLiteral("Title %1").arg(i + 1) : QStringLiteral("عنوان %1").arg(i + 1);
        // Ratings climb in tenths and start again after thirty titles: i = 0 gives 6.0, i = 29
        // gives 8.9 and i = 30 gives 6.0 again. Dividing by 10.0 matters, as integer division
        // would leave only 6, 7 and 8.
        t.imdbRating = 6 + (i % 30) / 10.0;
        titles << t;
    }
    co_return titles;
}

// The posters of every card below `root`.
QList<NetworkImage*> posterPictures(QWidget* root)
{
    QList<NetworkImage*> out;
    // The search is recursive, so cards wrapped in other widgets by the grid are found too. The
    // function is handed to waitForPictures as its callback, which is why it takes only a root and
    // keeps nothing between calls.
    for (auto* card : root->findChildren<TiltCard*>())
        out << card->poster()->image();
    return out;
}

// Plays a pointer resting on the card without moving the real one. The point is in the card's own
// coordinates, and the card needs its final size and place by then, because the global position is
// worked out from them.
void hoverAndTilt(TiltCard* card, QPointF at)
{
    // Both events can live on the stack because sendEvent delivers them before it returns; a
    // posted event would have to be on the heap. The enter goes first, as it would with a real
    // pointer, and the move then gives the position over the card.
    QEnterEvent enter(at, card->mapToGlobal(at), card->mapToGlobal(at));
    QCoreApplication::sendEvent(card, &enter);
    // No button is down in either argument, which makes this a hover move and not part of a drag.
    QMouseEvent move(QEvent::MouseMove, at, card->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(card, &move);
}
} // namespace

// The order here matters: titles, then widgets, then show, then pictures, then hover. Each step
// reads something that the one before has put in place, and the page is handed back with the
// pointer still resting on the card.
QV_GALLERY_SCENE("posters", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    const QList<Title> titles = co_await catalogueTitles(args, args.intValue("count", 24));
    auto view = Gallery::darkPage();
    auto* column = new QVBoxLayout(view.get());
    column->setContentsMargins(0, 0, 0, 0);
    QScrollArea* area = transparentScrollArea();
    // Hidden bars keep the whole width for the grid, so its cells do not depend on whether the
    // content overflows.
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* inner = new QVBoxLayout(content);
    const int gutter = args.intValue("gutter", 32);
    inner->setContentsMargins(gutter, 24, gutter, 24);
    auto* grid = new StaggeredGrid(titles, args.realValue("max-cell", 180), args.realValue("gap", 14), true);
    inner->addWidget(grid);
    // Takes up the spare height below a short grid, which would otherwise be spread over the
    // content.
    inner->addStretch(1);
    setTransparentScrollContent(area, content);
    column->addWidget(area);

    // The size is set before the page is shown, so the first layout already uses the width asked
    // for and the columns need not be worked out twice.
    view->resize(args.size);
    view->show();
    // A short run of the event loop lets the shown page lay itself out before posterPictures goes
    // looking for its cards.
    co_await Gallery::settle(50);
    QCoro::Task<> pictures = Gallery::waitForPictures(view.get(), args.intValue("wait-ms", 6000), posterPictures);
    co_await std::move(pictures);
    co_await Gallery::settle(900); // the entrances end
    // Counted from 0, so the default is the second title. When the grid has no widget for the
    // index, the scene simply ends without a hover.
    const int hovered = args.intValue("hover", 1);
    if (auto* fade = grid->cellWidget(hovered)) {
        // A cell may be a wrapper around the card or the card itself. findChild looks only below
        // the object it is called on, so the cast covers the second case; if both fail, no event
        // is sent.
        if (auto* card = fade->findChild<TiltCard*>(); card || (card = qobject_cast<TiltCard*>(fade))) {
            // A point well off the centre, near the upper right corner, makes the tilt plain to
            // see: on a card of 180 by 270 it is (153, 54).
            hoverAndTilt(card, QPointF(card->width() * 0.85, card->height() * 0.2));
            // The hover needs time to play out; returning straight after the events would show the
            // card before it had moved.
            co_await Gallery::settle(1000);
        }
    }
    co_return view;
});

// Shows the cards in a plain row at a fixed width, away from the grid. The title count is fixed at
// six here, though a service may still send fewer.
QV_GALLERY_SCENE("poster-row", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    const QList<Title> titles = co_await catalogueTitles(args, 6);
    auto view = Gallery::darkPage();
    auto* row = new QHBoxLayout(view.get());
    row->setContentsMargins(32, 32, 32, 32);
    row->setSpacing(12);
    const qreal width = args.realValue("width", 172);
    TiltCard* first = nullptr;
    for (int i = 0; i < titles.size(); ++i) {
        // Only odd indexes get the caption text, so cards with it and without it stand side by
        // side. The conditional names std::optional<QString> outright because its two branches
        // need a common type.
        auto* card = new TiltCard(titles[i], width, i % 2 ? std::optional<QString>(QStringLiteral("تازه")) : std::nullopt,
                                  true, false);
        if (!first)
            first = card;
        // Top alignment leaves the card at its own height; without an alignment the row layout
        // could stretch it to the height of the window.
        row->addWidget(card, 0, Qt::AlignTop);
    }
    row->addStretch(1);
    view->resize(args.size);
    view->show();
    QCoro::Task<> pictures = Gallery::waitForPictures(view.get(), args.intValue("wait-ms", 6000), posterPictures);
    co_await std::move(pictures);
    // The first card is null when the service answered with no titles, so the check is needed even
    // when hovering is wanted.
    if (first && !args.flag("no-hover")) {
        // Both coordinates are scaled from the card width, which keeps the spot in proportion for
        // any --width: at 172 it is (34.4, 223.6), low and to the left, the opposite side from the
        // grid scene.
        hoverAndTilt(first, QPointF(width * 0.2, width * 1.3));
        co_await Gallery::settle(1000);
    }
    co_return view;
});

QV_GALLERY_SCENE("scaffold", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    applyAppTheme(*qApp);
    QString backdrop;
    // The stub titles are not asked for a backdrop, so a run without an origin makes the page with
    // an empty image URL. The same happens when the title sent has none.
    if (!args.origin.isEmpty()) {
        const QList<Title> titles = co_await catalogueTitles(args, 1);
        if (!titles.isEmpty())
            backdrop = titles.first().backdropUrl.value_or(QString());
    }
    auto view = Gallery::darkPage();
    auto* navigator = new Navigator(view.get());
    // A blank page goes in first, so the scaffold is pushed over another route and is not the
    // bottom one.
    navigator->pushRoute(std::make_unique<Route>([] { return new QWidget; }), false);
    // The limit is exclusive: a width of 639 gets side margins of 12, and 640 already gets 24.
    const bool compact = args.size.width() < 640;
    // The captures are copies, so the builder does not depend on this scope's variables whenever
    // the navigator calls it.
    navigator->pushRoute(std::make_unique<FadeScaleRoute>([backdrop, compact, args]() -> QWidget* {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(compact ? 12 : 24, 12, compact ? 12 : 24, 12);
        column->addWidget(new ErrorBanner(QStringLiteral("بارگذاری نشست‌ها ناموفق بود. دوباره تلاش کنید.")));
        auto* note = new TextView(QStringLiteral("بدنه‌ی صفحه در بیشترین پهنای خود وسط می‌ماند."),
                                  textStyle(14, 400, Palette::textSecondary));
        column->addWidget(note);
        column->addStretch(1);
        PageScaffoldSpec spec;
        spec.title = args.value("title", QStringLiteral("حساب کاربری"));
        spec.subtitle = QStringLiteral("نشست‌های فعال و امنیت حساب");
        spec.icon = Icon("manage_accounts");
        spec.tabs = QStringList{QStringLiteral("نمایه"), QStringLiteral("نشست‌ها"), QStringLiteral("امنیت")};
        spec.actions = {new IconLabelButton(Icon("refresh"), [] {}, 40, QStringLiteral("تازه‌سازی"))};
        spec.body = body;
        spec.backdropImageUrl = backdrop;
        spec.maxContentWidth = args.realValue("max", 860);
        // The spec is moved away here, so every field has to be filled in above this line.
        return new PageScaffold(std::move(spec));
    }), false);
    // The navigator sits in no layout in this scene, so it does not follow the view and needs the
    // same size set by hand.
    view->resize(args.size);
    navigator->resize(args.size);
    view->show();
    co_await Gallery::settle(900);
    co_return view;
});

QV_GALLERY_SCENE("buttons", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    auto view = Gallery::darkPage();
    auto* grid = new QGridLayout(view.get());
    grid->setContentsMargins(28, 24, 28, 24);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(18);
    auto label = [](const QString& text) {
        return new TextView(text, textStyle(12, 500, Palette::textMuted));
    };
    // Packs the samples at their natural widths, centred on one line; the stretch at the end keeps
    // them together when the column is wider than they are.
    auto line = [](std::initializer_list<QWidget*> widgets) {
        auto* box = new QWidget;
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        for (QWidget* w : widgets)
            row->addWidget(w, 0, Qt::AlignVCenter);
        row->addStretch(1);
        return box;
    };
    // Each sample row uses r for its label and raises it while placing the widgets, so the label
    // has to be added first or the two would land on different rows.
    int r = 0;
    auto* hoveredPlay = new PlayButton(QStringLiteral("ادامه‌ی تماشا"), [] {});
    // Forcing the state shows the lit look with no pointer over the button. The same first flag is
    // used for the other lit samples below.
    hoveredPlay->forceStatesForPreview(true, false, false);
    grid->addWidget(label("PlayButton"), r, 0);
    grid->addWidget(line({new PlayButton(QStringLiteral("پخش"), [] {}), hoveredPlay,
                          new PlayButton(QStringLiteral("پخش قسمت بعد"), [] {}, true)}), r++, 1);
    auto* lit = new SecondaryButton(Icon("check"), QStringLiteral("لیست من"), [] {});
    lit->forceStatesForPreview(true, false, false);
    grid->addWidget(label("SecondaryButton"), r, 0);
    grid->addWidget(line({new SecondaryButton(Icon("add"), QStringLiteral("لیست من"), [] {}), lit,
                          new SecondaryButton(Icon("thumb_up"), QString(), [] {}),
                          new SecondaryButton(Icon("share"), QString(), [] {}, true),
                          new SecondaryButton(Icon("download"), QStringLiteral("دانلود"), [] {}, true)}), r++, 1);
    auto* litRound = new IconLabelButton(Icon("volume_up"), [] {}, 46);
    litRound->forceStatesForPreview(true, false, false);
    grid->addWidget(label("IconLabelButton"), r, 0);
    grid->addWidget(line({new IconLabelButton(Icon("close"), [] {}, 30), new IconLabelButton(Icon("fullscreen"), [] {}, 40),
                          litRound}), r++, 1);
    // One Latin and one Persian name at the same size make differences between the scripts visible
    // next to each other.
    Title latin = titleStub("a");
    latin.titleEn = QStringLiteral("The Last of Us");
    Title persian = titleStub("b");
    persian.titleEn = QStringLiteral("شهرزاد");
    grid->addWidget(label("TitleName"), r, 0);
    grid->addWidget(line({new TitleName(latin, 34), new TitleName(persian, 34)}), r++, 1);
    grid->addWidget(label("ErrorBanner"), r, 0);
    auto* banners = new QWidget;
    auto* bannerRow = new QHBoxLayout(banners);
    bannerRow->setContentsMargins(0, 0, 0, 0);
    // Equal stretch gives each banner half the width, and the messages differ in script so both
    // text directions are shown.
    bannerRow->addWidget(new ErrorBanner(QStringLiteral("رمز عبور نادرست است.")), 1);
    bannerRow->addWidget(new ErrorBanner(QStringLiteral("Connection refused by the host")), 1);
    grid->addWidget(banners, r++, 1);
    grid->addWidget(label("Chips"), r, 0);
    grid->addWidget(line({new RatingChip(QStringLiteral("۷٫۵")), new NewBadge()}), r++, 1);
    grid->addWidget(label("ThinProgressBar"), r, 0);
    auto* bars = new QWidget;
    auto* barColumn = new QVBoxLayout(bars);
    barColumn->setContentsMargins(0, 0, 0, 0);
    // The values cover an empty bar, a partly filled one and one past the full length, since 1.4
    // is above 1.
    for (qreal f : {0.0, 0.35, 1.4})
        barColumn->addWidget(new ThinProgressBar(f));
    // Column 1 takes the spare width of the page, so without a fixed width the bars would grow
    // with the window.
    bars->setFixedWidth(240);
    grid->addWidget(bars, r++, 1);
    grid->addWidget(label("ShadeOverlay"), r, 0);
    AppNetworkImageSpec spec;
    spec.url = QStringLiteral("/api/v1/image?ref=backdrop-shade");
    auto* shaded = new AppNetworkImageView(spec);
    shaded->setFixedSize(320, 150);
    // The shade is a child laid over the image and not part of a layout, so its geometry has to
    // repeat the image's 320 by 150; change both together.
    auto* shade = new ShadeOverlay(shaded);
    shade->setGeometry(0, 0, 320, 150);
    grid->addWidget(shaded, r++, 1);
    grid->setColumnStretch(1, 1);
    // After the last increment r is the index of the empty row below the samples, 8 with the eight
    // rows above. Giving it the stretch keeps the samples packed at the top.
    grid->setRowStretch(r, 1);
    view->resize(args.size);
    view->show();
    // With an origin the backdrop may have to come over the network, so the page gets four times
    // as long before it is returned.
    co_await Gallery::settle(args.origin.isEmpty() ? 300 : 1200);
    co_return view;
});

// A tapped card's poster on its way to the title page's frame (--at-ms into the push).
QV_GALLERY_SCENE("poster-flight", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    applyAppTheme(*qApp);
    const QList<Title> titles = co_await catalogueTitles(args, 5);
    auto view = Gallery::darkPage();
    auto* navigator = new Navigator(view.get());
    auto* root = new QWidget;
    auto* row = new QHBoxLayout(root);
    row->setContentsMargins(32, 32, 32, 32);
    row->setSpacing(12);
    // The cards are kept in title order, so --card can pick one by its index after the navigator
    // has taken the page.
    QList<TiltCard*> cards;
    for (const Title& t : titles) {
        auto* card = new TiltCard(t, 150, std::nullopt, true, false);
        cards << card;
        row->addWidget(card, 0, Qt::AlignTop);
    }
    row->addStretch(1);
    // The page is built before the route because the cards in it are needed later; the builder
    // only hands over that one widget and must not be expected to make a second.
    navigator->pushRoute(std::make_unique<Route>([root] { return root; }), false);
    view->resize(args.size);
    navigator->resize(args.size);
    view->show();
    // The pictures are awaited before the tap, so the poster that flies has its image and not an
    // empty frame.
    QCoro::Task<> pictures = Gallery::waitForPictures(view.get(), args.intValue("wait-ms", 6000), posterPictures);
    co_await std::move(pictures);
    const int index = std::clamp(args.intValue("card", 2), 0, int(cards.size()) - 1);
    if (!cards.isEmpty())
        cards[index]->activate();
    // The flight runs on ordinary time here, so this wait, counted from the tap, decides how far
    // the poster has got when the page is returned.
    co_await Gallery::settle(args.intValue("at-ms", 200));
    co_return view;
});
