// Scenes of the loaders and placeholders: skeleton bars, spinners, the empty
// view, a record loader and a paged list of the service's items.
#include "gallery/gallery.h"
#include "kit/style/transparent_scroll.h"
#include "core/service/api_client.h"
#include "core/base/api_error.h"
#include "kit/motion/animation.h"
#include "kit/style/app_theme.h"
#include "kit/lists/empty_state.h"
#include "kit/controls/hover_card.h"
#include "kit/lists/paged_list.h"
#include "kit/text/persian.h"
#include "kit/lists/record_loader.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"
#include "kit/controls/circular_progress.h"
#include "kit/controls/linear_progress.h"
#include "kit/controls/pulsing_dot.h"
#include "kit/controls/skeleton.h"
#include "kit/lists/skeleton_list.h"
#include "kit/controls/spinner.h"
#include "kit/tokens/tokens.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
// The first text of an item a row can show as its title.
QString itemTitle(const Json& item)
{
    for (const char* key : {"subject", "title_fa", "title", "name", "display_name", "body", "id"}) {
        const auto it = item.find(key);
        if (it != item.end() && (it->is_string() || it->is_number()) && !valueText(*it).trimmed().isEmpty())
            return valueText(*it).trimmed();
    }
    return QStringLiteral("—");
}

// A plain card for one item: its title and, under it, its id and status.
QWidget* itemRow(const Json& item)
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    const QString title = itemTitle(item);
    auto* titleView = new TextView(title, TypeScale::titleMedium());
    titleView->setMaxLines(1);
    titleView->setDirection(textDirectionOf(title));
    column->addWidget(titleView);
    QStringList meta;
    for (const char* key : {"id", "status", "updated_at"}) {
        const auto it = item.find(key);
        if (it != item.end() && !it->is_null())
            meta << formatPersianDigits(valueText(*it));
    }
    auto* metaView = new TextView(meta.join(QStringLiteral(" · ")), TypeScale::bodySmall().withColor(Palette::textMuted));
    metaView->setMaxLines(1);
    column->addWidget(metaView);
    auto* wrapper = new QWidget;
    auto* pad = new QVBoxLayout(wrapper);
    pad->setContentsMargins(0, 0, 0, Spacing::l);
    pad->addWidget(new HoverCard(body, [] {}, QMargins(16, 12, 16, 12)));
    return wrapper;
}

// One client for the scene: signed in with --identifier/--password (or
// --session ACCESS,REFRESH) when given.
QCoro::Task<ApiClient*> sceneClient(const SceneArgs& args, QObject* owner)
{
    auto* client = new ApiClient(owner);
    const QString session = args.value(QStringLiteral("session"));
    if (!session.isEmpty()) {
        const QStringList pair = session.split(QLatin1Char(','));
        if (pair.size() == 2)
            client->setSession(Session{pair[0], pair[1]});
    } else if (args.named.contains(QStringLiteral("identifier"))) {
        Json body = Json::object();
        body[std::string("identifier")] = toStd(args.value(QStringLiteral("identifier")));
        body[std::string("password")] = toStd(args.value(QStringLiteral("password")));
        const Json answer = co_await client->apiPost(QStringLiteral("/auth/login"), body);
        client->setTokensFromResponse(answer);
    }
    co_return client;
}

QString scenePath(const SceneArgs& args)
{
    QString path = args.value(QStringLiteral("path"), QStringLiteral("/tickets"));
    if (path.startsWith(QLatin1String("/api/v1")))
        path = path.mid(7);
    return path;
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
    auto view = Gallery::darkPage();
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
    busy->addWidget(new CircularProgress(Palette::brandRed, 2.4, 22));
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

// empty [--error]: the empty view of a list, or the error view with its retry.
QV_GALLERY_SCENE("empty", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    applyAppTheme(*qApp);
    auto view = Gallery::darkPage();
    auto* column = new QVBoxLayout(view.get());
    column->setContentsMargins(16, 60, 16, 16);
    if (args.flag(QStringLiteral("error"))) {
        column->addWidget(new EmptyState(Icon("cloud_off_rounded"), QStringLiteral("بارگذاری نشد"),
                                         QStringLiteral("ارتباط با سرور برقرار نشد. اتصال اینترنت را بررسی کنید."),
                                         QStringLiteral("تلاش دوباره"), [] {}));
    } else {
        column->addWidget(new EmptyState(Icon("support_agent_rounded"), QStringLiteral("هنوز تیکتی ندارید"),
                                         args.value(QStringLiteral("body"))));
    }
    column->addStretch();
    co_return view;
});

// paged-list --origin URL --path PATH [--identifier ID --password PW]
// [--scroll-to-end N]: a paged list of the service's items, scrolled to its
// end N times (each time waiting for the page it asks for).
QV_GALLERY_SCENE("paged-list", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    applyAppTheme(*qApp);
    auto view = Gallery::darkPage();
    ApiClient* client = co_await sceneClient(args, view.get());
    const QString path = scenePath(args);
    auto* list = new PagedList(
        [client, path](int offset, int limit) {
            return client->apiGet(path, QueryMap{{QStringLiteral("offset"), QString::number(offset)},
                                                 {QStringLiteral("limit"), QString::number(limit)}});
        },
        [](const Json& item, PagedList::ReloadCallback) { return itemRow(item); }, {},
        QStringLiteral("موردی نیست"), Icon("inbox_rounded"));
    auto* column = new QVBoxLayout(view.get());
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(list);
    view->resize(args.size);
    view->show();
    co_await Gallery::settle(400);
    for (int i = 0; i < args.intValue(QStringLiteral("scroll-to-end"), 0); ++i) {
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        for (int waited = 0; waited < 5000 && list->state()->isLoading(); waited += 50)
            co_await Gallery::settle(50);
        co_await Gallery::settle(100);
    }
    // Once every page is in, show the end of the list.
    if (!list->state()->hasMore())
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    co_await Gallery::settle(700);
    co_return view;
});

// record-loader --origin URL --path PATH [--identifier ID --password PW]:
// one record of the service shown as its keys and values, or the error view.
QV_GALLERY_SCENE("record-loader", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    applyAppTheme(*qApp);
    auto view = Gallery::darkPage();
    ApiClient* client = co_await sceneClient(args, view.get());
    const QString path = scenePath(args);
    auto* loader = new RecordLoader<Json>([client, path] { return client->apiGet(path); },
                                          [](const Json& value, RecordLoaderView::ReloadCallback) -> QWidget* {
                                              auto* box = new QWidget;
                                              auto* column = new QVBoxLayout(box);
                                              column->setContentsMargins(16, 16, 16, 16);
                                              if (value.is_object()) {
                                                  for (const auto& [key, v] : value.items()) {
                                                      Json row{{"title", key + ": " + (v.is_string() ? v.get<std::string>() : v.dump())}};
                                                      column->addWidget(itemRow(row));
                                                  }
                                              }
                                              column->addStretch();
                                              QScrollArea* scroll = transparentScrollArea();
                                              setTransparentScrollContent(scroll, box);
                                              return scroll;
                                          });
    auto* column = new QVBoxLayout(view.get());
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(loader);
    view->resize(args.size);
    view->show();
    for (int waited = 0; waited < 5000 && loader->state()->isLoading(); waited += 50)
        co_await Gallery::settle(50);
    co_await Gallery::settle(600);
    co_return view;
});
