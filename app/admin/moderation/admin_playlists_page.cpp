/*
 * Fills a page scaffold with one paged list. The loader turns an offset and a limit into a
 * playlists request, and the row builder turns each returned item into a moderation row, passing
 * on the callback that reloads the list. Neither keeps a raw pointer to the state or the page.
 */
#include "admin/moderation/admin_playlists_page.h"

#include "admin/moderation/moderation_model.h"
#include "admin/kit/admin_actions.h"
#include "admin/moderation/moderation_queues.h"
#include "core/service/admin_moderation_api.h"
#include "core/state/app_state.h"
#include "kit/lists/paged_list.h"
#include "kit/media/page_scaffold.h"

#include <QVBoxLayout>

AdminPlaylistsPage::AdminPlaylistsPage(AppState* state, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AdminPlaylistsPage"));
    // A load may start after the state is destroyed; the guarded pointer then reads null instead
    // of dangling.
    const QPointer<AppState> s(state);
    auto loader = [s](int offset, int limit) { return sendAdminRequest(s, ModerationRequests::playlists(offset, limit)); };
    const QPointer<AdminPlaylistsPage> self(this);
    auto rows = [self](const Json& item, PagedList::ReloadCallback reload) -> QWidget* {
        return buildAdminPlaylistRow(self, item, std::move(reload));
    };
    m_list = new PagedList(std::move(loader), std::move(rows), {}, ModerationText::playlistsEmpty,
                           Icon("playlist_remove"));

    PageScaffoldSpec spec;
    spec.title = ModerationText::playlistsTitle;
    spec.subtitle = ModerationText::playlistsSubtitle;
    spec.icon = Icon("playlist_play");
    spec.body = m_list;
    spec.maxContentWidth = kMaxContentWidth;
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new PageScaffold(std::move(spec)));
}
