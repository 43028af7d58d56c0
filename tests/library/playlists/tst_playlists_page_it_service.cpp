// The playlists screen against the local service: the search on the
// injectable clock (typing and erasing within 450 ms sends nothing, the same
// query again sends nothing, Enter searches at once, the clear button lists
// everything 450 ms later); signed out only "کشف" lists and the two other
// tabs prompt to sign in; "لیست پخش جدید" creates and reloads the own grid.
#include "core/base/clock.h"
#include "core/base/clock_timer.h"
#include "kit/controls/primary_button.h"
#include "kit/controls/search_field.h"
#include "kit/forms/form_dialog.h"
#include "kit/forms/form_text_input.h"
#include "kit/lists/empty_state.h"
#include "library/playlists/playlist_grid.h"
#include "library/playlists/playlists_page.h"
#include "library/playlists/public_playlists_search.h"
#include "support/service_fixture.h"
#include "support/signed_in_window.h"

#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

namespace {
ServiceFixture* g_service = nullptr;
const QString kApi = QStringLiteral("/api/v1");

// The queries of every GET /playlists, in order ("" without q).
QStringList searches()
{
    QStringList out;
    for (const Json& r : g_service->requests(kApi + "/playlists", QStringLiteral("GET"))) {
        const Json query = r.value("query", Json::object());
        out << QString::fromStdString(query.value("q", std::string()));
    }
    return out;
}

// Replaces the field's text as a user would (every edit is heard). Each
// character goes as a key event carrying its text: QTest::keyClicks only
// knows Latin-1 characters and aborts on Persian ones.
void type(SearchField* field, const QString& text)
{
    field->editor()->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field->editor(), Qt::Key_Backspace);
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(field->editor(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(field->editor(), &release);
    }
    QCoreApplication::processEvents();
}

void tick(qint64 ms)
{
    Clock::advanceForTest(ms);
    ClockTimer::fireDue();
    QCoreApplication::processEvents();
}

PublicPlaylistsSearch* discover(PlaylistsPage* page)
{
    return qobject_cast<PublicPlaylistsSearch*>(page->tabView(PlaylistsPage::discoverTab));
}
} // namespace

class TestPlaylistsPage : public QObject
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
    void cleanup() { Clock::resetForTest(); }

    void searchDebounce()
    {
        // The clock stands still but for tick(): real time passing between the
        // steps would otherwise bring the 450 ms forward.
        const qint64 start = Clock::nowMs();
        Clock::setForTest([start] { return start; });
        SignedInWindow rig(nullptr, nullptr, QSize(1100, 900));
        auto* page = rig.open(new PlaylistsPage);
        PublicPlaylistsSearch* search = nullptr;
        QTRY_VERIFY((search = discover(page)));
        QTRY_VERIFY(!search->grid()->state()->isLoading());
        QCOMPARE(searches(), QStringList{QString()});
        QCOMPARE(int(search->grid()->state()->items().size()), 8);   // every public playlist

        // Typed and erased within 450 ms: nothing.
        type(search->field(), QStringLiteral("س"));
        tick(200);
        type(search->field(), QStringLiteral("سر"));
        tick(200);
        type(search->field(), QString());
        tick(500);
        QCOMPARE(searches(), QStringList{QString()});

        // A query 450 ms after the last change.
        type(search->field(), QStringLiteral(" دنج "));
        tick(449);
        QCOMPARE(searches().size(), 1);
        tick(1);
        QTRY_COMPARE(searches(), (QStringList{QString(), QStringLiteral("دنج")}));
        QTRY_VERIFY(!search->grid()->state()->isLoading());
        QCOMPARE(int(search->grid()->state()->items().size()), 1);

        // Enter with the same query: nothing; with another: at once.
        QTest::keyClick(search->field()->editor(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(searches().size(), 2);
        type(search->field(), QStringLiteral("zzz"));
        QTest::keyClick(search->field()->editor(), Qt::Key_Return);
        QTRY_COMPARE(searches().size(), 3);
        QTRY_VERIFY(!search->grid()->state()->isLoading());
        QCOMPARE(search->grid()->placeholder(), PlaylistGrid::Placeholder::empty);
        QCOMPARE(search->grid()->emptyBody(), QStringLiteral("عبارت دیگری را امتحان کنید."));
        tick(500);   // the timer Enter stopped sends nothing
        QCOMPARE(searches().size(), 3);

        // The clear button: everything again 450 ms later.
        QVERIFY(search->field()->clearButton());
        static_cast<QToolButton*>(search->field()->clearButton())->click();
        QCoreApplication::processEvents();
        QCOMPARE(search->field()->text(), QString());
        tick(450);
        QTRY_COMPARE(searches().last(), QString());
        QCOMPARE(searches().size(), 4);
    }

    void signedOutPrompts()
    {
        SignedInWindow rig(nullptr, nullptr, QSize(1100, 900));
        auto* page = rig.open(new PlaylistsPage);
        QTRY_VERIFY(discover(page));
        for (int tab : {int(PlaylistsPage::mineTab), int(PlaylistsPage::followedTab)}) {
            page->showTab(tab);
            QCoreApplication::processEvents();
            auto* prompt = page->tabView(tab)->findChild<EmptyState*>();
            QVERIFY(prompt);
            QCOMPARE(prompt->title(), QStringLiteral("برای استفاده از لیست پخش وارد شوید"));
            QVERIFY(prompt->actionButton());
        }
        QTest::qWait(100);
        QCOMPARE(int(g_service->requests(kApi + "/me/playlists").size()), 0);
        QCOMPARE(int(g_service->requests(kApi + "/me/follows").size()), 0);
    }

    void signedInGridsAndCreate()
    {
        SignedInWindow rig("viewer", "viewer-pass-1", QSize(1100, 900));
        auto* page = rig.open(new PlaylistsPage);
        QTRY_VERIFY(discover(page));
        page->showTab(PlaylistsPage::followedTab);
        QTRY_VERIFY(page->followedGrid() && !page->followedGrid()->state()->isLoading());
        QCOMPARE(int(page->followedGrid()->state()->items().size()), 2);
        page->showTab(PlaylistsPage::mineTab);
        QTRY_VERIFY(page->mineGrid() && !page->mineGrid()->state()->isLoading());
        QCOMPARE(int(page->mineGrid()->state()->items().size()), 2);
        QVERIFY(page->newButton());
        page->newButton()->activate();
        FormDialog* form = nullptr;
        QTRY_VERIFY((form = rig.window->findChild<FormDialog*>()));
        form->textInput(QStringLiteral("title"))->setText(QStringLiteral("جمعه"));
        form->submitFormDialog();
        QTRY_COMPARE(int(g_service->requests(kApi + "/me/playlists", QStringLiteral("GET")).size()), 2);
        QTRY_COMPARE(int(page->mineGrid()->state()->items().size()), 3);
        const Json posts = g_service->requests(kApi + "/me/playlists", QStringLiteral("POST"));
        QCOMPARE(Json::parse(posts[0].value("body", "")), Json::parse(R"({"title":"جمعه","is_public":false})"));
    }
};

QTEST_MAIN(TestPlaylistsPage)
#include "tst_playlists_page_it_service.moc"
