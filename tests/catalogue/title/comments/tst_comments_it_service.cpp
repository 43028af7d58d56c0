// The comments section against the local service: paging with and without a
// total, a late page after a reload, folding kept across reloads, the
// composer and replies, reactions decided by the service, comments kept in
// place while the list changes, pending comments, plain texts and the
// sign-in gate.
#include "catalogue/title/comments/comment_composer.h"
#include "catalogue/title/comments/comment_item.h"
#include "catalogue/title/comments/comments_section.h"
#include "catalogue/title/comments/spoiler_cover.h"
#include "catalogue/title/comments/comment_entry.h"
#include "core/service/auth_api.h"
#include "core/state/app_state.h"
#include "kit/media/avatar_ring.h"
#include "kit/lists/lazy_row_column.h"
#include "kit/motion/animated_size_box.h"
#include "kit/motion/animation.h"
#include "kit/controls/chip_button.h"
#include "kit/controls/gradient_pill_button.h"
#include "kit/controls/status_chip.h"
#include "kit/controls/notice_box.h"
#include "kit/forms/form_dialog.h"
#include "kit/text/text_view.h"
#include "support/service_fixture.h"
#include "support/outcome.h"
#include "support/signed_in_window.h"

#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

namespace {
ServiceFixture* g_service = nullptr;
const QString kApi = QStringLiteral("/api/v1");

class DecliningDestinations : public ShellDestinations
{
public:
    QCoro::Task<bool> signIn(QWidget*) override
    {
        ++asked;
        co_return false;
    }
    int asked = 0;
};

CommentsSection* openSection(SignedInWindow& rig, const QString& titleId)
{
    auto* section = new CommentsSection(titleId);
    rig.open(section);
    [&] { QTRY_VERIFY_WITH_TIMEOUT(!section->state().loading, 10000); }();
    return section;
}

bool idle(CommentsSection* section)
{
    return QTest::qWaitFor([section] { return !section->state().loading; }, 10000);
}

CommentItem* itemFor(CommentsSection* section, const QString& id)
{
    for (CommentItem* item : section->items())
        if (item->commentId() == id)
            return item;
    return nullptr;
}

// A tap at the middle of `target`, sent to the window at that position.
void tapAt(SignedInWindow& rig, QWidget* target)
{
    const QPoint at = target->mapTo(rig.window.get(), target->rect().center());
    QTest::mouseClick(rig.window->windowHandle(), Qt::LeftButton, {}, at);
}

// The view settles: rows coming into it are built on the next turn of the loop.
void settle()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

QStringList ids(const CommentsSection* section)
{
    QStringList out;
    for (const Json& c : section->state().comments)
        out << QString::fromStdString(c.value("id", ""));
    return out;
}
} // namespace

class TestComments : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        prepareRightToLeftViews();
        g_service = new ServiceFixture;
        QVERIFY(g_service->startAsServiceOrigin());
    }
    void cleanupTestCase() { delete g_service; }
    void init() { g_service->reset(); }

    void paging_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("afterMore");
        QTest::newRow("with a total (pending and rejected ones are the author's)") << "t09" << 20 << 23 << 23;
        QTest::newRow("without a total") << "t02" << 3 << 3 << -1;
    }
    void paging()
    {
        QFETCH(QString, title);
        QFETCH(int, first);
        QFETCH(int, total);
        QFETCH(int, afterMore);
        SignedInWindow rig(nullptr, nullptr, QSize(800, 900));
        CommentsSection* section = openSection(rig, title);
        QCOMPARE(int(section->state().comments.size()), first);
        QCOMPARE(section->state().total, total);
        QCOMPARE(section->moreChip()->isVisible(), afterMore > 0);
        if (afterMore < 0)
            return;
        section->moreChip()->activate();
        QVERIFY(idle(section));
        QCOMPARE(int(section->state().comments.size()), afterMore);
        QVERIFY(!section->moreChip()->isVisible());
        const Json pages = g_service->requests(kApi + "/titles/" + title + "/comments", QStringLiteral("GET"));
        QCOMPARE(QString::fromStdString(pages[1].value("query", Json()).dump()), QStringLiteral(R"({"limit":"20","offset":"20"})"));
        // The reply whose parent came with the second page joined its thread.
        QVERIFY(!section->findChild<QWidget*>(QStringLiteral("thread-c09")));
    }

    // A page asked for before a reload answers after it: it is dropped.
    void lateMoreIsDropped()
    {
        SignedInWindow rig(nullptr, nullptr, QSize(800, 900));
        CommentsSection* section = openSection(rig, QStringLiteral("t09"));
        g_service->script(Json{{"method", "GET"}, {"path", "/api/v1/titles/t09/comments"}, {"delay_ms", 600},
                               {"body", {{"data", {{"items", Json::array({{{"id", "late"}, {"body", "x"}}})}, {"total", 25}}}}}});
        auto more = section->loadComments(true);
        // The reload starts once the service has the request for the further page.
        QTRY_COMPARE(int(g_service->requests(kApi + "/titles/t09/comments", QStringLiteral("GET")).size()), 2);
        QCoro::waitFor(section->reloadComments());
        QCoro::waitFor(std::move(more));
        QVERIFY(idle(section));
        QCOMPARE(int(section->state().comments.size()), 20);
        QVERIFY(!ids(section).contains(QStringLiteral("late")));
    }

    void foldingKeptAcrossReloads()
    {
        SignedInWindow rig(nullptr, nullptr, QSize(800, 900));
        CommentsSection* section = openSection(rig, QStringLiteral("t09"));
        QCOMPARE(section->foldChips().size(), 1);
        QCOMPARE(section->foldChips()[0]->label(), QStringLiteral("دیدن ۲ پاسخ دیگر"));
        QVERIFY(!itemFor(section, QStringLiteral("c04")));
        section->foldChips()[0]->activate();
        QVERIFY(itemFor(section, QStringLiteral("c04")));
        QCoro::waitFor(section->reloadComments());
        QVERIFY(section->foldChips().isEmpty());
        QVERIFY(itemFor(section, QStringLiteral("c05")));
        // A reply to a reply names whom it answers; a direct reply does not.
        QCOMPARE(itemFor(section, QStringLiteral("c03"))->replyToView()->text(), QStringLiteral("در پاسخ به \u2068امیر\u2069"));
        QVERIFY(!itemFor(section, QStringLiteral("c02"))->replyToView());
    }

    void composer()
    {
        SignedInWindow rig("viewer", "viewer-pass-1", QSize(800, 900));
        CommentsSection* section = openSection(rig, QStringLiteral("t01"));
        CommentComposer* composer = section->composer();
        QVERIFY(composer && !section->signInPrompt());
        composer->field()->setPlainText(QStringLiteral("   \n  "));
        QVERIFY(!composer->sendButton()->isEnabled());
        // A refusal keeps the text and shows the message.
        g_service->script(Json{{"method", "POST"}, {"path", "/api/v1/titles/t01/comments"}, {"status", 422},
                               {"body", {{"error", {{"message", "متن نظر خالی است."}, {"code", "empty_body"}}}}}});
        composer->field()->setPlainText(QStringLiteral("  نظر من  "));
        QVERIFY(composer->sendButton()->isEnabled());
        QCoro::waitFor(composer->submitComment());
        QCOMPARE(composer->error(), std::optional<QString>(QStringLiteral("متن نظر خالی است.")));
        QCOMPARE(composer->field()->toPlainText(), QStringLiteral("  نظر من  "));
        const int pagesBefore = int(g_service->requests(kApi + "/titles/t01/comments", QStringLiteral("GET")).size());
        QCoro::waitFor(composer->submitComment());
        QVERIFY(!composer->error());
        QCOMPARE(composer->field()->toPlainText(), QString());
        const Json posts = g_service->requests(kApi + "/titles/t01/comments", QStringLiteral("POST"));
        QCOMPARE(QString::fromStdString(posts[int(posts.size()) - 1].value("body", "")), QStringLiteral(R"({"body":"نظر من"})"));
        QVERIFY(idle(section));
        QTRY_COMPARE(int(g_service->requests(kApi + "/titles/t01/comments", QStringLiteral("GET")).size()), pagesBefore + 1);
        // The viewer's own comment waits for approval: no controls.
        CommentItem* mine = section->items().isEmpty() ? nullptr : itemFor(section, ids(section).first());
        QVERIFY(mine && mine->statusChip());
        QCOMPARE(mine->statusChip()->text(), QStringLiteral("در انتظار تأیید"));
        QVERIFY(!mine->reportChip() && !mine->reactions() && !mine->replyChip());
    }

    void replyReloadsTheFirstPage()
    {
        SignedInWindow rig("viewer", "viewer-pass-1", QSize(800, 900));
        CommentsSection* section = openSection(rig, QStringLiteral("t01"));
        QCoro::waitFor(section->openReplyComposer(QStringLiteral("c31")));
        CommentComposer* reply = section->replyComposer();
        QVERIFY(reply);
        QCOMPARE(reply->hintText(), QStringLiteral("پاسخ به \u2068مهسا\u2069…"));
        QVERIFY(itemFor(section, QStringLiteral("c31"))->replyChip()->isSelected());
        reply->field()->setPlainText(QStringLiteral("موافقم"));
        QCoro::waitFor(reply->submitComment());
        QVERIFY(idle(section));
        const Json posts = g_service->requests(kApi + "/titles/t01/comments", QStringLiteral("POST"));
        QCOMPARE(QString::fromStdString(posts[0].value("body", "")), QStringLiteral(R"({"body":"موافقم","parent_id":"c31"})"));
        QVERIFY(!section->state().replyingTo);
        const Json gets = g_service->requests(kApi + "/titles/t01/comments", QStringLiteral("GET"));
        QCOMPARE(QString::fromStdString(gets[int(gets.size()) - 1]["query"].value("offset", "")), QStringLiteral("0"));
    }

    void reactionsFollowTheService()
    {
        SignedInWindow rig("viewer", "viewer-pass-1", QSize(800, 900));
        CommentsSection* section = openSection(rig, QStringLiteral("t09"));
        QCoro::waitFor(section->reactToComment(QStringLiteral("c01"), QStringLiteral("like")));
        CommentItem* item = itemFor(section, QStringLiteral("c01"));
        QCOMPARE(item->reactions()->likeChip()->label(), QStringLiteral("۱۳"));
        QVERIFY(item->reactions()->likeChip()->isSelected());
        QCoro::waitFor(section->reactToComment(QStringLiteral("c01"), QStringLiteral("dislike")));
        item = itemFor(section, QStringLiteral("c01"));
        QCOMPARE(item->reactions()->likeChip()->label(), QStringLiteral("۱۲"));
        QCOMPARE(item->reactions()->dislikeChip()->label(), QStringLiteral("۲"));
        QVERIFY(!item->reactions()->likeChip()->isSelected());
        // A count of zero shows the thumb alone.
        QCOMPARE(itemFor(section, QStringLiteral("c03"))->reactions()->likeChip()->label(), QString());
    }

    void signInGate()
    {
        SignedInWindow rig(nullptr, nullptr, QSize(800, 900));
        DecliningDestinations declining;
        installDestinations(rig.window.get(), &declining);
        CommentsSection* section = openSection(rig, QStringLiteral("t09"));
        QVERIFY(section->signInPrompt() && !section->composer());
        QCoro::waitFor(section->openReplyComposer(QStringLiteral("c01")));
        QCoro::waitFor(section->reactToComment(QStringLiteral("c01"), QStringLiteral("like")));
        itemFor(section, QStringLiteral("c01"))->reportChip()->activate();
        QTRY_COMPARE(declining.asked, 3);
        QVERIFY(!section->replyComposer());
        QCOMPARE(int(g_service->requests(kApi + "/comments/c01/reactions/like").size()), 0);
        QVERIFY(!rig.window->findChild<FormDialog*>());
    }

    // What the viewer did stays while the list changes: a revealed spoiler
    // stays revealed, and the page keeps its place, through a reaction to
    // another comment, a further page and a reply (which appears under its
    // comment, its composer growing under the comment). Everything is done by
    // taps and keys at window positions; the motion runs on the manual clock.
    void keyedInPlace()
    {
        AnimationDriver& motion = AnimationDriver::instance();
        motion.setManualForTest(true);
        const auto realClock = qScopeGuard([&motion] { motion.setManualForTest(false); });
        SignedInWindow rig("viewer", "viewer-pass-1", QSize(800, 600));
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        auto* section = new CommentsSection(QStringLiteral("t09"));
        scroll->setWidget(section);
        rig.open(scroll);
        QVERIFY(idle(section));
        QScrollBar* bar = scroll->verticalScrollBar();
        // The viewer scrolls until `w` shows, 150 px from the view's edge.
        auto bringIntoView = [&](QWidget* w) {
            settle();
            scroll->ensureWidgetVisible(w, 0, 150);
            settle();
        };
        auto inView = [&](QWidget* w) {
            return w && w->isVisible()
                && scroll->viewport()->rect().contains(w->mapTo(scroll->viewport(), w->rect().center()));
        };
        // Only the threads near the view are built.
        QVERIFY(section->threadColumn()->builtCount() < section->threadColumn()->count());

        // The spoiler some way down the page.
        CommentItem* spoiler = itemFor(section, QStringLiteral("c06"));
        QVERIFY(spoiler && spoiler->spoilerCover());
        bringIntoView(spoiler->spoilerCover());
        SpoilerCover* cover = spoiler->spoilerCover();
        QVERIFY(inView(cover));
        QVERIFY(!cover->isRevealed());
        tapAt(rig, cover);
        QVERIFY(cover->isRevealed());
        // The page's place: where the spoiler's comment stands in the view.
        auto shownAt = [&](QWidget* w) { return w->mapTo(scroll->viewport(), QPoint(0, 0)); };
        QVERIFY(bar->value() > 0);
        QPoint place = shownAt(spoiler);
        // Measuring what changed may take a few turns of the loop.
        auto holds = [&] {
            settle();
            return itemFor(section, QStringLiteral("c06")) == spoiler && spoiler->spoilerCover() == cover
                && cover->isRevealed() && shownAt(spoiler) == place;
        };
        auto where = [&] {
            return QStringLiteral("c06 at %1 (was %2), revealed %3")
                .arg(itemFor(section, QStringLiteral("c06")) ? shownAt(itemFor(section, QStringLiteral("c06"))).y() : -1)
                .arg(place.y())
                .arg(cover->isRevealed());
        };

        // A reaction to another comment in view: only its counts change.
        CommentItem* liked = nullptr;
        for (CommentItem* item : section->items())
            if (item != spoiler && item->reactions() && inView(item->reactions()->likeChip()))
                liked = item;
        QVERIFY(liked);
        const QString likedId = liked->commentId();
        tapAt(rig, liked->reactions()->likeChip());
        QTRY_VERIFY(liked->reactions()->likeChip()->isSelected());
        QCOMPARE(itemFor(section, likedId), liked);
        QTRY_VERIFY2(holds(), qPrintable(where()));

        // The viewer scrolls on to "نظر‌های بیشتر" and taps it: the further
        // page enters below and the view stays about where it was.
        bringIntoView(section->moreChip());
        QVERIFY(inView(section->moreChip()));
        CommentItem* last = section->items().isEmpty() ? nullptr : section->items().last();
        for (CommentItem* item : section->items())
            if (inView(item) && shownAt(item).y() > shownAt(last).y())
                last = item;
        QVERIFY(inView(last));
        const QPoint lastAt = shownAt(last);
        tapAt(rig, section->moreChip());
        QVERIFY(idle(section));
        settle();
        QVERIFY(section->state().comments.size() > 20);
        QCOMPARE(int(section->state().comments.size()), section->state().total);
        // The view did not go back to the top: what was in it still is (a card
        // above it that joined its parent's thread on the new page leaves its room).
        QVERIFY(inView(last));
        QVERIFY(std::abs(shownAt(last).y() - lastAt.y()) < 200);

        // Back at the spoiler: it is still uncovered (built again or not).
        CommentItem* again = itemFor(section, QStringLiteral("c06"));
        if (!again) {
            bar->setValue(0);
            settle();
            again = itemFor(section, QStringLiteral("c06"));
        }
        QVERIFY(again && again->spoilerCover() && again->spoilerCover()->isRevealed());
        bringIntoView(again->spoilerCover());
        spoiler = again;
        cover = again->spoilerCover();
        place = shownAt(spoiler);
        QTRY_VERIFY2(holds(), qPrintable(where()));

        // A reply to the spoiler's comment: its composer grows under it over
        // 280 ms, and after the send the reply shows in that thread; the page
        // has not moved.
        tapAt(rig, spoiler->replyChip());
        QTRY_VERIFY(section->replyComposer() && section->replyComposer()->isVisible());
        CommentEntry* holder = nullptr;
        for (CommentEntry* entry : section->findChildren<CommentEntry*>())
            if (entry->commentId() == QStringLiteral("c06") && entry->isVisible())
                holder = entry;
        QVERIFY(holder && holder->replyRoom());
        QCOMPARE(holder->replyRoom()->height(), 0);
        motion.advanceForTest(140);
        settle();
        const int halfway = holder->replyRoom()->height();
        motion.advanceForTest(200);
        settle();
        const int grown = holder->replyRoom()->height();
        QVERIFY(!holder->replyRoom()->isAnimating());
        QVERIFY2(halfway > 0 && halfway < grown, qPrintable(QStringLiteral("%1 of %2").arg(halfway).arg(grown)));
        QTRY_VERIFY2(holds(), qPrintable(where()));
        CommentComposer* reply = section->replyComposer();
        QVERIFY(reply->field()->hasFocus());
        // Keys go to the window, which hands them to the focused field.
        for (const QChar c : QStringLiteral("no spoilers please"))
            QTest::keyClick(rig.window->windowHandle(), c.toLatin1());
        QCOMPARE(reply->field()->toPlainText(), QStringLiteral("no spoilers please"));
        QVERIFY(inView(reply->sendButton()) && reply->sendButton()->isEnabled());
        place = shownAt(spoiler);
        const qsizetype held = section->state().comments.size();
        tapAt(rig, reply->sendButton());
        QTRY_VERIFY(!section->state().replyingTo && !section->state().loading);
        QTRY_COMPARE(section->state().comments.size(), held + 1);
        motion.advanceForTest(400);
        const QString newId = QString::fromStdString(section->state().comments.first().value("id", ""));
        settle();
        CommentItem* mine = itemFor(section, newId);
        QVERIFY(mine);
        QVERIFY(section->findChild<QWidget*>(QStringLiteral("thread-c06"))->isAncestorOf(mine));
        QVERIFY(held > 20); // the further page is still there, reloaded with the first
        QTRY_VERIFY2(holds(), qPrintable(where()));
    }

    // Signing in on an open page shows the comments as the service shows
    // them to the viewer: their own comment awaiting approval appears, with
    // the avatar they chose, and the comment being read stays where it is.
    void signInReloadsInPlace()
    {
        // The viewer chose an avatar and left a comment that waits for approval.
        const Json login{{"identifier", "viewer"}, {"password", "viewer-pass-1"}};
        const Json tokens = Json::parse(g_service->call("POST", kApi + "/auth/login", QByteArray::fromStdString(login.dump()),
                                                        {{"Content-Type", "application/json"}})
                                            .body.toStdString())["data"];
        const QByteArray bearer = "Bearer " + QByteArray::fromStdString(tokens.value("access_token", ""));
        const QList<QPair<QByteArray, QByteArray>> headers{{"Content-Type", "application/json"}, {"Authorization", bearer}};
        QCOMPARE(g_service->call("PATCH", kApi + "/auth/profile", R"({"avatar_url":"zol:123321"})", headers).status, 200);
        const ServiceFixture::Reply posted =
            g_service->call("POST", kApi + "/titles/t09/comments", R"({"body":"منتظر تأیید"})", headers);
        QCOMPARE(posted.status, 201);
        const QString mineId =
            QString::fromStdString(Json::parse(posted.body.toStdString())["data"].value("id", ""));

        AnimationDriver& motion = AnimationDriver::instance();
        motion.setManualForTest(true);
        const auto realClock = qScopeGuard([&motion] { motion.setManualForTest(false); });
        SignedInWindow rig(nullptr, nullptr, QSize(800, 600));
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        auto* section = new CommentsSection(QStringLiteral("t09"));
        scroll->setWidget(section);
        rig.open(scroll);
        QVERIFY(idle(section));
        settle();
        QVERIFY(!ids(section).contains(mineId));
        QVERIFY(section->signInPrompt());

        // The viewer reads a comment some way down the page, at the top of the view.
        CommentItem* read = itemFor(section, QStringLiteral("c06"));
        QVERIFY(read);
        auto shownAt = [&](QWidget* w) { return w->mapTo(scroll->viewport(), QPoint(0, 0)).y(); };
        scroll->ensureWidgetVisible(read, 0, 150);
        settle();
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->value() + shownAt(read) - 40);
        settle();
        QVERIFY(scroll->verticalScrollBar()->value() > 0);
        const int place = shownAt(read);

        // They sign in (in another page of the program).
        const Outcome<Json> signedIn =
            waitForOutcome(AuthApi(rig.state->apiClient()).login(QStringLiteral("viewer"), QStringLiteral("viewer-pass-1"), Json::object()));
        QVERIFY(signedIn.data);
        QCoro::waitFor(rig.state->completeSignIn(*signedIn.data));
        QTRY_VERIFY(section->composer());
        QTRY_VERIFY(ids(section).contains(mineId) && !section->state().loading);
        motion.advanceForTest(400);
        auto where = [&] {
            CommentItem* now = itemFor(section, QStringLiteral("c06"));
            return QStringLiteral("c06 at %1, was %2").arg(now ? shownAt(now) : -1).arg(place);
        };
        QTRY_VERIFY2([&] {
            settle();
            CommentItem* now = itemFor(section, QStringLiteral("c06"));
            return now && shownAt(now) == place;
        }(), qPrintable(where()));

        // At the top: their own comment, with their own avatar; others keep the mascot of their name.
        scroll->verticalScrollBar()->setValue(0);
        settle();
        CommentItem* mine = nullptr;
        QTRY_VERIFY((mine = itemFor(section, mineId)));
        QVERIFY(mine->statusChip());
        auto* avatar = mine->findChild<UserAvatar*>();
        QVERIFY(avatar);
        QCOMPARE(avatar->avatarUrl(), std::optional<QString>(QStringLiteral("zol:123321")));
        auto* other = itemFor(section, QStringLiteral("c01"))->findChild<UserAvatar*>();
        QCOMPARE(other->avatarUrl(), std::nullopt);
    }

    void plainTextsAndSpoilers()
    {
        g_service->script(Json{{"method", "GET"}, {"path", "/api/v1/titles/t01/comments"},
                               {"body", {{"data", {{"items", Json::array({{{"id", "h1"}, {"user", "<b>Bo</b>"},
                                                                           {"body", "<i>hi</i> &amp;"}, {"spoiler", true},
                                                                           {"created_at", 1700000000}}})},
                                                   {"total", 1}}}}}});
        SignedInWindow rig(nullptr, nullptr, QSize(800, 900));
        CommentsSection* section = openSection(rig, QStringLiteral("t01"));
        CommentItem* item = itemFor(section, QStringLiteral("h1"));
        QVERIFY(item);
        QCOMPARE(item->nameView()->text(), QStringLiteral("\u2068<b>Bo</b>\u2069"));
        QCOMPARE(item->bodyView()->text(), QStringLiteral("<i>hi</i> &amp;"));
        QVERIFY(item->spoilerCover() && !item->spoilerCover()->isRevealed());
        item->spoilerCover()->activate();
        QVERIFY(item->spoilerCover()->isRevealed());
    }
};

QTEST_MAIN(TestComments)
#include "tst_comments_it_service.moc"
