/*
 * Turns the JSON records of a title into the widgets of its link and episode sections. The row
 * builders read each record once, fill an AdminListTile's fields and give the buttons copies of
 * the id or record, so a row does not need the caller's JSON once it is built. Button actions are
 * bound to the editor through onEditor, each with its own text label. Headers and rows are
 * returned without a parent, so the caller has to place them.
 */
#include "admin/title_editor/title_links_section.h"

#include "admin/kit/admin_accessible.h"
#include "admin/kit/admin_buttons.h"
#include "admin/kit/admin_label.h"
#include "admin/kit/admin_list_tile.h"
#include "admin/kit/admin_parts.h"
#include "admin/kit/fact_line.h"
#include "admin/kit/status_pill.h"
#include "admin/title_editor/admin_title_editor.h"
#include "admin/title_editor/title_editor_actions.h"
#include "admin/title_editor/title_editor_model.h"
#include "core/base/counts.h"
#include "core/base/digits.h"
#include "core/models/models_json.h"
#include "kit/paint/icon_badge.h"
#include "kit/text/persian.h"
#include "kit/text/text_block.h"
#include "kit/tokens/type_styles.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kSectionTop = 24;
constexpr int kSectionBottom = 12;
constexpr qreal kTileRadius = 13;
constexpr qreal kBadgeSize = 40;

// Shared by both headers, so their spacing and single button stay alike. The name becomes the
// object name and is read as Latin-1, so it must be plain ASCII text.
QWidget* sectionHeader(const QString& title, const Icon& icon, const QString& countText, AdminActionButton* add,
                       const char* name)
{
    auto* header = new AdminSectionHeader(title, {add}, icon, countText, QMargins(0, kSectionTop, 0, kSectionBottom));
    header->setObjectName(QString::fromLatin1(name));
    return header;
}
} // namespace

QWidget* buildLinksHeader(AdminTitleEditor* editor, int count)
{
    auto* add = new AdminActionButton(QStringLiteral("افزودن لینک"), onEditor(editor, addTitleLink, "Add link"),
                                      Icon("add"), Tone::neutral);
    return sectionHeader(QStringLiteral("لینک\u200Cها"), Icon("link"),
                         formatPersianDigits(count) + QStringLiteral(" لینک"), add, "linksHeader");
}

QWidget* buildEpisodesHeader(AdminTitleEditor* editor, int count)
{
    // The lambda calls editEpisode with the editor alone, while a row's edit button also passes
    // the episode. A bare function name would not carry a default argument or pick an overload.
    auto* add = new AdminActionButton(
        QStringLiteral("افزودن قسمت"),
        onEditor(editor, [](AdminTitleEditor* e) { return editEpisode(e); }, "Add episode"), Icon("add"), Tone::neutral);
    return sectionHeader(QStringLiteral("قسمت\u200Cها"), Icon("video_library"),
                         formatPersianDigits(count) + QStringLiteral(" قسمت"), add, "episodesHeader");
}

QWidget* buildLinkRow(AdminTitleEditor* editor, const Json& link)
{
    // Held as a string of its own because the button lambdas run long after the link reference may
    // have gone.
    const QString linkId = idText(memberOf(link, "id"));
    const bool trailer = stringOrEmpty(memberOf(link, "kind")) == QLatin1String("trailer");
    AdminListTile::Fields f;
    f.title = linkRowTitle(link);
    f.leading = new IconBadge(trailer ? Icon("smart_display") : Icon("link"), linkIconColour(link), kBadgeSize);
    f.chips.push_back(new StatusPill(memberOf(link, "status")));
    // A null source becomes an empty string before it is formatted, so the row has this fact line
    // with or without a source.
    f.chips.push_back(new FactLine(Icon("public"), isolateLtrLines(memberOf(link, "source").is_null()
                                                                       ? Json("")
                                                                       : memberOf(link, "source"))));
    // A film's links carry season 0 (or none): they get no season fact.
    const Json& season = memberOf(link, "season");
    // Season 2 gets the fact, and null, 0 or a negative number does not. The is_number test must
    // come before get<double>, which is for numbers only; a season sent as text skips the
    // comparison and is shown.
    if (!season.is_null() && !(season.is_number() && season.get<double>() <= 0))
        f.chips.push_back(new FactLine(Icon("tv"), seasonEpisodeText(memberOf(link, "season"), memberOf(link, "episode"))));
    f.body = idText(memberOf(link, "url"));
    f.bodyLtr = true;
    f.bodyMaxLines = 2;
    f.actions.push_back(new ToolbarIconButton(
        Icon("checklist"), QStringLiteral("تاریخچهٔ بررسی"),
        onEditor(editor, [linkId](AdminTitleEditor* e) { return showLinkChecks(e, linkId); }, "Link checks")));
    f.actions.push_back(new ToolbarIconButton(
        Icon("delete"), QStringLiteral("حذف"),
        onEditor(editor, [linkId](AdminTitleEditor* e) { return deleteTitleLink(e, linkId); }, "Delete link"),
        Palette::danger));
    auto* tile = new AdminListTile(std::move(f));
    tile->setObjectName(QStringLiteral("linkRow"));
    return tile;
}

QWidget* buildEpisodeRow(AdminTitleEditor* editor, const Json& episode)
{
    const QString episodeId = idText(memberOf(episode, "id"));
    AdminListTile::Fields f;
    f.title = episodeRowTitle(episode);
    f.leading = new EpisodeNumberTile(episode);
    // A link_count that is missing or not a number counts as 0, so the line is always there.
    f.meta << formatPersianCount(memberOf(episode, "link_count").is_number() ? memberOf(episode, "link_count") : Json(0))
                  + QStringLiteral(" لینک");
    // Editing needs the whole episode, so the lambda owns a full copy; deleting needs only the id.
    const Json record = episode;
    f.actions.push_back(new ToolbarIconButton(
        Icon("edit"), QStringLiteral("ویرایش"),
        onEditor(editor, [record](AdminTitleEditor* e) { return editEpisode(e, record); }, "Edit episode")));
    f.actions.push_back(new ToolbarIconButton(
        Icon("delete"), QStringLiteral("حذف"),
        onEditor(editor, [episodeId](AdminTitleEditor* e) { return deleteTitleEpisode(e, episodeId); }, "Delete episode"),
        Palette::danger));
    auto* tile = new AdminListTile(std::move(f));
    tile->setObjectName(QStringLiteral("episodeRow"));
    return tile;
}

// Both texts are made here, so painting needs no JSON and the tile does not follow later changes
// to the episode.
EpisodeNumberTile::EpisodeNumberTile(const Json& episode, QWidget* parent)
    : QWidget(parent)
    , m_number(formatPersianCount(memberOf(episode, "episode")))
    , m_season(QStringLiteral("فصل ") + formatPersianCount(memberOf(episode, "season")))
{
    setFixedSize(kSize, kSize);
    // The digits are painted, not held in child labels, so this name is the text assistive tools
    // can read: episode 3 of season 1 gives "قسمت ۳، فصل ۱".
    setAccessibleNameAndRole(this, QStringLiteral("قسمت ") + m_number + QStringLiteral("، ") + m_season,
                             QAccessible::StaticText);
}

void EpisodeNumberTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kTileRadius, kTileRadius);
    QLinearGradient g = panelGradient(Palette::violet, layoutDirection());
    // ObjectMode reads the gradient's points as fractions of the filled shape, from 0 to 1,
    // instead of pixels.
    g.setCoordinateMode(QGradient::ObjectMode);
    p.fillPath(path, g);
    TextBlock number(m_number, textStyle(16, 900, Palette::white).withHeight(1.1));
    TextBlock season(m_season, textStyle(9, 400, whiteAt(0.7)));
    number.setAlign(TextAlign::center);
    season.setAlign(TextAlign::center);
    // The two lines are centred as one block. With heights 18 and 12 in the 44 pixel tile, top is
    // 7, the number fills 7 to 25 and the season 25 to 37.
    const qreal h1 = number.sizeFor(width()).height();
    const qreal h2 = season.sizeFor(width()).height();
    const qreal top = (height() - h1 - h2) / 2;
    number.paint(p, QRectF(0, top, width(), h1));
    season.paint(p, QRectF(0, top + h1, width(), h2));
}
