/*
 * Builds the title editor's header card from an admin record and a genre list, and paints a dimmed
 * poster behind it. The constructor sets up the backdrop and an empty layout, then rebuild()
 * creates the whole panel in either its wide or its narrow sizes. resizeEvent() calls rebuild()
 * again when the width crosses kWideFrom, which is why the record and the genres are kept as
 * members. The backdrop belongs to the widget and not to the panel, so it survives each rebuild.
 */
#include "admin/title_editor/title_editor_header.h"

#include "admin/kit/admin_actions.h"
#include "admin/kit/admin_buttons.h"
#include "admin/kit/admin_label.h"
#include "admin/kit/admin_thumbnail.h"
#include "admin/kit/fact_line.h"
#include "admin/title_editor/admin_title_editor.h"
#include "admin/title_editor/title_editor_model.h"
#include "core/base/counts.h"
#include "core/base/launch.h"
#include "core/models/models_json.h"
#include "kit/text/name_text.h"
#include "kit/controls/status_chip.h"
#include "kit/controls/surface_panel.h"
#include "kit/lists/wrap_layout.h"
#include "kit/media/backdrop_image.h"
#include "kit/text/persian.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {
constexpr qreal kRadius = 24;
constexpr int kPadding = 20;
constexpr qreal kBackdropOpacity = 0.45;
constexpr qreal kThumbRadius = 12;

struct HeaderSizes
{
    int thumbWidth, thumbHeight, gap;
    qreal nameSize;
    int synopsisLines;
};

HeaderSizes sizesFor(bool wide)
{
    // The values are positional and must follow the member order of HeaderSizes. Both thumbnails
    // keep a 2:3 shape (120 by 180 and 84 by 126).
    return wide ? HeaderSizes{120, 180, 20, 22, 6} : HeaderSizes{84, 126, 14, 18, 5};
}
} // namespace

TitleEditorHeader::TitleEditorHeader(Json adminRecord, Json genres, AdminTitleEditor* editor, QWidget* parent)
    : QWidget(parent)
    , m_record(std::move(adminRecord))
    , m_genres(std::move(genres))
    , m_editor(editor)
{
    setObjectName(QStringLiteral("TitleEditorHeader"));
    const QString poster = stringOrEmpty(memberOf(m_record, "poster_url"));
    // Without a poster m_backdrop stays null and paintEvent() draws nothing.
    if (!poster.isEmpty()) {
        m_backdrop = new BackdropImageLayer(poster, colorForText(titleSeedName(m_record)), this, this);
        // The layer is drawn from paintEvent(), so a change in it shows only once this widget
        // repaints.
        connect(m_backdrop, &PaintLayer::changed, this, qOverload<>(&QWidget::update));
    }
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    // Needs the layout set just above. The real width is not known yet, so the card starts wide
    // and the first resize below 420 px rebuilds it narrow.
    rebuild(true);
}

void TitleEditorHeader::rebuild(bool wide)
{
    m_wide = wide;
    if (m_panel) {
        // The old panel leaves the layout at once, but its deletion waits for the event loop, so a
        // child still handling an event is not destroyed under it.
        layout()->removeWidget(m_panel);
        m_panel->deleteLater();
    }
    const HeaderSizes s = sizesFor(wide);
    const QString seed = titleSeedName(m_record);

    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(s.gap);
    row->addWidget(new AdminThumbnail(stringOrEmpty(memberOf(m_record, "poster_url")), s.thumbWidth, s.thumbHeight,
                                      kThumbRadius, seed),
                   0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(Spacing::s);
    auto* name = new TextView(QString(), textStyle(s.nameSize, 900).withHeight(1.35));
    showName(name, adminTitleName(m_record));
    name->setObjectName(QStringLiteral("titleName"));
    nameRow->addWidget(name, 1);
    // The tap handler holds a guarded pointer: once the editor is gone, a tap does nothing.
    const QPointer<AdminTitleEditor> page = m_editor;
    nameRow->addWidget(new ToolbarIconButton(Icon("content_copy"), QStringLiteral("کپی شناسه"), [page] {
        if (page)
            launchDetached(copyIdWithSnack(page, page->titleId()), "Copy title id");
    }), 0, Qt::AlignTop);
    column->addLayout(nameRow);
    column->addSpacing(10);

    auto* chips = new QWidget;
    auto* wrap = new WrapLayout(chips, Spacing::s, Spacing::s);
    const Json& kind = memberOf(m_record, "kind");
    wrap->addWidget(new StatusChip(adminLabel(kind), stringOrEmpty(kind) == QLatin1String("series") ? Tone::info : Tone::accent));
    const Json& year = memberOf(m_record, "year");
    if (!year.is_null() && !valueText(year).isEmpty())
        wrap->addWidget(new FactLine(Icon("calendar_today"), formatPersianCount(year)));
    const Json& active = memberOf(m_record, "is_active");
    // Only a real boolean gives a visibility chip; a null value shows neither chip instead of
    // passing for hidden.
    if (active.is_boolean())
        wrap->addWidget(active.get<bool>() ? new StatusChip(QStringLiteral("در حال نمایش"), Tone::success)
                                           : new StatusChip(QStringLiteral("پنهان"), Tone::warning));
    QStringList names;
    for (const Json& g : readObjectList(m_genres))
        names << idText(memberOf(g, "name"));
    for (const QString& g : localizedGenreNames(names))
        wrap->addWidget(new FactLine(Icon("sell"), g));
    column->addWidget(chips);

    const QString overview = idText(memberOf(m_record, "overview"));
    if (!overview.isEmpty()) {
        column->addSpacing(12);
        auto* synopsis = new TextView(overview, textStyle(14, 400, Palette::textSecondary).withHeight(1.7));
        synopsis->setObjectName(QStringLiteral("synopsis"));
        synopsis->setDirection(textDirectionOf(overview));
        synopsis->setMaxLines(s.synopsisLines);
        column->addWidget(synopsis);
    }
    // Takes the spare height when the thumbnail is taller than the texts, which keeps them at the
    // top.
    column->addStretch(1);
    row->addLayout(column, 1);

    auto* panel = new SurfacePanel(content, QMargins(kPadding, kPadding, kPadding, kPadding));
    panel->setRadius(kRadius);
    m_panel = panel;
    layout()->addWidget(panel);
}

int TitleEditorHeader::heightForWidth(int width) const
{
    // The layout has no margins, so the panel gets the full width. A panel without
    // height-for-width answers with its size hint, and no panel gives 0.
    return m_panel && m_panel->hasHeightForWidth() ? m_panel->heightForWidth(width)
                                                   : (m_panel ? m_panel->sizeHint().height() : 0);
}

void TitleEditorHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Reads the new width from the event: 420 counts as wide, 419 as narrow. Resizes that stay on
    // one side keep the present panel.
    const bool wide = event->size().width() >= kWideFrom;
    if (wide != m_wide)
        rebuild(wide);
}

void TitleEditorHeader::paintEvent(QPaintEvent*)
{
    if (!m_backdrop)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    // The clip uses the panel's own radius, so the poster does not show past its rounded corners.
    // Child widgets paint after this one, which puts the panel on top.
    clip.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    p.setClipPath(clip);
    p.setOpacity(kBackdropOpacity);
    m_backdrop->paint(p, QRectF(rect()));
}
