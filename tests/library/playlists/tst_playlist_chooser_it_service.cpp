// Adding a title to a playlist against the local service: the chooser lists
// the viewer's playlists (limit 60), a choice sends the add request and its
// snack, "لیست پخش جدید" creates one through the form and adds to it, a
// dismissed chooser sends nothing.
#include "core/state/app_state.h"
#include "kit/controls/hover_card.h"
#include "kit/controls/primary_button.h"
#include "kit/forms/form_dialog.h"
#include "kit/forms/form_text_input.h"
#include "kit/layers/dialog_route.h"
#include "kit/paint/icon_badge.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"
#include "kit/layers/snack_bar.h"
#include "library/playlists/playlist_chooser.h"
#include "library/playlists/playlist_form.h"
#include "support/ink.h"
#include "support/manual_animation_clock.h"
#include "support/service_fixture.h"
#include "support/signed_in_window.h"

#include <QtTest>
#include <cmath>

namespace {
// Shared by all cases of the class, from initTestCase() to cleanupTestCase().
ServiceFixture* g_service = nullptr;
const QString kApi = QStringLiteral("/api/v1");

QString snackText(QWidget* context)
{
    SnackBarHost* host = SnackBarHost::of(context);
    return host && host->current() ? host->current()->message() : QString();
}
} // namespace

class TestPlaylistChooser : public QObject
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
    // The reset also undoes what a case has created. Without it the playlist made by the "new" row
    // would add a third entry to the chooser, and its id would no longer be "pl1".
    void init() { g_service->reset(); }

    void choices_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("added");
        QTest::addColumn<QString>("snack");
        // The title is already in this playlist, so the add request is still sent but the snack
        // says so instead of announcing an addition.
        QTest::newRow("a playlist") << "first" << "pl-weekend" << "این عنوان از قبل در این لیست بود.";
        QTest::newRow("a new playlist") << "new" << "pl1" << "به لیست پخش اضافه شد";
        // An empty added is what tells choices() that no request may have been sent.
        QTest::newRow("dismissed") << "none" << "" << "";
    }
    void choices()
    {
        QFETCH(QString, choice);
        QFETCH(QString, added);
        QFETCH(QString, snack);
        SignedInWindow rig("viewer", "viewer-pass-1", QSize(900, 700));
        // The page serves twice: as the context from which the chooser opens and as the one
        // through which the snack is found at the end.
        QWidget* page = rig.navigator->topRoute()->page();
        // The task stays suspended while the chooser is open. It is kept in a variable so the test
        // can act on the dialog in the meantime and wait for the result afterwards.
        auto adding = addToPlaylist(page, titleStub(QStringLiteral("t01")));
        PlaylistChooser* chooser = nullptr;
        QTRY_VERIFY((chooser = rig.window->findChild<PlaylistChooser*>()));
        QCOMPARE(chooser->entryViews().size(), 2);
        const Json lists = g_service->requests(kApi + "/me/playlists", QStringLiteral("GET"));
        // Query values are recorded as strings, so the limit appears as "60" in quotes.
        QCOMPARE(QString::fromStdString(lists[0]["query"].dump()), QStringLiteral(R"({"limit":"60"})"));
        if (choice == QLatin1String("first")) {
            chooser->entryViews()[0]->activate();
        } else if (choice == QLatin1String("new")) {
            chooser->newButton()->activate();
            FormDialog* form = nullptr;
            QTRY_VERIFY((form = rig.window->findChild<FormDialog*>()));
            // The title is the only required field of the form, as formFields() shows, so filling
            // it is enough to submit.
            form->textInput(QStringLiteral("title"))->setText(QStringLiteral("جمعه"));
            form->submitFormDialog();
        } else {
            closeRouteOf(chooser);
        }
        // Once the task has finished, the add request has been answered and its snack shown, so
        // the checks below need no polling.
        QCoro::waitFor(std::move(adding));
        const QString path = kApi + "/me/playlists/" + added + "/items";
        // Dismissing must not create a playlist either, so the check is on the POST to the
        // collection and not on one playlist's items.
        if (added.isEmpty()) {
            QTest::qWait(50);
            QCOMPARE(int(g_service->requests(kApi + "/me/playlists", QStringLiteral("POST")).size()), 0);
            return;
        }
        const Json adds = g_service->requests(path, QStringLiteral("POST"));
        QCOMPARE(int(adds.size()), 1);
        QCOMPARE(QString::fromStdString(adds[0].value("body", "")), QStringLiteral(R"({"title_id":"t01"})"));
        QCOMPARE(snackText(page), snack);
    }

    // The chooser's rows hold title and count on their badge's middle line,
    // and "لیست پخش جدید" leads with its plus.
    void drawnRows()
    {
        SignedInWindow rig("viewer", "viewer-pass-1", QSize(900, 700));
        QWidget* page = rig.navigator->topRoute()->page();
        auto adding = addToPlaylist(page, titleStub(QStringLiteral("t01")));
        PlaylistChooser* chooser = nullptr;
        QTRY_VERIFY((chooser = rig.window->findChild<PlaylistChooser*>()) && chooser->entryViews().size() == 2);
        // The dialog's entrance and the button's icon fading in, run to their end.
        ManualAnimationClock clock;
        clock.advance(1500);
        QVERIFY(chooser->isVisible() && chooser->newButton()->width() > 100);
        for (HoverCard* row : chooser->entryViews()) {
            auto* badge = row->findChild<IconBadge*>();
            QVERIFY(badge);
            // The badge's middle in the row's own coordinates. A badge at y 10 with height 40
            // gives 30, and the texts may then lie between 27 and 33.
            const qreal middle = badge->mapTo(row, QPoint(0, 0)).y() + badge->height() / 2.0;
            const QList<TextView*> texts = row->findChildren<TextView*>();
            // Exactly the title and the count. A further text in the row would need its own place
            // in the alignment check.
            QCOMPARE(texts.size(), 2);
            for (TextView* text : texts) {
                const qreal textMiddle = inkMiddleY(text, row);
                QVERIFY2(std::abs(textMiddle - middle) <= 3,
                         qPrintable(QStringLiteral("%1 at %2, badge at %3").arg(text->text()).arg(textMiddle).arg(middle)));
            }
        }
        // The plus: the white marks reach past the label (15.5 px, 800) by about an icon's width.
        PrimaryButton* button = chooser->newButton();
        const QImage picture = button->grab().toImage();
        // The bounds start inverted so that the first matching pixel sets both. If no pixel
        // matches in a picture 200 wide, right - left is -201 and the check fails as it should.
        int left = picture.width(), right = -1;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (qGray(picture.pixel(x, y)) > 200 && qAlpha(picture.pixel(x, y)) > 200) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        // The label is measured in the button's text style, so any extra width in the picture
        // comes from the plus. A label of 90 px needs marks spanning more than 102.
        const qreal label = TextBlock(PlaylistChooser::kNewText, textStyle(15.5, 800)).naturalWidth();
        QVERIFY2(right - left > label + 12, qPrintable(QStringLiteral("%1 against %2").arg(right - left).arg(label)));
        // The task is still waiting for a choice. Closing the chooser lets it end, and waiting for
        // it keeps it from outliving the window.
        closeRouteOf(chooser);
        QCoro::waitFor(std::move(adding));
    }

    // The fields are addressed by position: the title is first and the public toggle third, so
    // changing their order breaks these checks. Without a playlist the title has no initial value,
    // and with one its values are carried over.
    void formFields()
    {
        const std::vector<Field> empty = playlistFormFields();
        QCOMPARE(int(empty.size()), 3);
        QVERIFY(empty[0].required && !empty[1].required && !empty[2].required);
        QCOMPARE(empty[2].type, FieldType::toggle);
        QVERIFY(empty[0].initial.is_null());
        const std::vector<Field> filled = playlistFormFields(Json{{"title", "a"}, {"is_public", true}});
        QCOMPARE(filled[0].initial, Json("a"));
        QCOMPARE(filled[2].initial, Json(true));
    }
};

QTEST_MAIN(TestPlaylistChooser)
#include "tst_playlist_chooser_it_service.moc"
