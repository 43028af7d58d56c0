// Open overlays follow the window on an X display: the filters sheet lays its
// groups out again at every change of width, and a dialog's backdrop shows
// the page below as it is now laid out, dimmed and blurred over the whole
// window.
#include "catalogue/search/filter_section.h"
#include "catalogue/search/filters_sheet.h"
#include "kit/layers/confirm_dialog.h"
#include "kit/layers/dialog_card.h"
#include "kit/layers/dialog_route.h"
#include "kit/lists/wrap_layout.h"
#include "support/manual_animation_clock.h"
#include "support/service_fixture.h"
#include "support/signed_in_window.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QLabel>
#include <QScreen>
#include <QtTest>

namespace {
QList<Genre> genres(int count)
{
    QList<Genre> out;
    for (int i = 0; i < count; ++i)
        out.append(Genre{QStringLiteral("g%1").arg(i), QStringLiteral("genre %1").arg(i), 30});
    return out;
}

// Resizes the window as the user's window manager does and lets it settle.
void resizeWindow(QWidget* window, QSize size)
{
    window->resize(size);
    QTRY_COMPARE(window->size(), size);
    QTest::qWait(50);
    QCoreApplication::processEvents();
}
} // namespace

class TestFiltersWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        prepareRightToLeftViews();
    }

    // The open sheet lays its groups out again whenever the window changes
    // width: side by side while it is wide, one under the other once narrow.
    void groupsFollowTheWindowWidth()
    {
        SignedInWindow rig(nullptr, nullptr, QSize(1280, 800));
        auto* base = rig.open(new QWidget);
        auto result = std::make_shared<std::optional<std::optional<FilterMap>>>();
        auto run = [](QWidget* context, std::shared_ptr<std::optional<std::optional<FilterMap>>> out) -> QCoro::Task<> {
            *out = co_await openFiltersSheet(context, genres(3), FilterMap(), QString());
        };
        QCoro::Task<> task = run(base, result);
        FiltersSheet* sheet = nullptr;
        QTRY_VERIFY((sheet = rig.window->findChild<FiltersSheet*>()) != nullptr);
        const auto sections = [&] {
            QMap<QString, QRect> boxes;
            for (FilterSection* s : sheet->findChildren<FilterSection*>())
                boxes.insert(s->title(), QRect(s->mapTo(sheet, QPoint()), s->size()));
            return boxes;
        };
        const auto sideBySide = [&](const QString& a, const QString& b) {
            const auto boxes = sections();
            return boxes[a].top() == boxes[b].top() && !boxes[a].intersects(boxes[b]);
        };
        const auto underneath = [&](const QString& a, const QString& b) {
            const auto boxes = sections();
            return boxes[b].top() >= boxes[a].bottom() && boxes[a].left() == boxes[b].left()
                && boxes[a].width() == boxes[b].width();
        };
        const QString year = QStringLiteral("سال انتشار");
        const QString rating = QStringLiteral("حداقل امتیاز IMDb");
        const QString duration = QStringLiteral("مدت فیلم");
        const QString seasons = QStringLiteral("تعداد فصل سریال");
        QTRY_VERIFY(sideBySide(year, rating));
        QVERIFY(sideBySide(duration, seasons));
        for (const int width : {600, 1280, 700}) {
            resizeWindow(rig.window.get(), QSize(width, 800));
            const bool wide = sheet->width() >= FiltersSheet::twoColumnsFrom();
            QCOMPARE(wide, width >= 760);
            QCOMPARE(sheet->isWide(), wide);
            QTRY_VERIFY(wide ? sideBySide(year, rating) : underneath(year, rating));
            QVERIFY(wide ? sideBySide(duration, seasons) : underneath(duration, seasons));
            QVERIFY(sheet->width() <= width);
        }
        closeRouteOf(sheet);
        QTRY_VERIFY(result->has_value());
    }

    // A page of bright cards under a dialog; the window narrows and widens.
    // Outside the card every pixel shows the cards of the page's present
    // layout, dimmed: none bright (an old, undimmed still) and no band left
    // unpainted where the window grew.
    void dialogBackdropFollowsTheWindow()
    {
        ManualAnimationClock clock;
        SignedInWindow rig(nullptr, nullptr, QSize(1280, 800));
        auto* page = rig.open(new QWidget);
        page->setAutoFillBackground(true);
        auto* grid = new WrapLayout(page, 12, 12);
        QList<QLabel*> cards;
        for (int i = 0; i < 60; ++i) {
            auto* card = new QLabel;
            card->setFixedSize(120, 80);
            card->setAutoFillBackground(true);
            QPalette p = card->palette();
            p.setColor(QPalette::Window, QColor(0, 230, 90));
            card->setPalette(p);
            grid->addWidget(card);
            cards << card;
        }
        auto answer = confirmDialog(page, QStringLiteral("حذف شود؟"), QStringLiteral("این کار برگشت ندارد."));
        clock.advance(1000, 16);
        QVERIFY(rig.dialog() && !rig.navigator->isTransitioning());
        for (const QSize size : {QSize(420, 860), QSize(1400, 900), QSize(900, 700)}) {
            resizeWindow(rig.window.get(), size);
            clock.advance(100, 16);
            const QImage shot = rig.window->screen()->grabWindow(rig.window->winId()).toImage();
            QCOMPARE(shot.size(), size * rig.window->devicePixelRatio());
            DialogCard* card = rig.dialog();
            const QRect cardBox = QRect(card->mapTo(rig.window.get(), QPoint()), card->size()).adjusted(-40, -40, 40, 40);
            // The cards now: where the grid put them at this width.
            int dimmedCards = 0;
            for (QLabel* c : cards) {
                const QRect box(c->mapTo(rig.window.get(), QPoint()), c->size());
                if (!QRect(QPoint(), size).contains(box) || box.intersects(cardBox))
                    continue;
                const QColor middle = shot.pixelColor(box.center());
                QVERIFY2(middle.green() < 170, qPrintable(QStringLiteral("card at %1,%2 undimmed at %3x%4")
                                                              .arg(box.x()).arg(box.y()).arg(size.width()).arg(size.height())));
                if (middle.green() > middle.red() + 30)
                    ++dimmedCards;
            }
            QVERIFY2(dimmedCards > 0, "no card shows through the backdrop");
            // No pixel of the window is bright green outside the dialog.
            for (int y = 0; y < size.height(); y += 7)
                for (int x = 0; x < size.width(); x += 7)
                    if (!cardBox.contains(x, y))
                        QVERIFY2(shot.pixelColor(x, y).green() < 200,
                                 qPrintable(QStringLiteral("bright at %1,%2 (%3x%4)").arg(x).arg(y).arg(size.width()).arg(size.height())));
        }
        popFalse(rig.dialog());
        clock.advance(1000, 16);
        QVERIFY(!QCoro::waitFor(std::move(answer)));
    }
};

int main(int argc, char** argv)
{
    // A real window: the stacking and the resizes as a window manager makes them.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestFiltersWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filters_window_x11.moc"
