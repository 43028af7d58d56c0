/*
 * Lists the blog's posts and lets staff write, edit and delete them. The page gives a PagedList
 * three callbacks: one requests a slice by offset and limit, one turns a record into a row, and
 * one builds the new-post button. The reload callback that the list hands to the rows and header
 * travels on to the delete action and the form, so that a change can refresh the list. Taps and
 * builders may run after the page has gone, so they hold it through a QPointer and check it first.
 */
#include "admin/blog/admin_blog_page.h"

#include "admin/blog/blog_model.h"
#include "admin/kit/admin_actions.h"
#include "admin/kit/admin_buttons.h"
#include "admin/kit/admin_label.h"
#include "admin/kit/admin_list_tile.h"
#include "admin/kit/admin_thumbnail.h"
#include "admin/kit/admin_toolbar.h"
#include "admin/kit/fact_line.h"
#include "core/base/digits.h"
#include "core/base/launch.h"
#include "core/service/admin_home_api.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "kit/controls/primary_button.h"
#include "kit/controls/status_chip.h"
#include "kit/forms/form_dialog.h"
#include "kit/layers/dialog_route.h"
#include "kit/lists/paged_list.h"
#include "kit/media/page_scaffold.h"
#include "kit/paint/icon_badge.h"
#include "kit/text/persian.h"
#include "kit/tokens/tokens.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr qreal kBadgeSize = 40;
} // namespace

// Passing no post selects the new-post mode: the same optional decides the fields, the request
// body and the dialog's title. The submit callback keeps its own copy of the record, because it
// runs later, when the form is submitted.
QCoro::Task<> showBlogPostForm(QWidget* context, std::function<void()> refresh, std::optional<Json> post)
{
    const std::optional<Json> record = post;
    co_await submitAdminForm(context, blogPostFields(record), [record](Json values) { return blogPostRequest(record, values); },
                             std::move(refresh), record ? BlogText::editPost : BlogText::newPost);
}

// The post must be a JSON object, since value() throws on other types. The page is passed as
// context for dialogs and is not made the row's parent here.
QWidget* buildBlogPostRow(QWidget* context, const Json& post, std::function<void()> reload)
{
    const QPointer<QWidget> page(context);
    // The tap callback needs the whole record after this call returns, when the reference may no
    // longer be valid.
    const Json record = post;
    const Json id = post.value("id", Json());
    const Json titleValue = post.value("title", Json());
    // A missing or null title becomes an empty string without going through valueText.
    const QString title = titleValue.is_null() ? QString() : valueText(titleValue);
    const bool published = isPublishedPost(post);

    AdminListTile::Fields f;
    f.title = title;
    const QString cover = blogCoverUrl(post);
    // Without a cover, the badge's colour still tells the states apart: teal for published, muted
    // for a draft.
    if (!cover.isEmpty())
        f.leading = new AdminThumbnail(cover, AdminBlogPage::kCoverWidth, AdminBlogPage::kCoverHeight,
                                       AdminBlogPage::kCoverRadius, title);
    else
        f.leading = new IconBadge(Icon("article"), published ? Palette::teal : Palette::textMuted, kBadgeSize);
    f.leading->setObjectName(QStringLiteral("postLeading"));
    f.chips.push_back(published ? new StatusChip(BlogText::published, Tone::success)
                                : new StatusChip(BlogText::draft, Tone::neutral, Icon("edit_note")));
    // A missing slug falls back to empty text, so the chip is added either way.
    f.chips.push_back(new FactLine(Icon("sell"), isolateLtrLines(post.value("slug", Json("")))));
    f.meta << dateTimeText(post.value("updated_at", Json()));
    // The page may be gone by the time of the tap, so it is checked before the AppState is looked
    // up through it. The request is made inside the inner callback, which leaves it to
    // confirmDeleteAndRun whether and when it is sent.
    f.actions.push_back(new ToolbarIconButton(Icon("delete"), BlogText::remove, [page, id, reload] {
        if (!page)
            return;
        const QPointer<AppState> state(appStateOf(page));
        launchDetached(ignoreOutcome(confirmDeleteAndRun(page, reload, BlogText::thisPost, [state, id] {
                           return sendAdminRequest(state, BlogRequests::remove(id));
                       })),
                       "Delete a blog post");
    }, Palette::danger));
    // The form is filled from the record this row was built with; nothing is fetched again before
    // editing.
    f.onTap = [page, record, reload] {
        if (page)
            launchDetached(showBlogPostForm(page, reload, record), "Edit a blog post");
    };
    auto* tile = new AdminListTile(std::move(f));
    tile->setObjectName(QStringLiteral("blogPostRow"));
    return tile;
}

AdminBlogPage::AdminBlogPage(AppState* state, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AdminBlogPage"));
    // The callbacks below are stored in the list and capture this pointer instead of a bare this,
    // so they can tell when the page has been destroyed.
    QPointer<AdminBlogPage> self(this);
    const QPointer<AppState> client(state);
    // A plain function that passes on the task, not a coroutine itself. A coroutine lambda would
    // read its captures through the lambda object, which has to outlive each suspension.
    auto loader = [client](int offset, int limit) -> QCoro::Task<Json> {
        return sendAdminRequest(client, BlogRequests::list(offset, limit));
    };
    auto rows = [self](const Json& item, PagedList::ReloadCallback reload) -> QWidget* {
        return self ? buildBlogPostRow(self, item, std::move(reload)) : nullptr;
    };
    auto header = [self](PagedList::ReloadCallback reload) -> QWidget* {
        auto* add = new PrimaryButton(BlogText::newPost);
        add->setIcon(Icon("add"));
        add->setObjectName(QStringLiteral("newPostButton"));
        // Called without a post, the form opens in its new-post mode, with the slug field.
        add->setOnTap([self, reload] {
            if (self)
                launchDetached(showBlogPostForm(self, reload), "Write a blog post");
        });
        return new AdminToolbar(nullptr, nullptr, {add}, AdminToolbar::inListPadding());
    };
    m_list = new PagedList(std::move(loader), std::move(rows), std::move(header), BlogText::empty, Icon("edit_note"));
    PageScaffoldSpec spec;
    spec.title = BlogText::pageTitle;
    spec.subtitle = BlogText::pageSubtitle;
    spec.icon = Icon("article");
    spec.body = m_list;
    spec.maxContentWidth = kMaxContentWidth;
    m_frame = new PageScaffold(std::move(spec));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    // Adding the frame to the layout makes this page its parent, so the frame is deleted with the
    // page.
    box->addWidget(m_frame);
}
