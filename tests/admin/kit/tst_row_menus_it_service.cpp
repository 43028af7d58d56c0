// The ⋮ menus of the admin lists against the local service, signed in as
// staff: a real click on ⋮ in the users, sources and playlists-moderation
// lists opens the menu on screen under its button, every entry whole and
// drawn in the window's picture, and an entry clicked runs its action. Runs
// on the offscreen platform and in a real X11 window.
#include "admin/kit/more_menu_button.h"
#include "admin/moderation/admin_playlists_page.h"
#include "admin/sources/sources_tab.h"
#include "admin/users/admin_users_page.h"
#include "kit/layers/dialog_card.h"
#include "kit/layers/snack_bar.h"
#include "kit/lists/paged_list.h"
#include "kit/text/text_view.h"
#include "support/service_fixture.h"
#include "support/signed_in_window.h"
#include "support/window_picture.h"

#include <QtTest>

namespace {
ServiceFixture* g_service = nullptr;

// Requests that change something in the panel's part of the service.
int adminWrites()
{
    int n = 0;
    for (const Json& r : g_service->log())
        if (r.value("method", std::string()) != "GET" && r.value("path", std::string()).rfind("/api/v1/admin", 0) == 0)
            ++n;
    return n;
}

// How many pixels of `box` differ clearly from the colour at its corner:
// the marks (icon and label) drawn on an entry's plain fill.
int marksIn(const QImage& picture, const QRect& box)
{
    const QColor fill = picture.pixelColor(box.topLeft() + QPoint(2, 2));
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (std::abs(c.red() - fill.red()) + std::abs(c.green() - fill.green()) + std::abs(c.blue() - fill.blue()) > 120)
                ++n;
        }
    return n;
}
} // namespace

class TestRowMenus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        prepareRightToLeftViews();
        static ServiceFixture service;
        g_service = &service;
        QVERIFY(service.startAsServiceOrigin());
    }

    void init() { g_service->reset(); }

    void menuOpensAndActs_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("entry");   // the entry clicked at the end
        QTest::newRow("users: change the role") << "users" << 0;
        QTest::newRow("users: (de)activate") << "users" << 1;
        QTest::newRow("sources: sync the changes") << "sources" << 0;
        QTest::newRow("playlists: approve") << "playlists" << 0;
        QTest::newRow("playlists: reject") << "playlists" << 1;
    }
    void menuOpensAndActs()
    {
        QFETCH(QString, list);
        QFETCH(int, entry);
        StaffWindow rig;
        SnackBarHost::of(rig.navigator)->displayMs = 60000;
        QWidget* page = nullptr;
        if (list == QLatin1String("users"))
            page = rig.open(new AdminUsersPage);
        else if (list == QLatin1String("sources"))
            page = rig.open(new SourcesTab(rig.state.get()));
        else
            page = rig.open(new AdminPlaylistsPage(rig.state.get()));
        QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
        PagedList* rows = page->findChild<PagedList*>();
        QVERIFY(rows);
        QTRY_VERIFY(!rows->state()->isLoading() && rows->rowCount() > 0);
        MoreMenuButton* more = nullptr;
        QTRY_VERIFY((more = page->findChild<MoreMenuButton*>()) && more->isVisible());
        rows->ensureWidgetVisible(more);
        QApplication::processEvents();
        const int depth = rig.navigator->depth();

        QWidget* window = rig.window.get();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          more->mapTo(window, more->rect().center()));
        QTRY_VERIFY(more->menu());
        QTRY_VERIFY(!rig.navigator->isTransitioning());
        QCOMPARE(rig.navigator->depth(), depth + 1);
        QPointer<MoreMenuPanel> panel = qobject_cast<MoreMenuPanel*>(more->menu());
        QVERIFY(panel);

        // On screen under (or over) its button, every entry whole and readable.
        const QRect box(panel->mapTo(window, QPoint(0, 0)), panel->size());
        QVERIFY2(panel->isVisible() && box.height() > 0 && window->rect().contains(box),
                 qPrintable(QStringLiteral("the menu stands at %1,%2 %3x%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
        QCOMPARE(panel->entryCount(), int(more->actions().size()));
        const QImage picture = windowPicture(window);
        for (int i = 0; i < panel->entryCount(); ++i) {
            QWidget* e = panel->entryAt(i);
            const QRect at(e->mapTo(window, QPoint(0, 0)), e->size());
            QVERIFY2(e->isVisible() && at.height() > 0 && box.contains(at), qPrintable(e->accessibleName()));
            auto* label = e->findChild<TextView*>();
            QVERIFY(label && label->isVisible() && !label->isTruncated());
            QVERIFY2(marksIn(picture, at) > 40, qPrintable(QStringLiteral("entry %1 is not drawn").arg(i)));
        }

        // An entry clicked closes the menu and runs its action: a form or a question, or a write.
        const int writes = adminWrites();
        QWidget* chosen = panel->entryAt(entry);
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          chosen->mapTo(window, chosen->rect().center()));
        // (The row may be built again by the reload that follows, its button with it.)
        QTRY_VERIFY(!panel);
        QTRY_VERIFY(rig.dialog() || adminWrites() > writes);
    }
};

QTEST_MAIN(TestRowMenus)
#include "tst_row_menus_it_service.moc"
