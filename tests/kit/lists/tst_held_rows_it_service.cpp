// A quick second click after a row left a list, against the local service,
// with real clicks through the window: in the title editor's links the rows
// keep their places while the pointer rests on the list (the confirm dialog
// over it included), so the click lands on the row the user aimed at; in the
// lists that close up at once (notifications, a playlist's titles) the click
// is ignored until the pointer leaves the list, and counts again after.
// Runs on the offscreen platform and in a real X11 window.
#include "admin/kit/admin_buttons.h"
#include "admin/kit/admin_list_tile.h"
#include "admin/title_editor/admin_title_editor.h"
#include "admin/title_editor/held_column.h"
#include "admin/title_editor/title_editor_view.h"
#include "core/service/admin_api.h"
#include "kit/controls/icon_action_button.h"
#include "kit/controls/icon_label_button.h"
#include "kit/layers/dialog_card.h"
#include "kit/layers/snack_bar.h"
#include "kit/lists/paged_list.h"
#include "kit/lists/pointer_hold.h"
#include "kit/motion/fade_slide_in.h"
#include "kit/text/text_view.h"
#include "library/notifications/notification_tile.h"
#include "library/notifications/notifications_page.h"
#include "library/playlists/lazy_tile_grid.h"
#include "library/playlists/playlist_body.h"
#include "library/playlists/playlist_item_tile.h"
#include "library/playlists/playlist_page.h"
#include "support/pending_answer.h"
#include "support/press_counter.h"
#include "support/service_fixture.h"
#include "support/signed_in_window.h"

#include <QScrollArea>
#include <QtTest>

namespace {
ServiceFixture* g_service = nullptr;

struct Rig : SignedInWindow
{
    Rig(const char* who, const char* password, QSize size) : SignedInWindow(who, password, size)
    {
        open(new QWidget);
        SnackBarHost::of(navigator)->displayMs = 60000;
        // Keys go to the active window (an X server without a window manager activates none by itself).
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("The window did not become active");
    }
    QPoint pointOf(QWidget* target) const { return target->mapTo(window.get(), target->rect().center()); }
    void clickAt(const QPoint& at) { QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at); }
    void moveTo(const QPoint& at) { QTest::mouseMove(window->windowHandle(), at); }
    // Off the window: the pointer has left every list.
    QPoint outside() const { return QPoint(-20, -20); }
};

// Brings `target` into its scroll area's view.
void reveal(QWidget* target)
{
    for (QWidget* w = target->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w))
            area->ensureWidgetVisible(target, 0, 40);
    QApplication::processEvents();
}

QList<AdminListTile*> linkRows(QWidget* editor)
{
    QList<AdminListTile*> rows;
    for (AdminListTile* row : editor->findChildren<AdminListTile*>(QStringLiteral("linkRow")))
        if (row->isVisibleTo(editor))
            rows << row;
    std::sort(rows.begin(), rows.end(),
              [editor](QWidget* a, QWidget* b) { return a->mapTo(editor, QPoint()).y() < b->mapTo(editor, QPoint()).y(); });
    return rows;
}

QWidget* deleteButtonOf(QWidget* row)
{
    for (ToolbarIconButton* b : row->findChildren<ToolbarIconButton*>())
        if (b->toolTip() == QStringLiteral("حذف"))
            return b;
    return nullptr;
}
} // namespace

class TestHeldRows : public QObject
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

    // Confirm the delete of a link, the list reloads while the dialog still
    // covers it, and the next click where the next link's delete button
    // stood asks about that link: nothing moved up under the pointer.
    void editorLinksKeepTheirPlaces()
    {
        Rig rig("staff", "staff-pass-1", QSize(1000, 800));
        std::vector<std::shared_ptr<PendingAnswer>> gates;
        int loads = 0;
        auto* editor = rig.open(new AdminTitleEditor(QStringLiteral("t01"), [&](QString id) -> QCoro::Task<TitleRecords> {
            if (loads++ > 0) {
                auto gate = std::make_shared<PendingAnswer>();
                gates.push_back(gate);
                co_await awaitAnswer(gate);
            }
            TitleRecords records = co_await AdminApi(rig.state->apiClient()).loadTitleRecords(id);
            co_return records;
        }));
        QTRY_VERIFY(editor->loader() && !editor->loader()->state()->isLoading() && linkRows(editor).size() >= 2);
        const QList<AdminListTile*> rows = linkRows(editor);
        reveal(rows.at(1));
        const QString secondTitle = rows.at(1)->titleView()->text();
        const QPoint first = rig.pointOf(deleteButtonOf(rows.at(0)));
        const QPoint second = rig.pointOf(deleteButtonOf(rows.at(1)));

        rig.clickAt(first);
        DialogCard* card = nullptr;
        QTRY_VERIFY((card = rig.dialog()));
        QTRY_VERIFY(card->actions().at(1)->isVisible() && !rig.navigator->isTransitioning());
        const QPoint confirm = rig.pointOf(card->actions().at(1));
        rig.clickAt(confirm);
        QTRY_COMPARE(gates.size(), size_t(1));
        // The reload comes while the pointer rests on the confirm button, over the list.
        gates[0]->answer(Json());
        QTRY_COMPARE(linkRows(editor).size(), rows.size() - 1);
        QCOMPARE(editor->view()->column()->heldGapCount(), 1);
        QTRY_VERIFY(!rig.dialog() && !rig.navigator->isTransitioning());

        // The quick second click, where the second link's delete button was: that link's question.
        rig.moveTo(second);
        rig.clickAt(second);
        QTRY_VERIFY((card = rig.dialog()));
        QVERIFY2(card->title().contains(QStringLiteral("حذف")), qPrintable(card->title()));
        QVERIFY(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!rig.dialog() && !rig.navigator->isTransitioning());
        AdminListTile* under = nullptr;
        for (QWidget* w = rig.window->childAt(second); w && !under; w = w->parentWidget())
            under = qobject_cast<AdminListTile*>(w);
        QVERIFY(under);
        QCOMPARE(under->titleView()->text(), secondTitle);

        // The pointer leaves the list: the place closes.
        rig.moveTo(rig.outside());
        QTRY_COMPARE(editor->view()->column()->heldGapCount(), 0);
    }

    // Lists whose rows close up at once: the second click on the moved row is
    // ignored while the pointer stays, and counts once it has left and come back.
    void closingListsIgnoreTheQuickClick_data()
    {
        QTest::addColumn<QString>("list");
        QTest::newRow("notifications") << "notifications";
        QTest::newRow("a playlist's titles") << "playlist";
    }
    void closingListsIgnoreTheQuickClick()
    {
        QFETCH(QString, list);
        const bool notifications = list == QLatin1String("notifications");
        Rig rig("viewer", "viewer-pass-1", QSize(1100, 900));
        std::function<QWidget*(int)> removeControl;
        std::function<int()> removals;
        if (notifications) {
            auto* page = rig.open(new NotificationsPage);
            QTRY_VERIFY(page->list() && !page->list()->state()->isLoading() && page->list()->rowCount() >= 3);
            removeControl = [page](int i) -> QWidget* {
                QWidget* row = page->list()->rowAt(i);
                NotificationTile* tile = row ? row->findChild<NotificationTile*>() : nullptr;
                return tile ? tile->deleteButton() : nullptr;
            };
            removals = [] {
                int n = 0;
                for (const Json& r : g_service->log())
                    if (r.value("method", std::string()) == "DELETE"
                        && r.value("path", std::string()).rfind("/api/v1/notifications/", 0) == 0)
                        ++n;
                return n;
            };
        } else {
            auto* page = rig.open(new PlaylistPage(QStringLiteral("pl-weekend")));
            QTRY_VERIFY(page->body() && page->body()->itemsGrid()->builtTile(1));
            removeControl = [page](int i) -> QWidget* {
                PlaylistBody* body = page->body();
                auto* slot = body ? qobject_cast<FadeSlideIn*>(body->itemsGrid()->builtTile(i)) : nullptr;
                auto* tile = slot ? qobject_cast<PlaylistItemTile*>(slot->child()) : nullptr;
                return tile ? tile->removeButton() : nullptr;
            };
            removals = [] {
                int n = 0;
                for (const Json& r : g_service->log())
                    if (r.value("method", std::string()) == "DELETE"
                        && r.value("path", std::string()).rfind("/api/v1/me/playlists/pl-weekend/items/", 0) == 0)
                        ++n;
                return n;
            };
        }
        QPointer<QWidget> control;
        QTRY_VERIFY((control = removeControl(0)) && control->isVisible());
        reveal(control);
        const QPoint at = rig.pointOf(control);
        rig.moveTo(at);
        rig.clickAt(at);
        QTRY_COMPARE(removals(), 1);
        // The list shows the rows that stayed: another row's control now stands under the pointer.
        QWidget* next = nullptr;
        QTRY_VERIFY([&] {
            next = removeControl(0);
            QWidget* hit = rig.window->childAt(at);
            return next && next->isVisible() && next != control.data() && hit && (hit == next || next->isAncestorOf(hit));
        }());
        PressCounter counter(next);

        // The quick second click reaches nothing.
        rig.clickAt(at);
        QCOMPARE(counter.presses, 0);
        QVERIFY(!rig.dialog());

        // Away and back: the click counts again.
        rig.moveTo(rig.outside());
        rig.moveTo(at);
        rig.clickAt(at);
        QVERIFY(counter.presses > 0);
        QTRY_COMPARE(removals(), 2);
    }
};

QTEST_MAIN(TestHeldRows)
#include "tst_held_rows_it_service.moc"
