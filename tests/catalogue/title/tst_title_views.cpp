// The title page's views on their own: the synopsis fold at three and four
// lines (fixed font and width), the header's backdrop while scrolled and
// pulled, the page pulled past its top by the wheel and springing back, and
// the episode list built only near what is visible, updated in place by key.
#include "catalogue/title/comments/comment_composer.h"
#include "catalogue/title/comments/comment_item.h"
#include "catalogue/title/episodes/episode_list.h"
#include "catalogue/title/expandable_synopsis.h"
#include "catalogue/title/title_header.h"
#include "kit/controls/play_button.h"
#include "kit/lists/bouncing_scroll_area.h"
#include "kit/motion/animation.h"
#include "kit/motion/fade_slide_in.h"
#include "kit/style/focus_highlight.h"
#include "kit/text/text_view.h"
#include "support/service_fixture.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {
// textOfLines and synopsisFold share this width, because a line count measured at one width says
// nothing about the text at another.
constexpr int kWidth = 320;

// A text of exactly `lines` lines at kWidth in the synopsis' style.
QString textOfLines(int lines)
{
    // The block measures in the synopsis' own style, so its line breaks match the ones the view
    // will make.
    TextBlock block(QString(), ExpandableSynopsis::textStyle());
    QString text;
    // The text grows a word at a time and stops at the longest one that still fits; the bound of
    // 400 words ends the loop even if the count never passes the limit.
    for (int i = 0; i < 400; ++i) {
        const QString next = text + (text.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("واژه");
        block.setText(next);
        if (block.lineCount(kWidth) > lines)
            break;
        text = next;
    }
    // After a break the block still holds the candidate that was one word too long, so the kept
    // text is set again before it is measured. If it does not have exactly the asked number of
    // lines, the result is a null string, which synopsisFold rejects first.
    block.setText(text);
    return block.lineCount(kWidth) == lines ? text : QString();
}

// The key comes from the episode number alone, so two items made for the same episode have equal
// keys whatever their fraction. The list test relies on this to replace an item without changing
// its identity.
EpisodeList::Item item(int episode, double fraction = 0)
{
    EpisodeList::Item i;
    i.key = QStringLiteral("ف۱ ق") + QString::number(episode);
    i.group = EpisodeLinks{1, episode, {}};
    i.data.season = 1;
    i.data.episode = episode;
    i.data.name = QStringLiteral("قسمت");
    i.data.fraction = fraction;
    i.data.compact = true;
    return i;
}

// The columns of `view` that its text inks, from the first to the last.
std::pair<int, int> inkedColumns(QWidget* view)
{
    // Drawing without the window background flag leaves the black fill in place around the text,
    // so bright pixels can be read as ink. Pixels with a grey value of 100 or less, such as faint
    // glyph edges, are not counted.
    QImage picture(view->size(), QImage::Format_ARGB32);
    picture.fill(Qt::black);
    view->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    // The range starts inverted: a picture without ink returns its width and -1, so a caller can
    // tell an empty drawing by a negative last column.
    int first = picture.width();
    int last = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) > 100) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

// A positive value turns the wheel towards the top of the page, and 120 is one notch of a common
// mouse wheel. sendEvent delivers synchronously, so the caller can check the effect on the next
// line.
void wheel(QWidget* target, int pixels)
{
    QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(0, pixels), QPoint(0, pixels), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &event);
}
} // namespace

class TestTitleViews : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { prepareRightToLeftViews(); }
    // Runs after each test function and each data row, also when a QVERIFY has returned early, so
    // a test that took over the animation clock cannot leave it stopped for the next one.
    void cleanup() { AnimationDriver::instance().setManualForTest(false); }

    // In a right-to-left row a name starts at the row's start, beside its
    // avatar, whatever its script.
    void nameStartsBesideItsAvatar_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("latin") << QStringLiteral("Reza K.");
        QTest::newRow("persian") << QStringLiteral("نگار");
        QTest::newRow("latin, then persian") << QStringLiteral("Sara سارا");
    }
    void nameStartsBesideItsAvatar()
    {
        QFETCH(QString, name);
        const Json comment{{"id", "c1"}, {"user", name.toStdString()}, {"body", "متن"}, {"status", "approved"},
                           {"created_at", "2024-06-12T20:15:00Z"}, {"likes", 0}, {"dislikes", 0}};
        QWidget row;
        row.setLayoutDirection(Qt::RightToLeft);
        // The row owns the item as its parent and has no layout, which is why the geometry is set
        // by hand from the size hint.
        auto* item = new CommentItem(comment, false, std::nullopt, false, {}, &row);
        row.resize(600, item->sizeHint().height());
        item->setGeometry(row.rect());
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        TextView* view = item->nameView();
        // U+2068 and U+2069 are Unicode's first strong isolate and its closing mark. They let the
        // name take its direction from its own first strong letter without reordering the text
        // around it.
        QCOMPARE(view->text(), QStringLiteral("\u2068") + name + QStringLiteral("\u2069"));
        const auto [first, last] = inkedColumns(view);
        QVERIFY2(last >= 0, qPrintable(QStringLiteral("the name draws nothing in %1x%2").arg(view->width()).arg(view->height())));
        // The ink ends at the view's start (right) edge and keeps to the text's width.
        QVERIFY2(last >= view->width() - 6, qPrintable(QStringLiteral("ink %1..%2 of %3").arg(first).arg(last).arg(view->width())));
        // The right edge alone would also pass for text stretched over the whole view; comparing
        // the span with the natural width, plus 2 px of slack, rules that out.
        QVERIFY(last - first <= view->block().naturalWidth() + 2);
        // The view itself starts beside the avatar, on its left.
        const int viewRight = view->mapTo(&row, QPoint(view->width(), 0)).x();
        // In this 600 px row the view's right edge must lie beyond 520, which leaves less than 80
        // px for the avatar and the gaps.
        QVERIFY2(viewRight > row.width() - 80, qPrintable(QString::number(viewRight)));
    }

    // Persian typed into a composer starts at the right, with the caret there.
    void composerTypesFromTheRight_data()
    {
        QTest::addColumn<bool>("reply");
        QTest::newRow("comment") << false;
        QTest::newRow("reply") << true;
    }
    void composerTypesFromTheRight()
    {
        QFETCH(bool, reply);
        QWidget row;
        row.setLayoutDirection(Qt::RightToLeft);
        // A name makes the composer a reply and nullopt makes it a plain comment, so both forms go
        // through the same checks.
        auto* composer = new CommentComposer({}, {}, reply ? std::optional(QStringLiteral("Reza K.")) : std::nullopt, {},
                                             false, &row);
        row.resize(600, 240);
        composer->setGeometry(row.rect());
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        QPlainTextEdit* field = composer->field();
        field->setFocus();
        field->insertPlainText(QStringLiteral("سلام"));
        QCoreApplication::processEvents();
        const auto [first, last] = inkedColumns(field->viewport());
        // The first inked column is the leftmost one, so when it lies past the middle, the rest of
        // the ink does too.
        QVERIFY2(first > field->viewport()->width() / 2,
                 qPrintable(QStringLiteral("ink %1..%2 of %3").arg(first).arg(last).arg(field->viewport()->width())));
    }

    // Typing at the bottom of the window: the composer grows (its buttons
    // appear, then a line per Enter) and the page keeps it in view.
    void composerGrowingAtTheBottomStaysInView()
    {
        QWidget window;
        window.setLayoutDirection(Qt::RightToLeft);
        window.resize(600, 400);
        auto* area = new BouncingScrollArea(&window);
        area->setGeometry(window.rect());
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        // With 900 px above and 600 px below, the composer can be scrolled to the bottom edge of a
        // 400 px window and there is still room to scroll further when it grows.
        column->addSpacing(900);
        auto* composer = new CommentComposer({}, {}, std::nullopt, {}, false);
        column->addWidget(composer);
        column->addSpacing(600);
        // A resizable widget lets the content's height follow its layout; with a fixed one the
        // growing composer would not lengthen the page.
        area->setWidgetResizable(true);
        area->setWidget(content);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        QWidget* viewport = area->viewport();
        // The collapsed composer just above the window's bottom edge.
        area->verticalScrollBar()->setValue(composer->mapTo(content, QPoint()).y() + composer->height() + 4 - viewport->height());
        // Maps afresh at each call, so the result reflects both the current scroll position and
        // the composer's current height.
        const auto bottomInView = [&] { return composer->mapTo(viewport, QPoint(0, composer->height())).y(); };
        QVERIFY(bottomInView() <= viewport->height());
        // Read before the click, since focus and typing are what make the composer grow.
        const int collapsed = composer->height();

        QPlainTextEdit* field = composer->field();
        // Mouse and key events go to the window handle rather than to the field, so the window
        // finds the receiver itself, as with real input. The click point therefore has to be in
        // window coordinates.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          field->viewport()->mapTo(&window, field->viewport()->rect().center()));
        QTRY_VERIFY(field->hasFocus());
        for (const char c : std::string("ab"))
            QTest::keyClick(window.windowHandle(), c);
        QTest::keyClick(window.windowHandle(), Qt::Key_Return);
        QTest::keyClick(window.windowHandle(), 'c');
        QTest::keyClick(window.windowHandle(), Qt::Key_Return);
        QTest::keyClick(window.windowHandle(), 'd');
        QCOMPARE(field->toPlainText(), QStringLiteral("ab\nc\nd"));
        // Growth and the scroll that follows may come after the keys are handled, so both are
        // polled. Checking the height first keeps the next check from passing on a composer that
        // has not grown yet.
        QTRY_VERIFY(composer->height() > collapsed);
        QTRY_VERIFY2(bottomInView() <= viewport->height(),
                     qPrintable(QStringLiteral("bottom %1 of %2").arg(bottomInView()).arg(viewport->height())));
        // The top must stay in view as well, so scrolling too far down fails here.
        QVERIFY(composer->mapTo(viewport, QPoint()).y() >= 0);
    }

    void synopsisFold_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("overflows");
        QTest::newRow("three lines") << 3 << false;
        QTest::newRow("four lines") << 4 << true;
    }
    void synopsisFold()
    {
        QFETCH(int, lines);
        QFETCH(bool, overflows);
        // With the manual clock the test moves the animation by exact steps, and the height can be
        // read in the middle of it.
        AnimationDriver::instance().setManualForTest(true);
        const QString text = textOfLines(lines);
        QVERIFY(!text.isEmpty());
        ExpandableSynopsis view(text);
        view.resize(kWidth, view.heightForWidth(kWidth));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const qreal line = ExpandableSynopsis::textStyle().lineHeight();
        QCOMPARE(view.overflows(), overflows);
        QCOMPARE(view.toggleLabel(), overflows ? QStringLiteral("بیشتر") : QString());
        QCOMPARE(view.hasTap(), overflows);
        const int folded = view.heightForWidth(kWidth);
        QVERIFY(folded >= int(3 * line));
        // Both rows fold to three lines. Text that fits may add less than 2 px for rounding, while
        // overflowing text gets up to 40 px for its toggle label.
        QVERIFY(folded < int(3 * line) + (overflows ? 40 : 2));
        view.toggle();
        // Toggling a text that fits must change nothing, as there is no hidden part to show.
        if (!overflows) {
            QVERIFY(!view.isUnfolded());
            return;
        }
        QVERIFY(view.isUnfolded());
        QCOMPARE(view.toggleLabel(), QStringLiteral("کمتر"));
        // The height follows over the animation, from the folded one to the whole text.
        AnimationDriver::instance().advanceForTest(140);
        // Read 140 ms into the unfolding; the 200 ms added next bring it to 340, by which time it
        // must have ended.
        const int between = view.heightForWidth(kWidth);
        QVERIFY(between > folded);
        AnimationDriver::instance().advanceForTest(200);
        // The four line text hides one line when folded, so unfolding adds one line height. The 1
        // px of tolerance is there because the line height is fractional and the view's height is
        // whole.
        QVERIFY(std::abs(view.heightForWidth(kWidth) - (folded + line)) <= 1);
        view.toggle();
        AnimationDriver::instance().advanceForTest(400);
        QCOMPARE(view.heightForWidth(kWidth), folded);
    }

    void backdrop_data()
    {
        QTest::addColumn<qreal>("offset");
        QTest::addColumn<QRectF>("expected");
        QTest::newRow("at rest") << 0.0 << QRectF(0, 0, 1000, 500);
        // The rectangle moves 40 down inside a header that has itself moved 100 up, so on screen
        // the backdrop rises by 60.
        QTest::newRow("scrolled: 60 % of the page's speed") << 100.0 << QRectF(0, 40, 1000, 500);
        // A pull of 100 raises the height from 500 to 600, a factor of 1.2. The width becomes
        // 1200, and half of the extra 200 goes to each side, hence the left edge at -100.
        QTest::newRow("pulled: stretched about the bottom centre") << -100.0 << QRectF(-100, 0, 1200, 600);
    }
    void backdrop()
    {
        QFETCH(qreal, offset);
        QFETCH(QRectF, expected);
        QCOMPARE(TitleHeader::backdropRect(1000, 500, offset), expected);
    }

    void wheelPullsAndSpringsBack()
    {
        AnimationDriver::instance().setManualForTest(true);
        BouncingScrollArea area;
        auto* content = new QWidget;
        content->setMinimumHeight(2000);
        area.setWidget(content);
        area.resize(400, 600);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        // The rest after the last wheel event runs on real time, not on the manual clock, so it is
        // shortened to keep the test quick.
        area.wheelRestMs = 20;
        QList<qreal> offsets;
        connect(&area, &BouncingScrollArea::pageOffsetChanged, this, [&](qreal o) { offsets << o; });
        wheel(area.viewport(), 120);
        QVERIFY(area.overscroll() > 0);
        // A pull is a negative page offset, the same sign that backdropRect takes for stretching.
        QCOMPARE(area.pageOffset(), -area.overscroll());
        QVERIFY(!offsets.isEmpty() && offsets.last() < 0);
        QCOMPARE(content->y(), int(std::lround(area.overscroll()))); // the content moves with the pull
        // The pull resists: twice the wheel does not pull twice as far.
        const qreal once = area.overscroll();
        wheel(area.viewport(), 120);
        QVERIFY(area.overscroll() < 2 * once);
        // Longer than the 20 ms rest, so the spring has started; its motion waits for the manual
        // clock, so it is still at work when checked.
        QTest::qWait(60);
        QVERIFY(area.isSpringingBack());
        // Going 20 ms past the spring's length lets the offset be compared with exactly zero.
        AnimationDriver::instance().advanceForTest(area.springMs + 20);
        QCOMPARE(area.overscroll(), 0.0);
        QCOMPARE(content->y(), 0);
        // Away from the top the wheel scrolls as usual.
        area.verticalScrollBar()->setValue(500);
        wheel(area.viewport(), 120);
        QCOMPARE(area.overscroll(), 0.0);
        QVERIFY(area.verticalScrollBar()->value() < 500);
    }

    void listBuildsNearTheVisiblePart()
    {
        QScrollArea area;
        area.setWidgetResizable(true);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        auto* list = new EpisodeList;
        column->addWidget(list);
        area.setWidget(content);
        QList<EpisodeList::Item> items;
        for (int e = 1; e <= 300; ++e)
            items << item(e);
        // The items are set before the area has its size and is shown, so the row counts are read
        // only after exposure and polled.
        list->setItems(items);
        area.resize(600, 700);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QTRY_VERIFY(list->builtRowCount() > 0);
        const int built = list->builtRowCount();
        // The window is 700 px high, so the limit of 30 rows out of 300 allows some margin around
        // the visible part but fails if the whole list is built.
        QVERIFY(built < 30);
        QVERIFY(list->rowFor(items[0].key));
        QVERIFY(!list->rowFor(items[299].key));
        area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
        QTRY_VERIFY(list->rowFor(items[299].key));
        // Rows left behind must be released as well; otherwise scrolling through a long list would
        // end with all of it built.
        QVERIFY(!list->rowFor(items[0].key));
        QVERIFY(list->builtRowCount() < 40);

        // A rebuild updates a row in place: the same widget, new data, a new
        // height (a compact row grows by its progress bar).
        EpisodeRow* last = list->rowFor(items[299].key);
        // The height is saved now because the same widget is resized by the update, and the old
        // value is gone afterwards.
        const int before = last->height();
        items[299] = item(300, 0.5);
        list->setItems(items);
        // Compares pointers: an equal key must lead to the same row object, not to a new one with
        // the same content.
        QCOMPARE(list->rowFor(items[299].key), last);
        QVERIFY(last->data().showsProgress());
        QVERIFY(last->height() > before);
    }

    void playButtonKeepsItsShapeWhileItGrows()
    {
        AnimationDriver::instance().setManualForTest(true);
        // An earlier test's typing leaves keyboard mode on, whose focus ring
        // would draw at the edges this test reads.
        FocusHighlight::instance().setKeyboardMode(false);
        QWidget window;
        window.resize(1280, 600);
        Title title;
        title.id = QStringLiteral("t09");
        title.titleEn = QStringLiteral("Harbor Lights");
        title.kind = MediaType::series;
        title.links = {Link{}};
        auto* header = new TitleHeader(TitleHeaderData{title, 560, 48, true, 0, QStringLiteral("ادامه پخش"), false},
                                       std::nullopt, &window);
        header->setGeometry(window.rect());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The clock moves on before the resting rectangle is read, so that motion at the start is
        // not mistaken for growth on hover.
        AnimationDriver::instance().advanceForTest(1500, 10);
        PlayButton* play = header->playButton();
        QVERIFY(play);
        const QRect rest(play->mapTo(&window, QPoint(0, 0)), play->size());
        // Hovered, it grows about its centre: its face reaches past its resting edges, not cut there.
        QTest::mouseMove(window.windowHandle(), rest.center());
        AnimationDriver::instance().advanceForTest(600, 10);
        // Checked before the pixels, so a hover that never reached the button fails here. At 1.02
        // a side of 100 px gains 2 px, one at each end.
        QVERIFY(play->currentScale() > 1.02);
        // The whole window is grabbed because the pixels of interest lie outside the button's
        // resting rectangle.
        const QImage shown = window.grab().toImage();
        // QRect's right and bottom are the last pixels inside, so adding 1 gives the first pixel
        // outside the resting edge. It is light only if the grown face is painted there.
        for (const QPoint at : {QPoint(rest.center().x(), rest.bottom() + 1), QPoint(rest.right() + 1, rest.center().y())})
            QVERIFY2(shown.pixelColor(at).lightness() > 140, qPrintable(shown.pixelColor(at).name()));
    }

    // Each row waits 30 ms more than the one before, up to index 8: 3 gives 90 and 8 gives 240,
    // while 9 would give 270 but stays at 240.
    void entranceDelays()
    {
        QCOMPARE(EpisodeList::entranceDelayMs(0), 0);
        QCOMPARE(EpisodeList::entranceDelayMs(3), 90);
        QCOMPARE(EpisodeList::entranceDelayMs(8), 240);
        QCOMPARE(EpisodeList::entranceDelayMs(9), 240);
    }
};

QTEST_MAIN(TestTitleViews)
#include "tst_title_views.moc"
