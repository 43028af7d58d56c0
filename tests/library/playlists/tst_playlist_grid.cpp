// The playlist grid with a fake loader: paging ends on an empty page, on a
// missing or non-numeric total and when the total is reached; answers of an
// older load are dropped; a failed later page keeps the cards and offers
// "نمایش بیشتر" again; a reload keeps the cards under the spinner; the error
// view shows only without cards; cards are built only near the view, each
// page of 30 entering with its own stagger; the next page is asked when less
// than 600 px remain below the view.
#include "kit/lists/empty_state.h"
#include "kit/lists/lazy_row_column.h"
#include "kit/motion/fade_slide_in.h"
#include "library/playlists/action_pill.h"
#include "library/playlists/lazy_tile_grid.h"
#include "library/playlists/playlist_card.h"
#include "library/playlists/playlist_cover.h"
#include "library/playlists/playlist_grid.h"
#include "support/pending_answer.h"

#include <QScrollBar>
#include <QtTest>

namespace {
// Builds an answer with ids running on from the given start, so page(30, 2, 90) holds p30 and p31.
// The total is passed as Json so that a case can send null or text in its place. item_count
// restarts at 0 with every page.
Json page(int from, int count, Json total)
{
    Json items = Json::array();
    for (int i = 0; i < count; ++i)
        items.push_back(Json{{"id", "p" + std::to_string(from + i)}, {"title", "لیست " + std::to_string(from + i)},
                             {"item_count", i}, {"is_public", true}, {"status", "approved"}});
    return Json{{"items", items}, {"total", std::move(total)}};
}

// Handling one event can post others, such as a layout after an answer, so a single pass is not
// enough. Deferred deletes are sent explicitly because processEvents() called outside an event
// loop can leave them waiting, and replaced views would still be found.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

struct Rig
{
    // Declared before the grid so that it is destroyed after it: the grid holds a loader obtained
    // from this object.
    FakePages fake;
    std::unique_ptr<PlaylistGrid> grid;
    explicit Rig(QSize size = QSize(900, 700))
    {
        grid = std::make_unique<PlaylistGrid>(fake.loader(), QStringLiteral("خالی"), QStringLiteral("بدنه"));
        grid->resize(size);
        grid->show();
        // After this the first page has been requested but not answered, which is the state every
        // case starts from.
        settle();
    }
    // Asks about visibility relative to the grid, so the result depends on the button's own state
    // and not on the window around it.
    bool moreShown() const { return grid->moreButton()->isVisibleTo(grid.get()); }
    int items() const { return int(grid->state()->items().size()); }
};
} // namespace

class TestPlaylistGrid : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QGuiApplication::setLayoutDirection(Qt::RightToLeft); }

    void pagingEnds_data()
    {
        QTest::addColumn<QString>("secondTotal");
        QTest::addColumn<int>("secondCount");
        QTest::addColumn<bool>("more");
        // secondTotal is JSON text that pagingEnds() parses, so "null" becomes a real null and the
        // quoted 90 a string. An empty page ends paging even though the total of 100 promises
        // more.
        QTest::newRow("an empty page ends it") << "100" << 0 << false;
        QTest::newRow("no total ends it") << "null" << 30 << false;
        QTest::newRow("a text total ends it") << "\"90\"" << 30 << false;
        QTest::newRow("31 of 31") << "31" << 1 << false;
        QTest::newRow("more remain") << "90" << 30 << true;
    }
    void pagingEnds()
    {
        QFETCH(QString, secondTotal);
        QFETCH(int, secondCount);
        QFETCH(bool, more);
        Rig rig;
        QCOMPARE(rig.fake.calls.size(), size_t(1));
        QCOMPARE(rig.fake.last()->offset, 0);
        QCOMPARE(rig.fake.last()->limit, 30);
        // A total of 31 against 30 cards leaves one to fetch, so the button must be shown before
        // the second page is tried.
        rig.fake.last()->answer(page(0, 30, 31));
        settle();
        QVERIFY(rig.moreShown());
        rig.grid->moreButton()->activate();
        QCOMPARE(rig.fake.last()->offset, 30);
        rig.fake.last()->answer(page(30, secondCount, Json::parse(secondTotal.toStdString())));
        settle();
        // The second page is appended, not swapped in: for "31 of 31" that makes 30 + 1 = 31
        // cards, which reaches the total and hides the button.
        QCOMPARE(rig.items(), 30 + secondCount);
        QCOMPARE(rig.moreShown(), more);
        QCOMPARE(rig.grid->state()->hasMore(), more);
    }

    void firstPageWithoutTotal()
    {
        Rig rig;
        // Only the items are taken over, so the total key is absent and not null. A full page of
        // 30 is then still taken as the last one.
        rig.fake.last()->answer(Json{{"items", page(0, 30, 0)["items"]}});
        settle();
        QCOMPARE(rig.items(), 30);
        QVERIFY(!rig.moreShown());
    }

    void staleAnswerDropped()
    {
        Rig rig;
        auto first = rig.fake.last();
        // The reload starts while the first request is unanswered, leaving two open at once. Both
        // answers are kept so that they can be delivered in the wrong order.
        rig.grid->reload();
        auto second = rig.fake.last();
        second->answer(page(0, 2, 2));
        settle();
        // Had this late answer been accepted, there would be five cards starting at p100 instead
        // of the two starting at p0.
        first->answer(page(100, 5, 5));
        settle();
        QCOMPARE(rig.items(), 2);
        QCOMPARE(QString::fromStdString(rig.grid->state()->items()[0]["id"].get<std::string>()), QStringLiteral("p0"));
    }

    void failedLaterPageKeepsCards()
    {
        Rig rig;
        rig.fake.last()->answer(page(0, 30, 60));
        settle();
        rig.grid->moreButton()->activate();
        rig.fake.last()->fail(QStringLiteral("سرویس در دسترس نیست."));
        settle();
        QCOMPARE(rig.items(), 30);
        // With cards on screen a failure must not replace them by the error view. The button
        // returns so that the same page can be asked for again.
        QCOMPARE(rig.grid->placeholder(), PlaylistGrid::Placeholder::none);
        QVERIFY(rig.moreShown());
    }

    void failedFirstPageShowsError()
    {
        Rig rig;
        // The skeleton stands only until the first answer, and a failure without any cards turns
        // it into the error view.
        QCOMPARE(rig.grid->placeholder(), PlaylistGrid::Placeholder::skeleton);
        rig.fake.last()->fail(QStringLiteral("سرویس در دسترس نیست."));
        settle();
        QCOMPARE(rig.grid->placeholder(), PlaylistGrid::Placeholder::error);
        auto* error = qobject_cast<EmptyState*>(rig.grid->placeholderView());
        QVERIFY(error);
        QCOMPARE(error->title(), QStringLiteral("بارگذاری نشد"));
        // The body repeats the loader's message unchanged, while the title is the grid's own.
        QCOMPARE(error->body(), QStringLiteral("سرویس در دسترس نیست."));
    }

    void reloadKeepsCardsUnderSpinner()
    {
        Rig rig;
        rig.fake.last()->answer(page(0, 10, 10));
        settle();
        // The old cards stay until new ones arrive. If the reload fails, as it does below, they
        // remain and only the spinner goes away.
        rig.grid->reload();
        settle();
        QCOMPARE(rig.items(), 10);
        QVERIFY(rig.grid->isSpinnerShown());
        QCOMPARE(rig.grid->placeholder(), PlaylistGrid::Placeholder::none);
        rig.fake.last()->fail(QStringLiteral("خطا"));
        settle();
        QCOMPARE(rig.items(), 10);
        QCOMPARE(rig.grid->placeholder(), PlaylistGrid::Placeholder::none);
        QVERIFY(!rig.grid->isSpinnerShown());
    }

    void emptyView()
    {
        Rig rig;
        rig.fake.last()->answer(page(0, 0, 0));
        settle();
        QCOMPARE(rig.grid->placeholder(), PlaylistGrid::Placeholder::empty);
        auto* empty = qobject_cast<EmptyState*>(rig.grid->placeholderView());
        // Both texts are the ones Rig passes to the grid's constructor.
        QCOMPARE(empty->title(), QStringLiteral("خالی"));
        QCOMPARE(empty->body(), QStringLiteral("بدنه"));
    }

    void lazyCardsAndStagger()
    {
        Rig rig(QSize(900, 700));
        rig.fake.last()->answer(page(0, 30, 90));
        settle();
        rig.grid->moreButton()->activate();
        rig.fake.last()->answer(page(30, 30, 90));
        settle();
        const TileGridLayout layout = rig.grid->tiles()->currentLayout();
        // The columns follow from the width of the tile area, which can be narrower than the grid
        // around it.
        QCOMPARE(layout.columns, playlistGridLayout(rig.grid->tiles()->width()).columns);
        // Only the rows near the view are built.
        QVERIFY(rig.grid->tiles()->builtTileCount() < 60);
        QVERIFY(rig.grid->tiles()->builtTileCount() >= layout.columns);
        PlaylistCard* card = rig.grid->builtCard(0);
        QVERIFY(card);
        QCOMPARE(card->height(), int(std::lround(layout.tileHeight)));
        // The first item of a page has an item_count of 0. It also carries no picture, which is
        // why the cover falls back to its monogram.
        QCOMPARE(card->countText(), QStringLiteral("۰ عنوان"));
        QVERIFY(card->cover()->showsMonogram());
        // Card 30 starts the stagger of its page afresh.
        rig.grid->verticalScrollBar()->setValue(rig.grid->tiles()->rows()->rowTop(30 / layout.columns));
        settle();
        auto* entrance = qobject_cast<FadeSlideIn*>(rig.grid->tiles()->builtTile(30));
        QVERIFY(entrance);
        // The delay counts from the start of the card's own page: card 30 is at place 0 and waits
        // 0 ms, card 31 is at place 1 and waits 35 ms. Counting from the first card of the grid
        // would hold them back far longer.
        QCOMPARE(entrance->delayMs(), 0);
        auto* second = qobject_cast<FadeSlideIn*>(rig.grid->tiles()->builtTile(31));
        QCOMPARE(second->delayMs(), 35);
    }

    void nearEndLoadsNextPage()
    {
        Rig rig(QSize(900, 500));
        rig.fake.last()->answer(page(0, 30, 90));
        settle();
        QCOMPARE(rig.fake.calls.size(), size_t(1));
        QScrollBar* bar = rig.grid->verticalScrollBar();
        // The range has to be well over 600 px, or the grid would already be near its end at the
        // top and ask for the second page unprompted.
        QVERIFY(bar->maximum() > 1300);
        // With 700 px left below the view nothing is requested. At 590 px the 600 px limit is
        // crossed and the page at offset 30 is asked for.
        bar->setValue(bar->maximum() - 700);
        settle();
        QCOMPARE(rig.fake.calls.size(), size_t(1));
        bar->setValue(bar->maximum() - 590);
        settle();
        QCOMPARE(rig.fake.calls.size(), size_t(2));
        QCOMPARE(rig.fake.last()->offset, 30);
        // The second page is still unanswered here, so even reaching the very bottom must not
        // start a third request.
        bar->setValue(bar->maximum());
        settle();
        QCOMPARE(rig.fake.calls.size(), size_t(2));   // never while one runs
    }

    void cardTapOpensAndReloads()
    {
        Rig rig;
        QStringList opened;
        // The replacement finishes at once, as if the opened playlist had been left immediately,
        // so the reload that follows it can be checked after one settle().
        rig.grid->setOpenPlaylist([&opened](QWidget*, QString id) -> QCoro::Task<> {
            opened << id;
            co_return;
        });
        rig.fake.last()->answer(page(0, 3, 3));
        settle();
        rig.grid->builtCard(1)->activate();
        settle();
        QCOMPARE(opened, QStringList{QStringLiteral("p1")});
        QCOMPARE(rig.fake.calls.size(), size_t(2));
        // Offset 0 shows that the second call is a fresh load of the list and not a request for
        // its next page.
        QCOMPARE(rig.fake.last()->offset, 0);
    }
};

QTEST_MAIN(TestPlaylistGrid)
#include "tst_playlist_grid.moc"
