// The search page against the local service: the debounce (a trailing
// space, caret moves, fast typing), which searches enter the history, the
// query map's order and encoding on the wire, the random pick's query, the
// clear button, the focus on activation, the genre chips and the active
// filter chips, the active filters' height and the count's cross-fade.
#include "catalogue/search/active_filter_area.h"
#include "catalogue/search/active_filter_chip.h"
#include "catalogue/search/genre_toggle_chip.h"
#include "catalogue/search/search_history_panel.h"
#include "kit/paint/icon.h"
#include "kit/text/text_view.h"
#include "support/ink.h"
#include "catalogue/search/search_page.h"
#include "catalogue/search/search_page_bar.h"
#include "core/chrome/tab.h"
#include "kit/controls/pill_button.h"
#include "kit/controls/pressable.h"
#include "kit/lists/empty_state.h"
#include "kit/media/paged_title_grid.h"
#include "kit/motion/animation.h"
#include "kit/text/cross_fade_text.h"
#include "support/frozen_clock.h"
#include "support/service_fixture.h"
#include "support/signed_in_window.h"
#include "core/state/search_history_store.h"

#include <QLineEdit>
#include <QScopeGuard>
#include <QtTest>
#include <cmath>

namespace {
ServiceFixture* g_service = nullptr;

// The raw query of every request to the path, in arrival order.
QStringList rawQueries(const QString& path)
{
    QStringList out;
    for (const Json& r : g_service->requests(path))
        out << QString::fromStdString(r.value("raw_query", ""));
    return out;
}

SearchPage* openSearch(SignedInWindow& rig)
{
    auto* page = rig.open(new SearchPage(new ScrollController(rig.window.get())));
    page->debounceMs = 80;
    page->historyDelayMs = 150;
    return page;
}

FilterMap mapOf(const QStringList& flat)
{
    FilterMap out;
    for (qsizetype i = 0; i + 1 < flat.size(); i += 2)
        out.set(flat[i], flat[i + 1]);
    return out;
}

const QString kSearchPath = QStringLiteral("/api/v1/search");
} // namespace

class TestSearchPage : public QObject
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

    // The query follows the text 350 ms (here 80) after the last change; a
    // trailing space and caret moves restart the wait but search nothing new.
    void debounce()
    {
        SignedInWindow rig(nullptr, nullptr, QSize(1280, 800));
        SearchPage* page = openSearch(rig);
        FrozenClock clock;
        QLineEdit* editor = page->bar()->editor();
        QTest::keyClicks(editor, QStringLiteral("glass"));
        clock.advance(page->debounceMs - 1);
        QCOMPARE(page->query(), QString());
        clock.advance(1);
        QCOMPARE(page->query(), QStringLiteral("glass"));
        QTRY_VERIFY(page->grid() && !page->grid()->isLoading());
        PagedTitleGrid* grid = page->grid();
        QTest::keyClick(editor, Qt::Key_Space);
        QTest::keyClick(editor, Qt::Key_Left);
        QTest::keyClick(editor, Qt::Key_Home);
        clock.advance(page->debounceMs * 3);
        QCoreApplication::processEvents();
        QCOMPARE(page->grid(), grid);
        QCOMPARE(rawQueries(kSearchPath).size(), 1);

        // Fast typing: one search, for the whole word.
        editor->clear();
        QTest::keyClicks(editor, QStringLiteral("orch"));
        clock.advance(page->debounceMs / 2);
        QTest::keyClicks(editor, QStringLiteral("ard"));
        clock.advance(page->debounceMs / 2);
        QCOMPARE(page->query(), QStringLiteral("glass"));
        clock.advance(page->debounceMs / 2);
        QCOMPARE(page->query(), QStringLiteral("orchard"));
        QTRY_VERIFY(!page->grid()->isLoading());
        const QStringList queries = rawQueries(kSearchPath);
        QCOMPARE(queries.size(), 2);
        QVERIFY(queries.last().startsWith(QStringLiteral("q=orchard&")));
        QCOMPARE(page->countText(), QStringLiteral("۱ نتیجه"));
    }

    void history_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("remembered");
        QTest::newRow("found") << "Glass" << true;
        QTest::newRow("nothing found") << "zzqxv" << false;
        QTest::newRow("one code unit") << "G" << false;
    }
    void history()
    {
        QFETCH(QString, typed);
        QFETCH(bool, remembered);
        SignedInWindow rig(nullptr, nullptr, QSize(1280, 800));
        rig.state->searchHistory().add(QStringLiteral("glass"));
        SearchPage* page = openSearch(rig);
        QVERIFY(page->historyPanel());
        FrozenClock clock;
        QTest::keyClicks(page->bar()->editor(), typed);
        clock.advance(page->debounceMs);
        QTRY_VERIFY(page->total().has_value());
        if (*page->total() == 0)
            QVERIFY(page->grid()->findChild<EmptyState*>());
        clock.advance(page->historyDelayMs);
        const QStringList expected = remembered ? QStringList{typed} : QStringList{QStringLiteral("glass")};
        QCOMPARE(rig.state->searchHistory().entries(), expected);
    }

    // Each recent search shows its text on its icon's line, not above it.
    void historyTextOnItsIconsLine()
    {
        SignedInWindow rig(nullptr, nullptr, QSize(1280, 800));
        rig.state->searchHistory().add(QStringLiteral("glass"));
        rig.state->searchHistory().add(QStringLiteral("باغ شیشه\u200Cای"));
        SearchPage* page = openSearch(rig);
        QVERIFY(page->historyPanel() && page->historyPanel()->isVisible());
        QCOMPARE(page->historyPanel()->rows().size(), 2);
        for (QWidget* row : page->historyPanel()->rows()) {
            auto* icon = row->findChild<IconView*>();
            auto* text = row->findChild<TextView*>();
            QVERIFY(icon && text);
            const qreal iconMiddle = inkMiddleY(icon, row);
            const qreal textMiddle = inkMiddleY(text, row);
            QVERIFY2(std::abs(iconMiddle - textMiddle) <= 3,
                     qPrintable(QStringLiteral("%1: text at %2, icon at %3").arg(row->objectName()).arg(textMiddle).arg(iconMiddle)));
        }
    }

    // A query changed within the wait is not remembered; filters or a sort alone never are.
    void historyOnlyForSettledText()
    {
        SignedInWindow rig(nullptr, nullptr, QSize(1280, 800));
        SearchPage* page = openSearch(rig);
        page->historyDelayMs = 600;
        page->setSort(QStringLiteral("rating"));
        page->setSearchFilters(mapOf({"kind", "movie"}));
        QTRY_VERIFY(page->total().value_or(0) > 0);
        QVERIFY(!page->isHistoryTimerActive());
        FrozenClock clock;
        QTest::keyClicks(page->bar()->editor(), QStringLiteral("glass"));
        clock.advance(page->debounceMs);
        QTRY_VERIFY(page->isHistoryTimerActive());
        QTest::keyClicks(page->bar()->editor(), QStringLiteral(" orchard"));
        clock.advance(page->debounceMs);
        QCOMPARE(page->query(), QStringLiteral("glass orchard"));
        QTRY_VERIFY(page->isHistoryTimerActive());
        clock.advance(page->historyDelayMs);
        QCOMPARE(rig.state->searchHistory().entries(), QStringList{QStringLiteral("glass orchard")});
    }

    // Every key and value is percent-encoded, in the query map's order.
    void queryOnTheWire()
    {
        SignedInWindow rig(nullptr, nullptr, QSize(1280, 800));
        SearchPage* page = openSearch(rig);
        page->setSort(QStringLiteral("year"));
        page->setSearchFilters(mapOf({"kind", "movie", "genre", "drama,crime"}));
        page->bar()->editor()->setText(QStringLiteral("a+b&c=d ش"));
        QTRY_COMPARE(page->query(), QStringLiteral("a+b&c=d ش"));
        QTRY_VERIFY(page->total().has_value());
        const Json last = g_service->requests(kSearchPath).back();
        QCOMPARE(QString::fromStdString(last.value("raw_query", "")),
                 QStringLiteral("q=a%2Bb%26c%3Dd%20%D8%B4&sort=year&kind=movie&genre=drama%2Ccrime&limit=24&offset=0"));
        QCOMPARE(last["query"].value("q", ""), std::string("a+b&c=d ش"));
    }

    // The random pick sends the sort and the filters, never the text, and opens the title.
    void randomPick()
    {
        SignedInWindow rig(nullptr, nullptr, QSize(1280, 800));
        SearchPage* page = openSearch(rig);
        page->setSort(QStringLiteral("views"));
        page->setSearchFilters(mapOf({"kind", "movie"}));
        page->bar()->editor()->setText(QStringLiteral("glass"));
        QTRY_COMPARE(page->query(), QStringLiteral("glass"));
        page->randomButton()->activate();
        QTRY_COMPARE(rawQueries(QStringLiteral("/api/v1/suggest")), QStringList{QStringLiteral("sort=views&kind=movie")});
        QTRY_VERIFY(rig.navigator->depth() > 2);
    }

    // The clear button resets text, sort and filters; the history comes back.
    void clearResetsEverything()
    {
        SignedInWindow rig(nullptr, nullptr, QSize(1280, 800));
        rig.state->searchHistory().add(QStringLiteral("glass"));
        SearchPage* page = openSearch(rig);
        page->setSort(QStringLiteral("year"));
        page->setSearchFilters(mapOf({"dubbed", "true"}));
        QTest::keyClicks(page->bar()->editor(), QStringLiteral("x"));
        QTRY_COMPARE(page->query(), QStringLiteral("x"));
        QVERIFY(!page->historyPanel());
        page->bar()->clearButton()->activate();
        QCOMPARE(page->bar()->editor()->text(), QString());
        QCOMPARE(page->sort(), QString());
        QVERIFY(page->filters().isEmpty());
        QVERIFY(page->historyPanel());
        QCOMPARE(page->historyPanel()->entries(), QStringList{QStringLiteral("glass")});
        QVERIFY(!page->grid());
    }

    // The bar takes the focus when the page is shown, and each time it is shown again.
    void focusOnActivation()
    {
        SignedInWindow rig(nullptr, nullptr, QSize(1280, 800));
        QApplication::setActiveWindow(rig.window.get());
        SearchPage* page = openSearch(rig);
        QTRY_VERIFY(page->bar()->editor()->hasFocus());
        page->hide();
        rig.window->setFocus();
        QVERIFY(!page->bar()->editor()->hasFocus());
        page->show();
        QTRY_VERIFY(page->bar()->editor()->hasFocus());
    }

    // A genre chip touches only "genre"; an active chip removes its filter alone.
    void chips()
    {
        QCOMPARE(g_service->call("POST", QStringLiteral("/__service/set"), jsonBytes(Json{{"extra_titles", 300}})).status, 200);
        SignedInWindow rig(nullptr, nullptr, QSize(1280, 800));
        SearchPage* page = openSearch(rig);
        QTRY_VERIFY(!page->genreChips().isEmpty());
        GenreToggleChip* chip = page->genreChips().first();
        const QString slug = chip->objectName();
        page->setSearchFilters(mapOf({"exclude_genre", slug, "dubbed", "true"}));
        chip = page->genreChips().first();
        chip->activate();
        QCOMPARE(page->filters(), mapOf({"exclude_genre", slug, "dubbed", "true", "genre", slug}));
        QVERIFY(page->genreChips().first()->isSelected());
        QCOMPARE(page->activeChips().size(), 3);
        page->activeChips()[0]->activate(); // the genre comes first
        QCOMPARE(page->filters(), mapOf({"exclude_genre", slug, "dubbed", "true"}));
        QCOMPARE(page->filtersButton()->isSelected(), true);
        page->activeChips()[1]->activate();
        page->activeChips()[0]->activate();
        QVERIFY(page->filters().isEmpty());
        QVERIFY(page->activeChips().isEmpty());
        QVERIFY(!page->grid());
        QVERIFY(page->invitation());
    }
    // On the manual clock: the active filters' row grows to its chips over
    // 280 ms and shrinks away again; every change of the count cross-fades,
    // its going away too.
    void motion()
    {
        SignedInWindow rig(nullptr, nullptr, QSize(1280, 800));
        SearchPage* page = openSearch(rig);
        AnimationDriver& driver = AnimationDriver::instance();
        driver.setManualForTest(true);
        const auto manual = qScopeGuard([&] { driver.setManualForTest(false); });
        ActiveFilterArea* area = page->activeArea();
        const auto settle = [] {
            for (int i = 0; i < 3; ++i)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        };

        page->setSearchFilters(mapOf({"dubbed", "true", "subbed", "true"}));
        settle();
        const int full = area->targetHeightFor(area->width());
        QCOMPARE(full, ActiveFilterArea::kTopGap + ActiveFilterChip::kHeight);
        QVERIFY(area->isVisible());
        QCOMPARE(area->height(), 0);
        driver.advanceForTest(70);
        settle();
        QVERIFY2(area->height() > 0 && area->height() < full, qPrintable(QString::number(area->height())));
        driver.advanceForTest(Motion::hoverMs);
        settle();
        QCOMPARE(area->height(), full);
        // One chip less: the same height, at once.
        page->activeChips()[0]->activate();
        settle();
        QCOMPARE(area->height(), full);
        // The last one: the row shrinks away, then hides.
        page->activeChips()[0]->activate();
        settle();
        QVERIFY(page->activeChips().isEmpty());
        driver.advanceForTest(70);
        settle();
        QVERIFY(area->isVisible() && area->height() > 0 && area->height() < full);
        driver.advanceForTest(Motion::hoverMs);
        settle();
        QVERIFY(!area->isVisible());

        // The count.
        page->bar()->editor()->setText(QStringLiteral("orchard"));
        QTRY_COMPARE(page->countText(), QStringLiteral("۱ نتیجه"));
        CrossFadeText* count = page->countView();
        QVERIFY(count->isVisible());
        QCOMPARE(count->fadeValue(), 0.0);
        driver.advanceForTest(Motion::hoverMs / 2);
        QVERIFY(count->fadeValue() > 0 && count->fadeValue() < 1);
        driver.advanceForTest(Motion::hoverMs);
        QCOMPARE(count->fadeValue(), 1.0);
        // Another sort clears the total: the old count fades out, then the view goes.
        page->setSort(QStringLiteral("rating"));
        QCOMPARE(page->countText(), QString());
        QCOMPARE(count->leavingText(), QStringLiteral("۱ نتیجه"));
        QVERIFY(count->isVisible());
        driver.advanceForTest(Motion::hoverMs + 20);
        QVERIFY(!count->isVisible());
        QTRY_COMPARE(page->countText(), QStringLiteral("۱ نتیجه"));
        QVERIFY(count->isVisible() && count->isFading());
    }
};

QTEST_MAIN(TestSearchPage)
#include "tst_search_page_it_service.moc"
