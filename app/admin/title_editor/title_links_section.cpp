#include "admin/title_editor/title_links_section.h"

#include "admin/kit/admin_actions.h"
#include "admin/kit/admin_buttons.h"
#include "admin/kit/admin_label.h"
#include "admin/kit/admin_list_tile.h"
#include "admin/kit/admin_parts.h"
#include "admin/kit/fact_line.h"
#include "admin/kit/json_details.h"
#include "admin/kit/status_pill.h"
#include "admin/title_editor/title_editor_model.h"
#include "core/base/launch.h"
#include "core/models/models_json.h"
#include "core/service/admin_api.h"
#include "core/state/app_state.h"
#include "kit/forms/form_dialog.h"
#include "kit/motion/fade_slide_in.h"
#include "kit/paint/icon_badge.h"
#include "kit/text/persian.h"
#include "kit/text/text_block.h"
#include "kit/tokens/type_styles.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <stdexcept>

namespace {
constexpr int kSectionTop = 24;
constexpr int kSectionBottom = 12;
constexpr qreal kTileRadius = 13;
constexpr qreal kBadgeSize = 40;

AdminApi adminApiOf(QWidget* context)
{
    AppState* state = appStateOf(context);
    if (!state)
        throw std::runtime_error("The title editor has no app state");
    return AdminApi(state->apiClient());
}

AdminAction sending(QWidget* context, ServiceRequest request)
{
    const AdminApi api = adminApiOf(context);
    return [api, request]() -> QCoro::Task<Json> { return api.send(request); };
}


QWidget* sectionBox(QWidget* header)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Spacing::s);
    column->addWidget(header);
    return box;
}

QWidget* linkRow(QWidget* section, const Json& link, const QString& titleId, EditorReload reload)
{
    Q_UNUSED(titleId);
    const QPointer<QWidget> context(section);
    const QString linkId = idText(memberOf(link, "id"));
    const bool trailer = stringOrEmpty(memberOf(link, "kind")) == QLatin1String("trailer");
    AdminListTile::Fields f;
    f.title = linkRowTitle(link);
    f.leading = new IconBadge(trailer ? Icon("smart_display") : Icon("link"), linkIconColour(link), kBadgeSize);
    f.chips.push_back(new StatusPill(memberOf(link, "status")));
    f.chips.push_back(new FactLine(Icon("public"), isolateLtrLines(memberOf(link, "source").is_null()
                                                                       ? Json("")
                                                                       : memberOf(link, "source"))));
    // A film's links carry season 0 (or none): they get no season fact.
    const Json& season = memberOf(link, "season");
    if (!season.is_null() && !(season.is_number() && season.get<double>() <= 0))
        f.chips.push_back(new FactLine(Icon("tv"), seasonEpisodeText(memberOf(link, "season"), memberOf(link, "episode"))));
    f.body = idText(memberOf(link, "url"));
    f.bodyLtr = true;
    f.bodyMaxLines = 2;
    f.actions.push_back(new ToolbarIconButton(Icon("checklist"), QStringLiteral("تاریخچهٔ بررسی"), [context, linkId] {
        if (!context)
            return;
        const AdminApi api = adminApiOf(context);
        launchDetached(fetchAndShowJson(context, QStringLiteral("بررسی\u200Cهای لینک"),
                                        [api, linkId]() { return api.send(AdminTitleRequests::linkChecks(linkId)); }),
                       "Link checks");
    }));
    f.actions.push_back(new ToolbarIconButton(
        Icon("delete"), QStringLiteral("حذف"),
        [context, linkId, reload] {
            if (!context)
                return;
            launchDetached(ignoreOutcome(confirmDeleteAndRun(context, reload, QStringLiteral("این لینک"),
                                               sending(context, AdminTitleRequests::deleteLink(linkId)))),
                           "Delete link");
        },
        Palette::danger));
    return new AdminListTile(std::move(f));
}

QWidget* episodeRow(QWidget* section, const Json& episode, const QString& titleId, EditorReload reload)
{
    const QPointer<QWidget> context(section);
    const QString episodeId = idText(memberOf(episode, "id"));
    AdminListTile::Fields f;
    f.title = episodeRowTitle(episode);
    f.leading = new EpisodeNumberTile(episode);
    f.meta << formatPersianDigits(qint64(int64OrZero(memberOf(episode, "link_count")))) + QStringLiteral(" لینک");
    f.actions.push_back(new ToolbarIconButton(Icon("edit"), QStringLiteral("ویرایش"), [context, titleId, reload, episode] {
        if (context)
            launchDetached(editEpisode(context, titleId, reload, episode), "Edit episode");
    }));
    f.actions.push_back(new ToolbarIconButton(
        Icon("delete"), QStringLiteral("حذف"),
        [context, episodeId, reload] {
            if (!context)
                return;
            launchDetached(ignoreOutcome(confirmDeleteAndRun(context, reload, QStringLiteral("این قسمت"),
                                               sending(context, AdminTitleRequests::deleteEpisode(episodeId)))),
                           "Delete episode");
        },
        Palette::danger));
    return new AdminListTile(std::move(f));
}
} // namespace

EpisodeNumberTile::EpisodeNumberTile(const Json& episode, QWidget* parent)
    : QWidget(parent)
    , m_number(formatPersianDigits(idText(memberOf(episode, "episode"))))
    , m_season(QStringLiteral("فصل ") + formatPersianDigits(idText(memberOf(episode, "season"))))
{
    setFixedSize(kSize, kSize);
}

void EpisodeNumberTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kTileRadius, kTileRadius);
    QLinearGradient g = panelGradient(Palette::violet, layoutDirection());
    g.setCoordinateMode(QGradient::ObjectMode);
    p.fillPath(path, g);
    TextBlock number(m_number, textStyle(16, 900, Palette::white).withHeight(1.1));
    TextBlock season(m_season, textStyle(9, 400, whiteAt(0.7)));
    number.setAlign(TextAlign::center);
    season.setAlign(TextAlign::center);
    const qreal h1 = number.sizeFor(width()).height();
    const qreal h2 = season.sizeFor(width()).height();
    const qreal top = (height() - h1 - h2) / 2;
    number.paint(p, QRectF(0, top, width(), h1));
    season.paint(p, QRectF(0, top + h1, width(), h2));
}

QWidget* buildLinksSection(const Json& publicRecord, const QString& titleId, EditorReload reload, int& rowIndex)
{
    const std::vector<Json> links = objectsOf(publicRecord, "links");
    auto* add = new AdminActionButton(QStringLiteral("افزودن لینک"), nullptr, Icon("add"), Tone::neutral);
    QWidget* box = sectionBox(new AdminSectionHeader(
        QStringLiteral("لینک\u200Cها"), {add}, Icon("link"),
        formatPersianDigits(qint64(links.size())) + QStringLiteral(" لینک"), QMargins(0, kSectionTop, 0, kSectionBottom)));
    box->setObjectName(QStringLiteral("linksSection"));
    const QPointer<QWidget> context(box);
    add->setOnTap([context, titleId, reload] {
        if (context)
            launchDetached(addTitleLink(context, titleId, reload), "Add link");
    });
    auto* column = static_cast<QVBoxLayout*>(box->layout());
    if (links.empty())
        column->addWidget(new AdminEmptyState(QStringLiteral("لینکی ثبت نشده"), Icon("link_off")));
    for (const Json& link : links)
        column->addWidget(staggeredFadeIn(rowIndex++, linkRow(box, link, titleId, reload)));
    return box;
}

QWidget* buildEpisodesSection(const Json& publicRecord, const QString& titleId, EditorReload reload, int& rowIndex)
{
    const std::vector<Json> episodes = objectsOf(publicRecord, "episodes");
    auto* add = new AdminActionButton(QStringLiteral("افزودن قسمت"), nullptr, Icon("add"), Tone::neutral);
    QWidget* box = sectionBox(new AdminSectionHeader(
        QStringLiteral("قسمت\u200Cها"), {add}, Icon("video_library"),
        formatPersianDigits(qint64(episodes.size())) + QStringLiteral(" قسمت"), QMargins(0, kSectionTop, 0, kSectionBottom)));
    box->setObjectName(QStringLiteral("episodesSection"));
    const QPointer<QWidget> context(box);
    add->setOnTap([context, titleId, reload] {
        if (context)
            launchDetached(editEpisode(context, titleId, reload), "Add episode");
    });
    auto* column = static_cast<QVBoxLayout*>(box->layout());
    if (episodes.empty())
        column->addWidget(new AdminEmptyState(QStringLiteral("قسمتی ثبت نشده"), Icon("video_library_outlined")));
    for (const Json& episode : episodes)
        column->addWidget(staggeredFadeIn(rowIndex++, episodeRow(box, episode, titleId, reload)));
    return box;
}

QCoro::Task<> addTitleLink(QWidget* context, QString titleId, EditorReload reload)
{
    const AdminApi api = adminApiOf(context);
    auto submit = [api, titleId](Json values) -> QCoro::Task<> {
        co_await api.send(AdminTitleRequests::addTitleLink(titleId, std::move(values)));
    };
    const QPointer<QWidget> page(context);
    const bool done = co_await showFormDialog(context, addTitleLinkFields(), submit, QStringLiteral("لینک جدید"));
    if (done && page && reload)
        reload();
}

QCoro::Task<> editEpisode(QWidget* context, QString titleId, EditorReload reload, std::optional<Json> episode)
{
    const AdminApi api = adminApiOf(context);
    const QString episodeId = episode ? idText(memberOf(*episode, "id")) : QString();
    auto submit = [api, titleId, episodeId](Json values) -> QCoro::Task<> {
        co_await api.send(AdminTitleRequests::saveEpisode(titleId, episodeId, std::move(values)));
    };
    const QPointer<QWidget> page(context);
    const bool done = co_await showFormDialog(context, editEpisodeFields(episode), submit,
                                              episode ? QStringLiteral("ویرایش قسمت") : QStringLiteral("قسمت جدید"));
    if (done && page && reload)
        reload();
}
