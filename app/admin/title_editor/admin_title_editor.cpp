#include "admin/title_editor/admin_title_editor.h"

#include "admin/kit/admin_buttons.h"
#include "admin/kit/admin_list_tile.h"
#include "admin/kit/admin_parts.h"
#include "admin/title_editor/title_editor_actions.h"
#include "admin/title_editor/title_editor_header.h"
#include "admin/title_editor/title_editor_model.h"
#include "admin/title_editor/title_links_section.h"
#include "core/base/launch.h"
#include "core/models/models_json.h"
#include "core/service/admin_api.h"
#include "core/state/app_state.h"
#include "kit/controls/primary_button.h"
#include "kit/controls/status_chip.h"
#include "kit/controls/surface_panel.h"
#include "kit/lists/wrap_layout.h"
#include "kit/media/page_scaffold.h"
#include "kit/motion/fade_slide_in.h"
#include "kit/paint/icon_badge.h"
#include "kit/style/transparent_scroll.h"
#include "kit/text/persian.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <stdexcept>

namespace {
constexpr int kHeaderRise = 14;
constexpr int kHeaderMs = 600;
constexpr int kButtonsDelayMs = 80;
constexpr int kLockedDelayMs = 120;

// Runs an action of the page while its view is alive.
std::function<void()> onPage(QWidget* view, std::function<QCoro::Task<>(QWidget*)> action, const char* what)
{
    const QPointer<QWidget> page(view);
    return [page, action = std::move(action), what] {
        if (page)
            launchDetached(action(page), what);
    };
}

QWidget* actionButtons(QWidget* view, const QString& id, const TitleRecords& records, const std::function<void()>& reload)
{
    const Json admin = records.first;
    const Json pub = records.second;
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("editorActions"));
    auto* wrap = new WrapLayout(box, 8, 8);
    wrap->setLineAlignment(WrapLayout::LineAlignment::center);

    auto* edit = new PrimaryButton(QStringLiteral("ویرایش"));
    edit->setIcon(Icon("edit"));
    edit->setOnTap(onPage(view, [id, admin, reload](QWidget* c) { return editTitleFields(c, id, admin, reload); }, "Edit title"));
    wrap->addWidget(edit);
    auto add = [&](const QString& label, const Icon& icon, Tone tone, std::function<QCoro::Task<>(QWidget*)> action,
                   const char* what) {
        wrap->addWidget(new AdminActionButton(label, onPage(view, std::move(action), what), icon, tone));
    };
    add(QStringLiteral("ژانر‌ها"), Icon("category"), Tone::neutral,
        [id, pub, reload](QWidget* c) { return chooseTitleGenres(c, id, pub, reload); }, "Title genres");
    add(QStringLiteral("نمایش"), Icon("visibility"), Tone::success,
        [id, reload](QWidget* c) { return setTitleVisible(c, id, true, reload); }, "Show title");
    add(QStringLiteral("پنهان کردن"), Icon("visibility_off"), Tone::warning,
        [id, reload](QWidget* c) { return setTitleVisible(c, id, false, reload); }, "Hide title");
    if (!lockedKeys(admin).isEmpty())
        add(QStringLiteral("باز کردن قفل"), Icon("lock_open"), Tone::neutral,
            [id, admin, reload](QWidget* c) { return unlockTitleField(c, id, admin, reload); }, "Unlock fields");
    add(QStringLiteral("تاریخچهٔ ادغام"), Icon("history"), Tone::neutral,
        [id](QWidget* c) { return showTitleMerges(c, id); }, "Merge history");
    add(QStringLiteral("ادغام در…"), Icon("merge_type"), Tone::info, [id](QWidget* c) { return mergeTitleInto(c, id); },
        "Merge title");
    add(QStringLiteral("حذف"), Icon("delete"), Tone::danger, [id](QWidget* c) { return deleteTitle(c, id); }, "Delete title");
    return box;
}

QWidget* lockedPanel(const QStringList& keys)
{
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new IconBadge(Icon("lock"), Palette::warning, 34), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(new TextView(QStringLiteral("فیلد‌های قفل\u200Cشده"), textStyle(15, 800)));
    column->addWidget(new TextView(QStringLiteral("کرالر این مقادیر را تغییر نمی\u200Cدهد."),
                                   textStyle(12.5, 400, Palette::textMuted)));
    column->addSpacing(10);
    auto* chips = new QWidget;
    auto* wrap = new WrapLayout(chips, Spacing::s, Spacing::s);
    for (const QString& key : keys)
        wrap->addWidget(new StatusChip(lockedFieldLabel(key), Tone::warning, Icon("lock_outlined")));
    column->addWidget(chips);
    row->addLayout(column, 1);
    auto* panel = new SurfacePanel(content, QMargins(14, 14, 14, 14));
    panel->setRadius(18);
    panel->setBorderColor(withAlpha(Palette::warning, 0.35));
    panel->setObjectName(QStringLiteral("lockedFields"));
    return panel;
}

QWidget* sourcesSection(const Json& admin, int& rowIndex)
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("sourcesSection"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Spacing::s);
    column->addWidget(new AdminSectionHeader(QStringLiteral("یافت\u200Cشده در"), {}, Icon("travel_explore"), QString(),
                                             QMargins(0, 24, 0, 12)));
    const std::vector<Json> sources = objectsOf(admin, "sources");
    if (sources.empty())
        column->addWidget(new AdminEmptyState(QStringLiteral("از هیچ منبعی دریافت نشده"), Icon("hub_outlined")));
    for (const Json& s : sources) {
        const QString name = idText(memberOf(s, "source"));
        const Json& error = memberOf(s, "has_error");
        const bool failed = error.is_boolean() && error.get<bool>();
        AdminListTile::Fields f;
        f.title = isolateText(name);
        f.leading = new IconBadge(Icon("language"), colorForText(name), 40);
        f.chips.push_back(failed ? new StatusChip(QStringLiteral("آخرین دریافت ناموفق بود"), Tone::danger)
                                 : new StatusChip(QStringLiteral("سالم"), Tone::success));
        f.body = idText(memberOf(s, "url"));
        f.bodyLtr = true;
        f.bodyMaxLines = 2;
        column->addWidget(staggeredFadeIn(rowIndex++, new AdminListTile(std::move(f))));
    }
    return box;
}
} // namespace

QWidget* buildTitleEditorView(const QString& titleId, const TitleRecords& records, std::function<void()> reload)
{
    const Json& admin = records.first;
    const Json& pub = records.second;
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("titleEditorView"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 48);
    column->setSpacing(0);
    column->addWidget(new FadeSlideIn(new TitleEditorHeader(admin, memberOf(pub, "genres"), titleId), 0, kHeaderRise, kHeaderMs));
    column->addSpacing(16);
    column->addWidget(new FadeSlideIn(actionButtons(content, titleId, records, reload), kButtonsDelayMs, kHeaderRise, kHeaderMs));
    const QStringList locked = lockedKeys(admin);
    if (!locked.isEmpty()) {
        column->addSpacing(16);
        column->addWidget(new FadeSlideIn(lockedPanel(locked), kLockedDelayMs, kHeaderRise, kHeaderMs));
    }
    int rowIndex = 0;
    column->addWidget(buildLinksSection(pub, titleId, reload, rowIndex));
    column->addWidget(buildEpisodesSection(pub, titleId, reload, rowIndex));
    column->addWidget(sourcesSection(admin, rowIndex));
    column->addStretch(1);

    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTransparentScrollContent(area, content);
    return area;
}

AdminTitleEditor::AdminTitleEditor(const QString& titleId, QWidget* parent) : QWidget(parent), m_titleId(titleId)
{
    setObjectName(QStringLiteral("AdminTitleEditor"));
    m_body = new QWidget;
    auto* holder = new QVBoxLayout(m_body);
    holder->setContentsMargins(0, 0, 0, 0);

    PageScaffoldSpec spec;
    spec.title = QStringLiteral("مدیریت عنوان");
    spec.icon = Icon("movie_filter");
    spec.body = m_body;
    spec.maxContentWidth = kMaxContentWidth;
    m_frame = new PageScaffold(std::move(spec));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_frame);
}

void AdminTitleEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_loader)
        startLoading();
}

// The loader starts once the page is inside the window, where it finds the app state.
void AdminTitleEditor::startLoading()
{
    const QPointer<AdminTitleEditor> self(this);
    auto load = [self]() -> QCoro::Task<TitleRecords> {
        AppState* state = self ? appStateOf(self) : nullptr;
        if (!state)
            throw std::runtime_error("The title editor has no app state");
        const QString id = self->m_titleId;
        TitleRecords records = co_await AdminApi(state->apiClient()).loadTitleRecords(id);
        co_return records;
    };
    auto build = [self](const TitleRecords& records, RecordLoaderView::ReloadCallback reload) -> QWidget* {
        return self ? self->buildView(records, std::move(reload)) : nullptr;
    };
    m_loader = new RecordLoader<TitleRecords>(std::move(load), std::move(build));
    m_body->layout()->addWidget(m_loader);
}

QWidget* AdminTitleEditor::buildView(const TitleRecords& records, RecordLoaderView::ReloadCallback reload)
{
    return buildTitleEditorView(m_titleId, records, std::move(reload));
}
