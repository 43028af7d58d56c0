// The dashboard page over a fake stats fetch: the layout switch at 1080 px,
// a late answer of an older load changing nothing, and the error view before
// any stats versus the banner over stats kept from an earlier load.
#include "admin/dashboard/admin_dashboard.h"
#include "admin/dashboard/dashboard_cards.h"
#include "kit/lists/empty_state.h"
#include "support/pending_answer.h"
#include "support/service_fixture.h"

#include <QtTest>

namespace {
struct Rig
{
    std::vector<std::shared_ptr<PendingAnswer>> calls;
    AdminDashboard page{[this]() -> QCoro::Task<Json> {
        auto p = std::make_shared<PendingAnswer>();
        calls.push_back(p);
        return awaitAnswer(p);
    }};
    Rig()
    {
        page.resize(1000, 800);
        page.show();
    }
    // The thin line while a reload runs (its box stays, empty, otherwise).
    bool progressShown() const
    {
        auto* line = qobject_cast<ReloadLine*>(find("statsProgress"));
        return line && line->isOpen();
    }
    QWidget* find(const char* name) const
    {
        QWidget* w = page.findChild<QWidget*>(QString::fromLatin1(name));
        return w && !w->isHidden() ? w : nullptr;
    }
};

const Json kStats{{"titles", 12}, {"open_reports", 2}};

QString dumpOf(const Json& j) { return fromStd(j.dump()); }
} // namespace

class TestAdminDashboard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { prepareRightToLeftViews(); }

    void layoutSwitch_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("1079") << 1079 << false;
        QTest::newRow("1080") << 1080 << true;
    }
    void layoutSwitch()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        Rig rig;
        QTRY_COMPARE(rig.calls.size(), size_t(1));
        rig.calls[0]->answer(kStats);
        QTRY_VERIFY(rig.page.stats().has_value());
        rig.page.content()->resize(width, 700);
        QCOMPARE(rig.page.isWide(), wide);
        QApplication::processEvents();
        QCOMPARE(rig.find("sideColumn") != nullptr, wide);
        if (wide)
            QCOMPARE(rig.find("sideColumn")->width(), AdminDashboard::kSideColumnWidth);
    }

    void olderLoadAnsweringLate()
    {
        Rig rig;
        QTRY_COMPARE(rig.calls.size(), size_t(1));
        launchLoad(rig);
        QCOMPARE(rig.calls.size(), size_t(2));
        // The older answer first: nothing changes, the newer load still runs.
        rig.calls[0]->answer(Json{{"titles", 1}});
        QTest::qWait(20);
        QVERIFY(!rig.page.stats());
        QVERIFY(rig.page.isLoading());
        rig.calls[1]->answer(kStats);
        QTRY_VERIFY(!rig.page.isLoading());
        QCOMPARE(dumpOf(*rig.page.stats()), dumpOf(kStats));

        // And an older failure after a newer success changes nothing either.
        launchLoad(rig);
        launchLoad(rig);
        rig.calls[3]->answer(Json{{"titles", 99}});
        QTRY_VERIFY(!rig.page.isLoading());
        rig.calls[2]->fail(QStringLiteral("دیر رسید"));
        QTest::qWait(20);
        QVERIFY(!rig.page.error());
        QCOMPARE((*rig.page.stats())["titles"].get<int>(), 99);
    }

    void errorViewThenBanner()
    {
        Rig rig;
        QTRY_COMPARE(rig.calls.size(), size_t(1));
        rig.calls[0]->fail(QStringLiteral("سرویس در دسترس نیست"));
        QTRY_VERIFY(rig.find("statsError"));
        auto* view = qobject_cast<EmptyState*>(rig.find("statsError"));
        QCOMPARE(view->title(), QStringLiteral("آمار بارگذاری نشد"));
        QCOMPARE(view->body(), QStringLiteral("سرویس در دسترس نیست"));
        QVERIFY(!rig.find("statsErrorBanner"));

        // The retry clears the error before it loads.
        launchLoad(rig);
        QVERIFY(!rig.page.error());
        QTRY_VERIFY(!rig.find("statsError"));
        rig.calls[1]->answer(kStats);
        QTRY_VERIFY(!rig.page.isLoading());
        QVERIFY(!rig.progressShown());

        // A failed reload keeps the stats under a banner; while it runs, the thin line.
        launchLoad(rig);
        QTRY_VERIFY(rig.progressShown());
        rig.calls[2]->fail(std::make_exception_ptr(std::runtime_error("boom")));
        QTRY_VERIFY(rig.find("statsErrorBanner"));
        QCOMPARE(*rig.page.error(), QStringLiteral("خطای غیرمنتظره\u200cای رخ داد."));
        QCOMPARE(dumpOf(*rig.page.stats()), dumpOf(kStats));
        QVERIFY(!rig.find("statsError"));
    }

    // A section card lives across reloads: a new count restyles its badge in
    // place (counts sent as whole reals read as integers).
    void badgeRestylesInPlace()
    {
        Rig rig;
        QTRY_COMPARE(rig.calls.size(), size_t(1));
        rig.calls[0]->answer(Json{{"open_reports", 0}, {"comments", 5.0}});
        QTRY_VERIFY(!rig.page.isLoading());
        const QString reportsTitle = sectionCardSpecs()[6].title;
        const QString commentsTitle = sectionCardSpecs()[5].title;
        SectionCard* reports = nullptr;
        QTRY_VERIFY((reports = cardTitled(rig, reportsTitle)) != nullptr);
        QVERIFY(!reports->badge().shown);
        QCOMPARE(cardTitled(rig, commentsTitle)->badgeText(), QStringLiteral("۵"));

        launchLoad(rig);
        rig.calls[1]->answer(Json{{"open_reports", 3.0}, {"comments", 5}});
        QTRY_VERIFY(!rig.page.isLoading());
        QTRY_COMPARE(cardTitled(rig, reportsTitle), reports);
        QVERIFY(reports->badge().urgent);
        QCOMPARE(reports->badgeText(), QStringLiteral("۳"));
        QTRY_COMPARE(reports->urgency(), 1.0);
    }

private:
    static SectionCard* cardTitled(Rig& rig, const QString& title)
    {
        for (SectionCard* c : rig.page.findChildren<SectionCard*>())
            if (c->title() == title && c->isVisibleTo(&rig.page))
                return c;
        return nullptr;
    }
    static void launchLoad(Rig& rig)
    {
        [](AdminDashboard* page) -> QCoro::Task<> { co_await page->loadAdminStats(); }(&rig.page);
    }
};

QTEST_MAIN(TestAdminDashboard)
#include "tst_admin_dashboard.moc"
