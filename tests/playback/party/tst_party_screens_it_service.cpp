// The join page and the party room against the local service: the join
// paths (an unreadable code, signed out, a failed fetch, the player opened),
// and the room's chat (sent lines come back through the stream, a second
// send while one is on its way does nothing, refusals keep the text).
#include "core/chrome/destinations.h"
#include "core/service/party_api.h"
#include "kit/layers/snack_bar.h"
#include "playback/party/party_actions.h"
#include "playback/party/party_chat_list.h"
#include "playback/party/party_composer.h"
#include "playback/party/party_invite_bar.h"
#include "playback/party/party_join_page.h"
#include "playback/party/party_room.h"
#include "playback/party/party_session.h"
#include "support/outcome.h"
#include "support/service_fixture.h"
#include "support/signed_in_window.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {
// Records the player openings and declines every sign-in.
class FakeDestinations : public Destinations
{
public:
    // An empty coroutine finishes at once, so a caller awaiting it carries on with nothing opened.
    QCoro::Task<> openAccountDestination(QWidget*, AccountMenuDestination) override { co_return; }
    QCoro::Task<> openDownloads(QWidget*) override { co_return; }
    QCoro::Task<> openNotifications(QWidget*) override { co_return; }
    QCoro::Task<> openTitle(QWidget*, Title, std::optional<PosterHeroSpec>) override { co_return; }
    // Keeps the fields of the latest request for the test to compare. The counter shows whether
    // there was more than one, since a second request would overwrite the first.
    QCoro::Task<> openPlayer(QWidget*, PlayerRequest request) override
    {
        ++players;
        openedTitle = request.title;
        openedSeason = request.season;
        openedEpisode = request.episode;
        openedSource = request.sourceId;
        openedParty = request.party;
        co_return;
    }
    // The answer false stands for a visitor who closes the sign-in without using it.
    QCoro::Task<bool> signIn(QWidget*) override
    {
        ++signIns;
        co_return false;
    }
    QCoro::Task<> openAdminTitleEditor(QWidget*, QString) override { co_return; }
    QCoro::Task<> addToPlaylist(QWidget*, Title) override { co_return; }
    QCoro::Task<> openPlaylist(QWidget*, QString) override { co_return; }
    QCoro::Task<> openDownloadChooser(QWidget*, Title, std::optional<int>, std::optional<int>) override { co_return; }

    int players = 0;
    int signIns = 0;
    Title openedTitle;
    // Optional, so that a request without a season, episode or source differs from one that passes
    // 0 or an empty text.
    std::optional<int> openedSeason, openedEpisode;
    std::optional<QString> openedSource;
    std::optional<PartySnapshot> openedParty;
};

// The text is empty both when there is no snack bar host and when the host shows nothing.
QString snackText(QWidget* context)
{
    SnackBarHost* host = SnackBarHost::of(context);
    return host && host->current() ? host->current()->message() : QString();
}

const QSize kWindow(480, 800);

// How many requests of the log asked for a party.
int partyRequests(ServiceFixture& service)
{
    int n = 0;
    // A search from position 0 that must match at 0 is a test for the prefix, so creating,
    // fetching and chatting all count. An entry without a path reads as empty and is not counted.
    for (const Json& r : service.log())
        if (r.value("path", std::string()).rfind("/api/v1/parties", 0) == 0)
            ++n;
    return n;
}
} // namespace

// One service is shared by the tests, while each test builds its own window. The join tests
// install a FakeDestinations before the page opens, so joining ends in recorded values instead of
// a real player. The room tests create a party through the API, build a PartySession from the
// answer and hand it to a PartyRoom. They wait for the live status before they send, because a
// sent line is shown when the stream returns it.
class TestPartyScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        prepareRightToLeftViews();
        QVERIFY(m_service.startAsServiceOrigin());
    }

    void joinRefusesAnUnreadableCode()
    {
        // The log is shared between tests, so it is emptied before the party requests are counted.
        m_service.reset();
        SignedInWindow w("viewer", "viewer-pass-1", kWindow);
        FakeDestinations fake;
        installDestinations(w.window.get(), &fake);
        // The link holds a code, but under the parameter p. The links that are accepted carry it
        // under party.
        auto* page = w.open(new PartyJoinPage(QStringLiteral("https://x.example/?p=abcd2345")));
        QTest::mouseClick(page->joinButton(), Qt::LeftButton);
        QCOMPARE(page->errorText(), kInvalidPartyCodeText);
        // A wrongly sent request would need some time to reach the log, so a count taken at once
        // could be 0 by mere timing.
        QTest::qWait(50);
        QCOMPARE(partyRequests(m_service), 0);
        // A good code clears the error and asks.
        page->codeField()->setText(QStringLiteral("zzzz9999"));
        page->submitPartyCode();
        // Checked without waiting: the old error goes away when the code is submitted, before the
        // service answers.
        QCOMPARE(page->errorText(), QString());
        QTRY_COMPARE(partyRequests(m_service), 1);
        // A code the service does not know: its error under the field too.
        QTRY_COMPARE(page->errorText(), QStringLiteral("دورهمی پیدا نشد."));
        QCOMPARE(snackText(page), QString());
    }

    void joinSignedOutAsksForSignIn()
    {
        SignedInWindow w(nullptr, nullptr, kWindow);
        FakeDestinations fake;
        installDestinations(w.window.get(), &fake);
        m_service.reset();
        // The spaces and capitals are accepted: the code gets as far as the sign-in question
        // instead of an error under the field.
        auto* page = w.open(new PartyJoinPage(QStringLiteral(" ABCD2345 ")));
        QTest::keyClick(page->codeField(), Qt::Key_Return);
        QTRY_COMPARE(fake.signIns, 1);
        QCOMPARE(snackText(page), QStringLiteral("برای پیوستن به دورهمی وارد حساب شوید"));
        // Leaves time for a player or a request that should not follow the declined sign-in.
        QTest::qWait(50);
        QCOMPARE(fake.players, 0);
        QCOMPARE(partyRequests(m_service), 0);
    }

    void joinShowsAFailedFetch()
    {
        SignedInWindow w("viewer", "viewer-pass-1", kWindow);
        FakeDestinations fake;
        installDestinations(w.window.get(), &fake);
        // Any other failure than an unknown code goes to a snack.
        m_service.script(Json{{"method", "GET"}, {"path", "/api/v1/parties/nosuch12"}, {"status", 403},
                              {"body", {{"error", {{"message", "این دورهمی خصوصی است."}, {"code", "forbidden"}}}}}});
        auto* page = w.open(new PartyJoinPage(QStringLiteral("nosuch12")));
        // The scripted answer is tied to its path, so the code in the field has to be the one in
        // that path.
        page->submitPartyCode();
        QTRY_COMPARE(snackText(page), QStringLiteral("این دورهمی خصوصی است."));
        // The field keeps no error here, the reverse of the unknown code, which is shown under the
        // field and not in a snack.
        QCOMPARE(page->errorText(), QString());
        QCOMPARE(fake.players, 0);
        QCOMPARE(fake.signIns, 0);
    }

    void joinOpensThePlayerOnTheParty()
    {
        SignedInWindow w("viewer", "viewer-pass-1", kWindow);
        FakeDestinations fake;
        installDestinations(w.window.get(), &fake);
        // The values 2, 3 and l9 are chosen to be recognised: they have to come back as the
        // season, episode and source of the player request.
        const Outcome<PartySnapshot> created = waitForOutcome(createParty(
            w.state->apiClient(), QStringLiteral("t01"), true, 12.5, 2, 3, QStringLiteral("l9"), QString()));
        QVERIFY(created.data);
        // An invite link, as a friend would paste it.
        auto* page = w.open(new PartyJoinPage(m_service.origin() + QStringLiteral("/?party=") + created.data->code.toUpper()));
        page->submitPartyCode();
        QTRY_COMPARE(fake.players, 1);
        QCOMPARE(fake.openedTitle.id, QStringLiteral("t01"));
        QCOMPARE(fake.openedTitle.kind, MediaType::movie);
        QCOMPARE(fake.openedSeason, std::optional<int>(2));
        QCOMPARE(fake.openedEpisode, std::optional<int>(3));
        QCOMPARE(fake.openedSource, std::optional<QString>(QStringLiteral("l9")));
        QVERIFY(fake.openedParty);
        // The pasted link had the code in capitals, yet the party handed to the player carries it
        // as it was created.
        QCOMPARE(fake.openedParty->code, created.data->code);
    }

    void roomSendsChatOnce()
    {
        SignedInWindow w("viewer", "viewer-pass-1", kWindow);
        const Outcome<PartySnapshot> created = waitForOutcome(
            createParty(w.state->apiClient(), QStringLiteral("t01"), false, 0, 0, 0, QString(), QString()));
        QVERIFY(created.data);
        auto* session = new PartySession(&w.state->apiClient(), QStringLiteral("u1"), *created.data);
        auto* room = w.open(new PartyRoom(session, {}, true));
        // The session has to exist before the room that takes it. As the room's child it is
        // deleted together with it.
        session->setParent(room);
        QTRY_COMPARE(session->status(), PartyConnection::live);
        QCOMPARE(room->inviteBar()->shownCode(), created.data->code.toUpper());
        // Counted once live and compared as a difference, since the list need not be empty before
        // the first line is sent.
        const int before = room->chatList()->messageCount();
        // The outer spaces are there to be trimmed: the line arrives without them.
        room->composer()->field()->setPlainText(QStringLiteral("  سلام به همه  "));
        // The button and Enter both run the send; the second finds one on its way.
        QTest::mouseClick(room->composer()->sendButton(), Qt::LeftButton);
        // The flag has to be up before the service answers, or the Enter below would start a
        // second send.
        QVERIFY(room->isSending());
        QTest::keyClick(room->composer()->field(), Qt::Key_Return);
        QTRY_VERIFY(!room->isSending());
        QCOMPARE(snackText(room), QString());
        QCOMPARE(room->composer()->text(), QString());
        // A wait of its own: the send can be finished before the stream has brought the line back.
        QTRY_COMPARE(room->chatList()->messageCount(), before + 1);
        QCOMPARE(session->chat().last().text, QStringLiteral("سلام به همه"));
        // The service's log settles that a single request was made, which the chat list alone
        // would not prove.
        const Json sent = m_service.requests(QStringLiteral("/api/v1/parties/") + created.data->code + "/chat");
        QCOMPARE(sent.size(), size_t(1));
    }

    // The snack column is both the message the service is told to refuse with and the text
    // expected on screen, so it has to pass through unchanged in both rows.
    void roomKeepsTheTextOfARefusedLine_data()
    {
        QTest::addColumn<bool>("ended");
        QTest::addColumn<QString>("snack");
        QTest::newRow("refused by the service") << false << "پیام نامناسب است.";
        QTest::newRow("the party is over") << true << "دورهمی تمام شده است.";
    }
    void roomKeepsTheTextOfARefusedLine()
    {
        QFETCH(bool, ended);
        QFETCH(QString, snack);
        SignedInWindow w("viewer", "viewer-pass-1", kWindow);
        const Outcome<PartySnapshot> created = waitForOutcome(
            createParty(w.state->apiClient(), QStringLiteral("t01"), false, 0, 0, 0, QString(), QString()));
        QVERIFY(created.data);
        auto* session = new PartySession(&w.state->apiClient(), QStringLiteral("u1"), *created.data);
        auto* room = w.open(new PartyRoom(session, {}, true));
        session->setParent(room);
        QTRY_COMPARE(session->status(), PartyConnection::live);
        // The path contains the code of the party just created, so the refusal can only be
        // scripted after the creation succeeded.
        m_service.script(Json{{"method", "POST"},
                              {"path", toStd("/api/v1/parties/" + created.data->code + "/chat")},
                              {"status", 403},
                              {"body", {{"error", {{"message", toStd(snack)}, {"code", "refused"}}}}}});
        if (ended) {
            // Ending the party changes the room at once, so the banner, the hidden parts and the
            // menu are checked without waiting.
            session->endParty(QStringLiteral("میزبان دورهمی را بست."));
            QVERIFY(room->endedBanner()->isVisible());
            QCOMPARE(room->endedBanner()->message(), QStringLiteral("میزبان دورهمی را بست."));
            QVERIFY(!room->inviteBar()->isVisible());
            QVERIFY(!room->composer()->isVisible());
            QCOMPARE(room->moreMenuLabels(), QStringList{QStringLiteral("بستن دورهمی")});
        } else {
            // While the party runs, this user's menu has three entries; once it has ended, a
            // single one that closes it is left.
            QCOMPARE(room->moreMenuLabels(), (QStringList{QStringLiteral("دعوت دوستان"), QStringLiteral("کپی لینک دعوت"),
                                                          QStringLiteral("ترک دورهمی")}));
        }
        // In the ended row the composer is hidden, but its field still takes text. The send is
        // therefore called directly, as a hidden button could not be clicked.
        room->composer()->field()->setPlainText(QStringLiteral("سلام"));
        // Waiting for the whole coroutine means the answer has been handled, so the checks below
        // need no retries.
        QCoro::waitFor(room->sendRoomChat());
        QCOMPARE(snackText(room), snack);
        // A refused line stays in the field and can be sent again, whereas a successful send
        // empties it.
        QCOMPARE(room->composer()->text(), QStringLiteral("سلام"));
        QVERIFY(!room->isSending());
    }

    void inviteLinkIsTheOriginWithTheCode()
    {
        SignedInWindow w("viewer", "viewer-pass-1", kWindow);
        const Outcome<PartySnapshot> created = waitForOutcome(
            createParty(w.state->apiClient(), QStringLiteral("t01"), false, 0, 0, 0, QString(), QString()));
        QVERIFY(created.data);
        PartySession session(&w.state->apiClient(), QStringLiteral("u1"), *created.data);
        // The link holds the code as created, while the room's invite bar shows it in capitals.
        QCOMPARE(partyInviteLink(session), m_service.origin() + QStringLiteral("/?party=") + created.data->code);
        // No room owns this session, so the test closes it itself while the window and its API
        // client still exist.
        session.closePartySession();
    }

private:
    // A member of the test object, so it outlives the windows and sessions that the tests create
    // on the stack.
    ServiceFixture m_service;
};

QTEST_MAIN(TestPartyScreens)
#include "tst_party_screens_it_service.moc"
