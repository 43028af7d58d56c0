// Every way out of the dashboard, tapped as staff with real clicks at window
// positions against the local service: each section card (in the grid below
// 1080 px and in the compact side column from 1080 px), each figure tile,
// the per-source button, the two broadcast buttons and the refresh button,
// and the page, dialog or reload each one leads to.
#include "admin/dashboard/admin_dashboard.h"
#include "admin/dashboard/dashboard_cards.h"
#include "admin/kit/admin_buttons.h"
#include "admin/kit/stat_card.h"
#include "kit/controls/hover_card.h"
#include "kit/controls/primary_button.h"
#include "kit/layers/dialog_card.h"
#include "support/service_fixture.h"
#include "support/signed_in_window.h"

#include <QScrollArea>
#include <map>
#include <QtTest>

namespace {
ServiceFixture* g_service = nullptr;

struct Rig : SignedInWindow
{
    AdminDashboard* dashboard = nullptr;
    explicit Rig(int width) : SignedInWindow("staff", "staff-pass-1", QSize(width, 800))
    {
        dashboard = open(new AdminDashboard);
    }
    QWidget* top() const { return navigator->topRoute() ? navigator->topRoute()->page() : nullptr; }

    // Brings `target` into its scrolling column's view and clicks its centre
    // through the window, as a pointer would.
    void click(QWidget* target)
    {
        for (QWidget* w = target->parentWidget(); w; w = w->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(w))
                area->ensureWidgetVisible(target, 0, 0);
        QApplication::processEvents();
        const QPoint at = target->mapTo(window.get(), target->rect().center());
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    }
};

// What a control is: a section card by title, a figure tile by label, or a named button.
QWidget* control(AdminDashboard* page, const QString& kind, const QString& name)
{
    if (kind == QLatin1String("card")) {
        for (SectionCard* c : page->findChildren<SectionCard*>())
            if (c->title() == name && c->isVisible())
                return c->card();
    } else if (kind == QLatin1String("tile")) {
        for (StatCard* c : page->findChildren<StatCard*>())
            if (c->label() == name && c->isVisible())
                return c->card();
    } else if (kind == QLatin1String("icon")) {
        for (ToolbarIconButton* b : page->findChildren<ToolbarIconButton*>())
            if (b->accessibleName() == name && b->isVisible())
                return b;
    } else if (kind == QLatin1String("primary")) {
        for (PrimaryButton* b : page->findChildren<PrimaryButton*>())
            if (b->isVisible())
                return b;
    } else if (kind == QLatin1String("refresh")) {
        return page->findChild<QWidget*>(QStringLiteral("refreshButton"));
    }
    return nullptr;
}
} // namespace

class TestDashboardWiring : public QObject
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

    void everyControlLeadsToItsPage_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        // The class of the page that opens, "dialog:<title>", "reload", or "" for nothing.
        QTest::addColumn<QString>("leadsTo");
        // The cards in their order, and the page each opens.
        const QStringList cardPages = {"AdminTitlesPage", "AdminGenresPage",   "AdminHomePage",      "AdminBlogPage",
                                       "AdminUsersPage",  "AdminCommentsQueue", "AdminReportsQueue", "SupportPage",
                                       "AdminPlaylistsPage", "SourcesPage",    "CrawlerPage",        "AuditLogPage"};
        QCOMPARE(sectionCardSpecs().size(), size_t(cardPages.size()));
        for (int i = 0; i < cardPages.size(); ++i) {
            const QString title = sectionCardSpecs()[size_t(i)].title;
            QTest::addRow("card %s", qPrintable(cardPages[i])) << 1000 << "card" << title << cardPages[i];
            QTest::addRow("compact card %s", qPrintable(cardPages[i])) << 1280 << "card" << title << cardPages[i];
        }
        // Each figure of the four groups by its key, and the page its tile opens ("" for none).
        const std::map<QString, QString> tilePages = {
            {"titles", "AdminTitlesPage"},     {"movies", "AdminTitlesPage"},      {"series", "AdminTitlesPage"},
            {"genres", "AdminGenresPage"},     {"links", ""},                      {"stale_links", "CrawlerPage"},
            {"dead_links", "CrawlerPage"},     {"users", "AdminUsersPage"},        {"comments", "AdminCommentsQueue"},
            {"open_reports", "AdminReportsQueue"}, {"open_tickets", "SupportPage"}, {"sync_runs_24h", "SourcesPage"},
            {"failed_runs_24h", "SourcesPage"}};
        Json stats = Json::object();
        for (const auto& [key, page] : tilePages)
            stats[toStd(key)] = 1;
        int tiles = 0;
        for (const StatSection& section : statSections(stats))
            for (const StatTile& tile : section.tiles) {
                QTest::addRow("tile %s", qPrintable(tile.key)) << 1000 << "tile" << tile.label << tilePages.at(tile.key);
                ++tiles;
            }
        QCOMPARE(tiles, int(tilePages.size()));
        QTest::newRow("per-source button") << 1000 << "icon" << DashboardText::manageSources << "SourcesPage";
        QTest::newRow("header broadcast") << 1000 << "icon" << DashboardText::broadcast
                                          << QStringLiteral("dialog:اعلان به همه");
        QTest::newRow("greeting broadcast") << 1280 << "primary" << QString() << QStringLiteral("dialog:اعلان به همه");
        QTest::newRow("refresh") << 1280 << "refresh" << QString() << "reload";
    }
    void everyControlLeadsToItsPage()
    {
        QFETCH(int, width);
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, leadsTo);
        Rig rig(width);
        QTRY_VERIFY(rig.dashboard->stats().has_value() && !rig.dashboard->isLoading());
        QCOMPARE(rig.dashboard->isWide(), width >= AdminDashboard::kWideFrom);
        QWidget* target = nullptr;
        QTRY_VERIFY((target = control(rig.dashboard, kind, name)) != nullptr);
        rig.click(target);

        if (leadsTo.isEmpty()) {
            QCoreApplication::processEvents();
            QCOMPARE(rig.top(), static_cast<QWidget*>(rig.dashboard));
        } else if (leadsTo == QLatin1String("reload")) {
            QTRY_COMPARE(g_service->requests(QStringLiteral("/api/v1/admin/stats"), QStringLiteral("GET")).size(),
                         size_t(2));
            QTRY_VERIFY(!rig.dashboard->isLoading());
            QCOMPARE(rig.top(), static_cast<QWidget*>(rig.dashboard));
        } else if (leadsTo.startsWith(QLatin1String("dialog:"))) {
            QVERIFY(rig.waitDialog(leadsTo.mid(7)));
        } else {
            QTRY_VERIFY(rig.top() != rig.dashboard && rig.top());
            QCOMPARE(QString::fromLatin1(rig.top()->metaObject()->className()), leadsTo);
        }
    }
};

QTEST_MAIN(TestDashboardWiring)
#include "tst_dashboard_wiring_it_service.moc"
