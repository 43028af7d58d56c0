// Scenes of the watch-party screens: the join page, the party panel with a
// party of a running service, and the start panel.
#include "gallery/gallery.h"
#include "gallery/scene_root.h"

#include "core/base/api_error.h"
#include "core/service/party_api.h"
#include "core/state/app_state.h"
#include "core/state/session_store.h"
#include "kit/style/app_theme.h"
#include "kit/tokens/tokens.h"
#include "playback/party/party_join_page.h"
#include "playback/party/party_panel.h"
#include "playback/party/party_room.h"
#include "playback/party/party_session.h"
#include "playback/party/party_texts.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <iostream>

namespace {
// The party panel's surface: #141419, opaque.
class PanelBackground : public QWidget
{
public:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Palette::surface); }
};

QCoro::Task<> nothing()
{
    co_return;
}

// A panel-sized page holding `panel`.
std::unique_ptr<QWidget> panelPage(QWidget* panel)
{
    auto page = std::make_unique<PanelBackground>();
    auto* box = new QVBoxLayout(page.get());
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(panel);
    return page;
}
} // namespace

// party-join [--code TEXT]: the join page, the field holding TEXT (an unreadable one shows its error).
QV_GALLERY_SCENE("party-join", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    applyAppTheme(*qApp);
    Gallery::SceneRoot root = Gallery::makeSceneRoot(args, QStringLiteral("party"));
    auto* page = new PartyJoinPage(args.value(QStringLiteral("code")));
    co_await Gallery::showFirstPage(root, page);
    if (args.named.contains(QStringLiteral("code")) && !parsePartyCode(args.value(QStringLiteral("code"))))
        page->submitPartyCode();
    co_await Gallery::settle(600);
    co_return std::move(root.view);
});

// party-panel --origin URL --code CODE [--size WxH] [--identifier I --password P] [--members]:
// the room of the service's party CODE, seen by the viewer (or I), once it is live.
QV_GALLERY_SCENE("party-panel", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    applyAppTheme(*qApp);
    Gallery::SceneRoot root = Gallery::makeSceneRoot(args, QStringLiteral("party"));
    co_await Gallery::signInAs(root.state, args.value(QStringLiteral("identifier"), QStringLiteral("viewer")),
                               args.value(QStringLiteral("password"), QStringLiteral("viewer-pass-1")));
    PartySnapshot snapshot;
    try {
        snapshot = co_await fetchParty(root.state->apiClient(), args.value(QStringLiteral("code")));
    } catch (const ApiError& e) {
        std::cerr << "party-panel: " << e.message().toStdString() << "\n";
        co_return Gallery::darkPage();
    }
    const QString me = root.state->session().currentUser() ? root.state->session().currentUser()->userId() : QString();
    auto* session = new PartySession(&root.state->apiClient(), me, snapshot, root.view.get());
    PartyPanelInput input;
    input.session = session;
    input.signedIn = true;
    input.start = [] { return nothing(); };
    input.leave = [] { return nothing(); };
    auto* panel = new PartyPanel(input);
    co_await Gallery::showFirstPage(root, panelPage(panel).release());
    co_await Gallery::waitUntil([session] { return session->status() == PartyConnection::live; }, 3000);
    if (args.flag(QStringLiteral("members")) && panel->room())
        panel->room()->toggleMembers();
    co_await Gallery::settle(700);
    co_return std::move(root.view);
});

// party-start [--signed-out]: the party panel without a party.
QV_GALLERY_SCENE("party-start", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    applyAppTheme(*qApp);
    PartyPanelInput input;
    input.signedIn = !args.flag(QStringLiteral("signed-out"));
    input.start = [] { return nothing(); };
    auto page = panelPage(new PartyPanel(input));
    co_await Gallery::settle(200);
    co_return page;
});
