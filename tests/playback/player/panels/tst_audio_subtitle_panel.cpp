// The audio and subtitle panel drawn from the controller: the notes without
// tracks, "off" and the file option, the local file action, the slider
// texts and their moves, the appearance pickers, and the tabs.
#include "playback/player/panels/audio_subtitle_panel.h"

#include "playback/player/engine/player_controller.h"
#include "playback/player/engine/subtitle_search.h"
#include "playback/player/panels/outlined_panel_button.h"
#include "playback/player/panels/panel_note.h"
#include "playback/player/panels/panel_option.h"
#include "playback/player/panels/panel_slider.h"
#include "playback/player/panels/panel_tabs.h"
#include "playback/player/panels/player_slider.h"
#include "playback/player/panels/subtitle_search_panel.h"
#include "support/service_fixture.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
// Checks the audio and subtitle panel against a PlayerController built on a one-link film, with no
// media player behind it. Each panel test makes its own controller and panel, acts on one of them
// and reads the result back through the panel's accessors, the controller's fields or a recording
// callback. Where a controller change has to show in an open panel, the test itself connects
// changed to refresh; elsewhere the state is set before the panel is built. The file dialog is
// replaced through setSubtitleFileChooser, a free function not tied to a panel, so a chooser has
// to be set before the loadFile call that is meant to use it.
Title film()
{
    Title t;
    t.id = QStringLiteral("f1");
    t.titleEn = QStringLiteral("Film");
    Link l;
    l.id = QStringLiteral("l");
    t.links << l;
    return t;
}

// Folds order, titles and selection into one list, so a single comparison also catches a second
// marked option or none at all.
QStringList titles(const QList<PanelOption*>& options)
{
    QStringList out;
    for (PanelOption* o : options)
        out << o->title() + (o->isSelected() ? QStringLiteral("*") : QString());
    return out;
}
} // namespace

class TestAudioSubtitlePanel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { prepareRightToLeftViews(); }

    void withoutTracks()
    {
        // setTrackOptions is not called here, which leaves the panel without tracks of either
        // kind.
        PlayerController c(film(), 1, 1, 0, {});
        AudioSubtitlePanel panel(&c, nullptr);
        QVERIFY(!panel.showAudioTab());
        QVERIFY(panel.tabBar()->subtitleTab()->isSelected());
        // "Off" is listed and marked even when there is nothing to turn off.
        QCOMPARE(titles(panel.subtitleOptions()), QStringList{QStringLiteral("خاموش*")});
        QVERIFY(panel.subtitleNote());
        QCOMPARE(panel.subtitleNote()->text(), QStringLiteral("این ویدیو زیرنویس داخلی ندارد."));
        QVERIFY(panel.audioNote());
        QCOMPARE(panel.audioNote()->text(), QStringLiteral("این ویدیو ترک صدای قابل انتخاب ندارد."));
        QVERIFY(panel.fileNote()->isHidden());
        // U+2066 and U+2069 isolate the number as left-to-right text, so that a sign and its
        // digits keep their order inside the right-to-left sentence.
        QCOMPARE(panel.subtitleDelaySlider()->valueText(), QStringLiteral("\u2066۰٫۰۰\u2069 ثانیه"));
        QCOMPARE(panel.sizeSlider()->valueText(), QStringLiteral("۳۲ پیکسل"));
        QCOMPARE(panel.scaleSlider()->valueText(), QStringLiteral("۱۰۰٪"));
        QVERIFY(panel.searchPanel());
    }

    void optionsFileAndOff()
    {
        QStringList remembered;
        PlayerController c(film(), 1, 1, 0, {});
        // Captured by reference, so the list is declared before the controller and outlives it.
        c.rememberSubtitleLanguage = [&](const QString& l) { remembered << l; };
        // The first list feeds the audio options and the second the subtitle options; the first
        // entry of each comes out marked below.
        c.setTrackOptions({{"1", "English", "eng"}}, {{"3", "فارسی", "fa"}}, 0, 0);
        AudioSubtitlePanel panel(&c, nullptr);
        connect(&c, &PlayerController::changed, &panel, &AudioSubtitlePanel::refresh);
        QCOMPARE(titles(panel.subtitleOptions()), (QStringList{"خاموش", "فارسی*"}));
        QCOMPARE(titles(panel.audioOptions()), QStringList{"English*"});
        QVERIFY(!panel.subtitleNote());

        // A file chosen in the dialog is selected; "off" keeps it listed.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("film.fa.srt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A single complete cue is enough for the file to be accepted.
        file.write("1\n00:00:01,000 --> 00:00:02,000\nHi\n");
        // Closing writes out the buffered text before the panel reads the file by its path.
        file.close();
        // Takes the place of the dialog. The path is captured by value because the chooser stays
        // set after this test's locals are gone.
        setSubtitleFileChooser([path](QWidget*) { return std::optional<QString>(path); });
        panel.loadFile();
        // The file is added after the embedded track under its bare name, without the directory,
        // and takes the mark from that track.
        QCOMPARE(titles(panel.subtitleOptions()), (QStringList{"خاموش", "فارسی", "film.fa.srt*"}));
        QVERIFY(!panel.fileError());
        // The options are asked for again at each step, so no pointer from before a refresh is
        // used.
        panel.subtitleOptions()[0]->activate();
        QCOMPARE(titles(panel.subtitleOptions()), (QStringList{"خاموش*", "فارسی", "film.fa.srt"}));
        // A single entry: neither setting the tracks nor loading the file has reported a language.
        QCOMPARE(remembered, QStringList{"off"});
        panel.subtitleOptions()[2]->activate();
        QVERIFY(c.externalSubtitlesOn);

        // A file without cues: the note, nothing replaced; a cancelled dialog changes nothing.
        const QString bad = dir.filePath(QStringLiteral("bad.srt"));
        QFile badFile(bad);
        QVERIFY(badFile.open(QIODevice::WriteOnly));
        badFile.write("not a subtitle");
        badFile.close();
        setSubtitleFileChooser([bad](QWidget*) { return std::optional<QString>(bad); });
        panel.loadFile();
        QVERIFY(panel.fileError());
        QVERIFY(!panel.fileNote()->isHidden());
        // The name of the earlier file survives the failed load.
        QCOMPARE(c.externalSubtitleName, QStringLiteral("film.fa.srt"));
        setSubtitleFileChooser([](QWidget*) { return std::nullopt; });
        panel.loadFile();
        // The error left by bad.srt stays after a cancelled dialog; the successful load below
        // clears it and hides the note.
        QVERIFY(panel.fileError());
        setSubtitleFileChooser([path](QWidget*) { return std::optional<QString>(path); });
        panel.loadFile();
        QVERIFY(!panel.fileError());
        QVERIFY(panel.fileNote()->isHidden());
    }

    void slidersReachTheController()
    {
        QList<qint64> sent;
        PlayerControllerCallbacks cb;
        // The controller is given seconds and hands on whole milliseconds: -0.25 becomes -250.
        cb.setSubtitleDelay = [&](qint64 ms) { sent << ms; };
        PlayerController c(film(), 1, 1, 0, cb);
        AudioSubtitlePanel panel(&c, nullptr);
        connect(&c, &PlayerController::changed, &panel, &AudioSubtitlePanel::refresh);
        PanelSlider* delay = panel.subtitleDelaySlider();
        // Every move reaches the controller; the slider stays the same widget.
        delay->slider()->setValue(-0.25);
        for (double v : {-0.25, -0.5, 1.0}) {
            c.changeSubtitleDelay(v);
            // The same pointer is expected after each refresh, since replacing the widget in the
            // middle of a drag would cut the drag off.
            QCOMPARE(panel.subtitleDelaySlider(), delay);
        }
        // Three entries for four calls: setValue(-0.25) and the first changeSubtitleDelay(-0.25)
        // together leave one -250.
        QCOMPARE(sent, (QList<qint64>{-250, -500, 1000}));
        c.changeSubtitleDelay(-0.25);
        QCOMPARE(delay->valueText(), QStringLiteral("\u2066-۰٫۲۵\u2069 ثانیه"));
        c.setSubtitleScale(1.15);
        QCOMPARE(panel.scaleSlider()->valueText(), QStringLiteral("۱۱۵٪"));
        c.setSubtitleSize(40);
        QCOMPARE(panel.sizeSlider()->valueText(), QStringLiteral("۴۰ پیکسل"));
        // The handle has to follow the controller too, not just the text beside it.
        QCOMPARE(panel.sizeSlider()->slider()->value(), 40.0);
    }

    void tabsKeepValues()
    {
        PlayerController c(film(), 1, 1, 0, {});
        // Set before the panel exists, so the slider has to take its first value from the
        // controller, with no refresh connected.
        c.changeAudioDelay(2);
        AudioSubtitlePanel panel(&c, nullptr);
        panel.tabBar()->audioTab()->activate();
        QVERIFY(panel.showAudioTab());
        QVERIFY(panel.tabBar()->audioTab()->isSelected());
        QCOMPARE(panel.audioDelaySlider()->valueText(), QStringLiteral("\u2066۲٫۰۰\u2069 ثانیه"));
        panel.tabBar()->subtitleTab()->activate();
        QVERIFY(!panel.showAudioTab());
        QCOMPARE(c.audioDelay, 2.0);
        // A new panel opens on the subtitle tab.
        AudioSubtitlePanel again(&c, nullptr);
        QVERIFY(!again.showAudioTab());
    }

    // The colours are checked by position, so reordering a list fails here even if its values stay
    // the same.
    void appearanceDefaults()
    {
        QCOMPARE(subtitleTextColors().size(), 4);
        QCOMPARE(subtitleBackgroundColors()[1], 0x99000000u);
        QCOMPARE(subtitleBorderColors()[2], 0xFFE51D27u);
        QCOMPARE(subtitleStyleLabel(SubtitleStyle::outline), QStringLiteral("دورخط"));
        QCOMPARE(subtitleFontLabel(SubtitleFont::shabnam), QStringLiteral("شبنم"));
    }
};

// Creates the application object that widgets need before the tests run. The moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestAudioSubtitlePanel)
#include "tst_audio_subtitle_panel.moc"
