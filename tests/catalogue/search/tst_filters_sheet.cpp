// The filters sheet: the first count probe, probes coalesced within the
// wait, the latest answer winning in either order, the apply labels, the
// kind removals, the genres beyond the first 14 and the genre mode, "پاک
// کردن همه", closing without applying, and the 760/759 switch.
#include "catalogue/search/filter_option_chip.h"
#include "catalogue/search/filter_section.h"
#include "catalogue/search/filter_segmented_choice.h"
#include "catalogue/search/filters_sheet.h"
#include "core/service/catalogue_api.h"
#include "kit/controls/primary_button.h"
#include "kit/controls/pressable.h"
#include "kit/layers/bottom_sheet.h"
#include "kit/layers/dialog_route.h"
#include "support/frozen_clock.h"
#include "support/pending_answer.h"
#include "support/service_fixture.h"
#include "support/signed_in_window.h"

#include <QPushButton>
#include <QtTest>

namespace {
// Exercises a filters sheet whose result counts come from a fake probe that the test answers by
// hand. The probe stores the query and a pending answer at the same index of two vectors, then
// suspends until the test answers that entry. Rig joins this fake to a shown sheet, so a test
// changes filters, waits for the next recorded call, answers it and reads the total and the button
// label. The last test goes through openFiltersSheet instead, inside a window with a route
// navigator, and checks what the awaiting caller receives.
struct FakeCounts
{
    std::vector<std::shared_ptr<PendingAnswer>> calls;
    std::vector<QueryMap> queries;

    FiltersSheet::CountProbe probe()
    {
        // The lambda keeps a pointer to this object, so the FakeCounts must stay in place and
        // outlive whatever holds the probe.
        return [this](QueryMap query) -> QCoro::Task<std::optional<int>> {
            queries.push_back(query);
            auto pending = std::make_shared<PendingAnswer>();
            calls.push_back(pending);
            const Json data = co_await awaitAnswer(pending);
            const std::optional<int> total = probeTotal(data);
            co_return total;
        };
    }
};

FilterMap mapOf(const QStringList& flat)
{
    FilterMap out;
    // Reads the list as key, value pairs. A trailing key without a value is ignored, and an empty
    // list gives an empty map.
    for (qsizetype i = 0; i + 1 < flat.size(); i += 2)
        out.set(flat[i], flat[i + 1]);
    return out;
}

QList<Genre> genres(int count)
{
    QList<Genre> out;
    for (int i = 0; i < count; ++i)
        out.append(Genre{QStringLiteral("g%1").arg(i), QStringLiteral("genre %1").arg(i), 30});
    return out;
}

struct Rig
{
    // Declared before the sheet so that it is destroyed after it; the sheet's probe points into
    // it.
    FakeCounts counts;
    std::unique_ptr<FiltersSheet> sheet;

    Rig(const FilterMap& map, int genreCount = 3, bool wide = true)
    {
        sheet = std::make_unique<FiltersSheet>(map, genres(genreCount), QStringLiteral("q1"), wide, counts.probe());
        sheet->countDelayMs = 60;
        sheet->resize(wide ? 880 : 400, 800);
        sheet->show();
    }
};
} // namespace

class TestFiltersSheet : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { prepareRightToLeftViews(); }

    // One probe at once, without sort or offset; the label follows its answer.
    void firstProbe()
    {
        Rig rig(mapOf({"kind", "movie"}));
        QTRY_COMPARE(rig.counts.calls.size(), size_t(1));
        // The whole map is compared, so any extra key, such as a sort or an offset, fails here.
        QCOMPARE(rig.counts.queries[0], (QueryMap{{"q", "q1"}, {"kind", "movie"}, {"limit", "1"}}));
        QCOMPARE(rig.sheet->applyButton()->label(), QStringLiteral("نمایش نتایج"));
        // The fractional total is cut, not rounded: 12.7 becomes 12, and the label shows it in
        // Persian digits.
        rig.counts.calls[0]->answer(Json{{"items", Json::array()}, {"total", 12.7}});
        QTRY_COMPARE(rig.sheet->total(), std::optional<int>(12));
        QCOMPARE(rig.sheet->applyButton()->label(), QStringLiteral("نمایش ۱۲ نتیجه"));
    }

    // Three taps within the wait: one probe, with the final map.
    void coalescedProbe()
    {
        // Braces are needed: with parentheses this line would declare a function instead of a Rig.
        Rig rig{FilterMap()};
        // The opening probe must be recorded before the clock is frozen, so that the next call can
        // only come from the taps.
        QTRY_COMPARE(rig.counts.calls.size(), size_t(1));
        const QList<FilterOptionChip*> qualities = rig.sheet->chipsOf(QStringLiteral("کیفیت و زبان"));
        QCOMPARE(qualities.size(), 6);
        FrozenClock clock;
        qualities[1]->activate(); // 1080p
        // One millisecond short of the wait. Each tap restarts it: after three steps of 59 ms, 177
        // ms have passed since the first tap but only 59 since the last, so no probe is due yet.
        clock.advance(rig.sheet->countDelayMs - 1);
        qualities[2]->activate(); // 720p replaces it
        clock.advance(rig.sheet->countDelayMs - 1);
        qualities[4]->activate(); // dubbed
        QVERIFY(!rig.sheet->total().has_value());
        clock.advance(rig.sheet->countDelayMs - 1);
        // Gives a timer that ran out too early the chance to fire before the count of calls is
        // checked.
        QCoreApplication::processEvents();
        QCOMPARE(rig.counts.calls.size(), size_t(1));
        clock.advance(1);
        QTRY_COMPARE(rig.counts.calls.size(), size_t(2));
        QCOMPARE(rig.counts.queries[1], (QueryMap{{"q", "q1"}, {"qualities", "720p"}, {"dubbed", "true"}, {"limit", "1"}}));
    }

    void latestWins_data()
    {
        QTest::addColumn<bool>("olderFirst");
        QTest::newRow("older answers first") << true;
        QTest::newRow("newer answers first") << false;
    }
    void latestWins()
    {
        QFETCH(bool, olderFirst);
        Rig rig{FilterMap()};
        QTRY_COMPARE(rig.counts.calls.size(), size_t(1));
        rig.sheet->applySheetFilters(mapOf({"kind", "series"}));
        QTRY_COMPARE(rig.counts.calls.size(), size_t(2));
        // The first probe is still unanswered when the second starts, so both are in flight and
        // can be answered in either order.
        const auto older = rig.counts.calls[0];
        const auto newer = rig.counts.calls[1];
        if (olderFirst) {
            older->answer(Json{{"total", 40}});
            // Lets the first answer be handled before the second is given, which makes the order
            // real.
            QTest::qWait(20);
            newer->answer(Json{{"total", 0}});
        } else {
            newer->answer(Json{{"total", 0}});
            QTest::qWait(20);
            older->answer(Json{{"total", 40}});
        }
        // A fixed wait, because a retrying comparison could pass on 0 before the late 40 had been
        // handled.
        QTest::qWait(30);
        QCOMPARE(rig.sheet->total(), std::optional<int>(0));
        // Zero is an answer with its own label, unlike an empty total, which keeps the label
        // without a number.
        QCOMPARE(rig.sheet->applyButton()->label(), QStringLiteral("نتیجه‌ای نیست"));
    }

    // Series removes the duration bounds and hides their group.
    void kindChoice()
    {
        Rig rig(mapOf({"duration_min", "90", "duration_max", "120"}));
        QVERIFY(!rig.sheet->section(QStringLiteral("مدت فیلم"))->isHidden());
        rig.sheet->kindChoice()->segments()[2]->activate();
        // Comparing the whole map shows that both duration bounds are gone and only the kind is
        // left.
        QCOMPARE(rig.sheet->workingMap(), mapOf({"kind", "series"}));
        QVERIFY(rig.sheet->section(QStringLiteral("مدت فیلم"))->isHidden());
        QVERIFY(!rig.sheet->section(QStringLiteral("تعداد فصل سریال"))->isHidden());
    }

    // Collapsed: 14 chips and the chosen ones beyond; the mode only with two included genres.
    void genreGroup()
    {
        Rig rig(mapOf({"exclude_genre", "g16"}), 18);
        // The first 14 of the 18 genres, g0 to g13, plus the excluded g16, make 15 chips.
        QCOMPARE(rig.sheet->genreChips().size(), 15);
        QVERIFY(rig.sheet->genreChips().last()->isExcluded());
        QCOMPARE(rig.sheet->genresToggle()->text(), QStringLiteral("همه‌ی ژانر‌ها (۱۸)"));
        rig.sheet->genresToggle()->click();
        QCOMPARE(rig.sheet->genreChips().size(), 18);
        QCOMPARE(rig.sheet->genresToggle()->text(), QStringLiteral("نمایش کمتر"));

        // The parent is checked because isHidden() on the choice itself would stay false when only
        // its container is hidden.
        QVERIFY(rig.sheet->genreModeChoice()->parentWidget()->isHidden());
        rig.sheet->genreChips()[0]->activate();
        rig.sheet->genreChips()[1]->activate();
        QVERIFY(!rig.sheet->genreModeChoice()->parentWidget()->isHidden());
        rig.sheet->genreModeChoice()->segments()[1]->activate();
        QCOMPARE(rig.sheet->workingMap().text(QStringLiteral("genre_mode")), QStringLiteral("any"));
        // Leaves g0 as the only included genre, so the mode is hidden, yet the chosen "any" stays
        // in the map.
        rig.sheet->genreChips()[1]->activate(); // included → excluded
        QVERIFY(rig.sheet->genreModeChoice()->parentWidget()->isHidden());
        QCOMPARE(rig.sheet->workingMap().text(QStringLiteral("genre_mode")), QStringLiteral("any"));
    }

    void clearAll()
    {
        Rig rig(mapOf({"dubbed", "true", "country", "ir"}));
        QCOMPARE(rig.sheet->headerLine(), QStringLiteral("۲ فیلتر فعال"));
        QVERIFY(!rig.sheet->clearAllButton()->isHidden());
        rig.sheet->clearAllButton()->click();
        QVERIFY(rig.sheet->workingMap().isEmpty());
        QCOMPARE(rig.sheet->headerLine(), QStringLiteral("هنوز چیزی انتخاب نشده"));
        QVERIFY(rig.sheet->clearAllButton()->isHidden());
    }

    // 760 px: a dialog; 759: a bottom sheet. Only the apply button returns the map.
    void presentationsAndResult_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("apply");
        QTest::newRow("760, closed") << 760 << false;
        QTest::newRow("760, applied") << 760 << true;
        QTest::newRow("759, closed") << 759 << false;
        QTest::newRow("759, applied") << 759 << true;
    }
    void presentationsAndResult()
    {
        QFETCH(int, width);
        QFETCH(bool, apply);
        SignedInWindow rig(nullptr, nullptr, QSize(width, 800));
        auto* base = rig.open(new QWidget);
        // The outer optional is empty until the sheet's caller resumes; the inner one is empty
        // when the sheet was closed without applying.
        auto result = std::make_shared<std::optional<std::optional<FilterMap>>>();
        // Context and result are parameters, not captures, because a coroutine copies its
        // parameters into its own frame while captures stay in the lambda object.
        auto run = [](QWidget* context, std::shared_ptr<std::optional<std::optional<FilterMap>>> out) -> QCoro::Task<> {
            *out = co_await openFiltersSheet(context, genres(3), mapOf({"kind", "movie"}), QString());
        };
        QCoro::Task<> task = run(base, result);
        FiltersSheet* sheet = nullptr;
        QTRY_VERIFY((sheet = rig.window->findChild<FiltersSheet*>()) != nullptr);
        QCOMPARE(sheet->isWide(), width >= 760);
        Route* top = rig.navigator->topRoute();
        QCOMPARE(qobject_cast<AppDialogRoute*>(top) != nullptr, width >= 760);
        QCOMPARE(qobject_cast<BottomSheetRoute*>(top) != nullptr, width < 760);
        // Differs from the map the sheet was opened with, so the applied result can't be mistaken
        // for the untouched input.
        sheet->applySheetFilters(mapOf({"kind", "series"}));
        if (apply)
            sheet->applyAndClose();
        else
            closeRouteOf(sheet);
        // Waits for the outer optional only, so a close without a map also ends the wait.
        QTRY_VERIFY(result->has_value());
        if (apply)
            QCOMPARE(**result, std::optional<FilterMap>(mapOf({"kind", "series"})));
        else
            QVERIFY(!result->value().has_value());
    }
};

QTEST_MAIN(TestFiltersSheet)
#include "tst_filters_sheet.moc"
