/*
 * Builds the player panel with a subtitle tab and an audio tab, and keeps it in step with the
 * PlayerController. Choices travel one way, from a widget's callback to a controller method;
 * refresh brings the controller's values back into the widgets. The tabs and sliders are built
 * once, while the option lists and the appearance section are rebuilt when a text key made from
 * the controller's state changes. Callbacks hold the controller or the panel through a QPointer,
 * so a late call after either is destroyed does nothing.
 */
#include "playback/player/panels/audio_subtitle_panel.h"

#include "core/base/digits.h"
#include "playback/player/engine/player_controller.h"
#include "playback/player/engine/subtitle_search.h"
#include "playback/player/engine/tracks/track_delays.h"
#include "playback/player/panels/choice_strip.h"
#include "playback/player/panels/outlined_panel_button.h"
#include "playback/player/panels/panel_frame.h"
#include "playback/player/panels/panel_note.h"
#include "playback/player/panels/panel_option.h"
#include "playback/player/panels/panel_slider.h"
#include "playback/player/panels/panel_tabs.h"
#include "playback/player/panels/player_slider.h"
#include "playback/player/panels/subtitle_search_panel.h"

#include <QVBoxLayout>
#include <cmath>

QString subtitleSizeText(double size)
{
    // Rounded to a whole number for display alone; the controller keeps the exact size, so 32.4 is
    // shown as 32.
    return formatPersianDigits(int(std::lround(size))) + QStringLiteral(" پیکسل");
}

QString subtitleScaleText(double scale)
{
    // The scale is a factor shown as a percentage: 1.25 becomes 125.
    return formatPersianDigits(int(std::lround(scale * 100))) + QStringLiteral("٪");
}

const QList<quint32>& subtitleTextColors()
{
    // These lists hold 0xAARRGGBB values, the layout that QColor::fromRgba and QColor::rgba use,
    // so the top byte is the opacity.
    static const QList<quint32> colors{0xFFFFFFFFu, 0xFFFFEB3Bu, 0xFF80DEEAu, 0xFFFFCDD2u};
    return colors;
}

const QList<quint32>& subtitleBackgroundColors()
{
    // The first choice has alpha 0, which means no visible background. The others are translucent:
    // 0x99 is 153 of 255, or 60%, and 0xCC is 204 of 255, or 80%.
    static const QList<quint32> colors{0x00000000u, 0x99000000u, 0xCC111111u, 0xCC263238u};
    return colors;
}

const QList<quint32>& subtitleBorderColors()
{
    static const QList<quint32> colors{0xFF000000u, 0xFFFFFFFFu, 0xFFE51D27u, 0xFF1565C0u};
    return colors;
}

QString subtitleFontLabel(SubtitleFont font)
{
    switch (font) {
    case SubtitleFont::vazirmatn: return QStringLiteral("وزیرمتن");
    case SubtitleFont::shabnam: return QStringLiteral("شبنم");
    case SubtitleFont::sahel: return QStringLiteral("ساحل");
    }
    // Reached just for a value outside the enumerators; the switch has no default, so compilers
    // can warn when a new font lacks a label.
    return {};
}

QString subtitleStyleLabel(SubtitleStyle style)
{
    switch (style) {
    case SubtitleStyle::clean: return QStringLiteral("ساده");
    case SubtitleStyle::shadow: return QStringLiteral("سایه");
    case SubtitleStyle::outline: return QStringLiteral("دورخط");
    case SubtitleStyle::boxed: return QStringLiteral("کادر");
    }
    return {};
}

namespace {
QList<QColor> colorsOf(const QList<quint32>& argb)
{
    QList<QColor> out;
    // fromRgba keeps the alpha byte. The QColor constructor that takes a QRgb ignores it and would
    // turn the transparent background into opaque black.
    for (const quint32 v : argb)
        out << QColor::fromRgba(v);
    return out;
}

// Old widgets go after the event that may be running inside one of them.
void discard(QWidget* w)
{
    if (!w)
        return;
    // Hidden at once because deleteLater leaves the widget alive until control returns to the
    // event loop, and until then it would show beside its replacement.
    w->hide();
    w->deleteLater();
}

// The layout is installed on the widget, which owns it. Its spacing of 4 also enters the gap
// computed in rebuildAppearance.
QVBoxLayout* columnOf(QWidget* w)
{
    auto* box = new QVBoxLayout(w);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(4);
    return box;
}
} // namespace

AudioSubtitlePanel::AudioSubtitlePanel(PlayerController* controller, ApiClient* api, QWidget* parent)
    : PlayerPanelView(controller, parent)
{
    setObjectName(QStringLiteral("AudioSubtitlePanel"));
    m_frame = fillWithFrame(QStringLiteral("صدا و زیرنویس"));
    // The tab callbacks go through this pointer rather than a bare this, so they do nothing once
    // the panel is destroyed.
    const QPointer<AudioSubtitlePanel> self(this);
    m_tabs = new PanelTabBar(
        false,
        [self] {
            if (self)
                self->setShowAudioTab(true);
        },
        [self] {
            if (self)
                self->setShowAudioTab(false);
        });
    m_frame->addChild(m_tabs);
    // Both tabs have to exist before setShowAudioTab can run, since it changes the visibility of
    // the two together.
    m_subtitleTab = buildSubtitleTab(api);
    m_audioTab = buildAudioTab();
    m_frame->addChild(m_subtitleTab);
    m_frame->addChild(m_audioTab);
    // The panel opens on the subtitle tab.
    m_audioTab->hide();
    // The build methods leave the option and appearance boxes empty; this first refresh fills
    // them. Without a controller they stay empty.
    refresh();
}

void AudioSubtitlePanel::setShowAudioTab(bool audio)
{
    // The flag, the two tab buttons and the two pages change together here, so exactly one page is
    // chosen at a time.
    m_showAudioTab = audio;
    m_tabs->audioTab()->setSelected(audio);
    m_tabs->subtitleTab()->setSelected(!audio);
    m_subtitleTab->setVisible(!audio);
    m_audioTab->setVisible(audio);
}

QWidget* AudioSubtitlePanel::buildSubtitleTab(ApiClient* api)
{
    // The controller may be null, so the initial values below fall back to defaults: delay 0, size
    // 32 and scale 1.
    PlayerController* c = m_controller;
    const QPointer<PlayerController> guard(c);
    const QPointer<AudioSubtitlePanel> self(this);
    // Created without a parent; widgets added to its layout are reparented to it, so they are
    // destroyed along with the tab.
    auto* tab = new QWidget;
    QVBoxLayout* box = columnOf(tab);
    box->addWidget(new PanelSectionLabel(QStringLiteral("زیرنویس")));
    auto* options = new QWidget;
    // Kept as a separate box so that rebuildSubtitleOptions can replace its contents without
    // disturbing the button, search and sliders below.
    m_subtitleOptionsBox = columnOf(options);
    box->addWidget(options);
    box->addSpacing(8);
    m_fileButton = new OutlinedPanelButton(Icon("upload_file"), QStringLiteral("انتخاب فایل زیرنویس"), [self] {
        if (self)
            self->loadFile();
    });
    box->addWidget(m_fileButton);
    // The note is created once with its text and then just shown or hidden by loadFile.
    m_fileNote = new PanelNote(subtitleFileErrorText());
    m_fileNote->hide();
    box->addWidget(m_fileNote);

    box->addWidget(new PanelSectionLabel(QStringLiteral("جست‌وجوی آنلاین")));
    m_search = new SubtitleSearchPanel(c, api);
    box->addWidget(m_search);

    box->addWidget(new PanelSectionLabel(QStringLiteral("زمان‌بندی و اندازه")));
    // The slider uses the same limits that trackDelayMs clamps to, so its range and the delay that
    // is sent agree.
    m_subDelay = new PanelSlider(QStringLiteral("تأخیر"), c ? c->subtitleDelay : 0, kMinTrackDelay, kMaxTrackDelay, 80,
                                 [guard](double v) {
                                     if (guard)
                                         guard->changeSubtitleDelay(v);
                                 },
                                 delayText(c ? c->subtitleDelay : 0));
    box->addWidget(m_subDelay);
    // The text is passed beside the value because the slider doesn't format it here; refresh
    // updates both in the same way.
    m_size = new PanelSlider(QStringLiteral("اندازه"), c ? c->subtitleFontSize : 32, 16, 56, 40,
                             [guard](double v) {
                                 if (guard)
                                     guard->setSubtitleSize(v);
                             },
                             subtitleSizeText(c ? c->subtitleFontSize : 32));
    box->addWidget(m_size);
    m_scale = new PanelSlider(QStringLiteral("مقیاس"), c ? c->subtitleScale : 1, 0.5, 2, 30,
                              [guard](double v) {
                                  if (guard)
                                      guard->setSubtitleScale(v);
                              },
                              subtitleScaleText(c ? c->subtitleScale : 1));
    box->addWidget(m_scale);

    box->addWidget(new PanelSectionLabel(QStringLiteral("ظاهر")));
    auto* appearance = new QWidget;
    // Filled by rebuildAppearance, which needs a controller.
    m_appearanceBox = columnOf(appearance);
    box->addWidget(appearance);
    return tab;
}

QWidget* AudioSubtitlePanel::buildAudioTab()
{
    // As in the subtitle tab, the controller may be null and the delay then starts at 0.
    PlayerController* c = m_controller;
    const QPointer<PlayerController> guard(c);
    auto* tab = new QWidget;
    QVBoxLayout* box = columnOf(tab);
    box->addWidget(new PanelSectionLabel(QStringLiteral("ترک صدا")));
    auto* options = new QWidget;
    // Filled by rebuildAudioOptions with one option per track, or with a note when there are none.
    m_audioOptionsBox = columnOf(options);
    box->addWidget(options);
    box->addWidget(new PanelSectionLabel(QStringLiteral("زمان‌بندی صدا")));
    m_audioDelay = new PanelSlider(QStringLiteral("تأخیر"), c ? c->audioDelay : 0, kMinTrackDelay, kMaxTrackDelay, 80,
                                   [guard](double v) {
                                       if (guard)
                                           guard->changeAudioDelay(v);
                                   },
                                   delayText(c ? c->audioDelay : 0));
    box->addWidget(m_audioDelay);
    box->addWidget(new AudioDelayHint);
    return tab;
}

void AudioSubtitlePanel::loadFile()
{
    const QPointer<AudioSubtitlePanel> self(this);
    const std::optional<bool> loaded = loadSubtitleFile(this, m_controller);
    // The panel may be gone when loadSubtitleFile returns, so self is tested before a member is
    // touched. A result without a value is neither success nor failure and leaves the note as it
    // was.
    if (!self || !loaded)
        return;
    // A successful load clears an earlier error, and a failed one sets it; the note's visibility
    // follows from that.
    m_fileError = *loaded ? std::nullopt : std::optional<QString>(subtitleFileErrorText());
    m_fileNote->setVisible(m_fileError.has_value());
}

void AudioSubtitlePanel::refresh()
{
    // The rebuild methods dereference m_controller without a test of their own, so this check has
    // to come before them.
    if (!m_controller)
        return;
    const PlayerController& c = *m_controller;
    rebuildSubtitleOptions();
    rebuildAudioOptions();
    rebuildAppearance();
    // The sliders stay; a drag's own value is left alone.
    auto follow = [](PanelSlider* s, double value, const QString& text) {
        // The slider is set just when it differs by more than rounding noise, so a value it
        // already shows isn't written back to it.
        if (std::abs(s->slider()->value() - value) > 1e-9)
            s->slider()->setValue(value);
        // The text is set even when the value matches, because after a drag the slider has already
        // moved but its label has not been updated here.
        s->setValueText(text);
    };
    follow(m_subDelay, c.subtitleDelay, delayText(c.subtitleDelay));
    follow(m_size, c.subtitleFontSize, subtitleSizeText(c.subtitleFontSize));
    follow(m_scale, c.subtitleScale, subtitleScaleText(c.subtitleScale));
    follow(m_audioDelay, c.audioDelay, delayText(c.audioDelay));
}

void AudioSubtitlePanel::rebuildSubtitleOptions()
{
    const PlayerController& c = *m_controller;
    // The key holds what the option list shows: the selection, whether external cues are on or
    // absent, the file name and the track labels. Index -1 with no external cues and one track "A"
    // gives "-1|0|1||A;". The file name is substituted last, so a "%1" inside it isn't taken for a
    // placeholder.
    QString key = QStringLiteral("%1|%2|%3|%4|").arg(c.subtitleTrackIndex).arg(c.externalSubtitlesOn)
                      .arg(c.externalCues.isEmpty()).arg(c.externalSubtitleName);
    for (const TrackOption& t : c.subtitleTracks)
        key += t.label + QLatin1Char(';');
    // An unchanged key keeps the existing widgets, so a refresh for some other reason doesn't
    // recreate the options.
    if (key == m_subtitleKey)
        return;
    m_subtitleKey = key;
    // The click that led to this refresh may still be running inside one of these options, so they
    // are discarded rather than deleted.
    for (PanelOption* o : std::as_const(m_subtitleOptions))
        discard(o);
    m_subtitleOptions.clear();
    discard(m_subtitleNote);
    // discard deletes later, so the pointer is cleared now; otherwise the next rebuild could use a
    // destroyed note when no new one was made.
    m_subtitleNote = nullptr;
    const QPointer<PlayerController> guard(m_controller);
    auto add = [this](PanelOption* o) {
        m_subtitleOptions.append(o);
        m_subtitleOptionsBox->addWidget(o);
    };
    // "Off" is selected when neither an embedded track nor the external file is active, and it is
    // passed to the controller as index -1.
    add(new PanelOption(QStringLiteral("خاموش"), std::nullopt, c.subtitleTrackIndex == -1 && !c.externalSubtitlesOn,
                        [guard] {
                            if (guard)
                                guard->chooseSubtitleOption(-1);
                        }));
    if (c.subtitleTracks.isEmpty()) {
        m_subtitleNote = new PanelNote(QStringLiteral("این ویدیو زیرنویس داخلی ندارد."));
        m_subtitleOptionsBox->addWidget(m_subtitleNote);
    }
    // Each callback captures its position in the list. A change in the number or labels of the
    // tracks changes the key, so the options are rebuilt with matching positions.
    for (int i = 0; i < c.subtitleTracks.size(); ++i)
        add(new PanelOption(c.subtitleTracks[i].label, std::nullopt, i == c.subtitleTrackIndex, [guard, i] {
            if (guard)
                guard->chooseSubtitleOption(i);
        }));
    // A loaded file is offered while it has cues, even when it is switched off, so it can be
    // turned on again without loading it anew.
    if (!c.externalCues.isEmpty())
        add(new PanelOption(c.externalSubtitleName, std::nullopt, c.externalSubtitlesOn, [guard] {
            if (guard)
                guard->showExternalCues();
        }));
}

void AudioSubtitlePanel::rebuildAudioOptions()
{
    const PlayerController& c = *m_controller;
    // Made like the subtitle key, from the selected index and the labels: index 1 with tracks "A"
    // and "B" gives "1|A;B;".
    QString key = QString::number(c.audioTrackIndex) + QLatin1Char('|');
    for (const TrackOption& t : c.audioTracks)
        key += t.label + QLatin1Char(';');
    if (key == m_audioKey)
        return;
    m_audioKey = key;
    // Discarded for the same reason as the subtitle options: a click inside one of them may have
    // caused this rebuild.
    for (PanelOption* o : std::as_const(m_audioOptions))
        discard(o);
    m_audioOptions.clear();
    discard(m_audioNote);
    m_audioNote = nullptr;
    const QPointer<PlayerController> guard(m_controller);
    // Unlike subtitles, audio has no "off" choice, so an empty list shows the note by itself.
    if (c.audioTracks.isEmpty()) {
        m_audioNote = new PanelNote(QStringLiteral("این ویدیو ترک صدای قابل انتخاب ندارد."));
        m_audioOptionsBox->addWidget(m_audioNote);
    }
    for (int i = 0; i < c.audioTracks.size(); ++i) {
        auto* o = new PanelOption(c.audioTracks[i].label, std::nullopt, i == c.audioTrackIndex, [guard, i] {
            if (guard)
                guard->chooseAudioOption(i);
        });
        m_audioOptions.append(o);
        m_audioOptionsBox->addWidget(o);
    }
}

void AudioSubtitlePanel::rebuildAppearance()
{
    const PlayerController& c = *m_controller;
    // The order here is the order of the segments, and choiceIndexOf looks up the selected index
    // in the same list; the picker and the index must use one order.
    const QList<SubtitleStyle> styles{SubtitleStyle::clean, SubtitleStyle::shadow, SubtitleStyle::outline,
                                      SubtitleStyle::boxed};
    const QList<SubtitleFont> fonts{SubtitleFont::vazirmatn, SubtitleFont::shabnam, SubtitleFont::sahel};
    // Style and font are left out of the key on purpose of the branch below: changing them moves
    // the pickers' selection, while a changed colour rebuilds the whole section.
    const QString key =
        QStringLiteral("%1|%2|%3").arg(c.subtitleColor).arg(c.subtitleBackground).arg(c.subtitleBorder);
    // The same colours: the pickers follow in place, animating their change.
    if (key == m_appearanceKey && m_stylePicker && m_fontPicker) {
        m_stylePicker->setSelectedIndex(choiceIndexOf(styles, &c.subtitleStyle));
        m_fontPicker->setSelectedIndex(choiceIndexOf(fonts, &c.subtitleFont));
        return;
    }
    m_appearanceKey = key;
    // The list holds the pickers too, so after this loop m_stylePicker and m_fontPicker point to
    // widgets due for deletion until they are assigned again below.
    for (QWidget* w : std::as_const(m_appearance))
        discard(w);
    m_appearance.clear();
    const QPointer<PlayerController> guard(m_controller);
    auto add = [this](QWidget* w) {
        m_appearance.append(w);
        m_appearanceBox->addWidget(w);
    };
    m_stylePicker = makeSegmentedPicker<SubtitleStyle>(styles, &c.subtitleStyle, subtitleStyleLabel,
                                                       [guard](const SubtitleStyle& s) {
                                                           if (guard)
                                                               guard->setSubtitleStyle(s);
                                                       });
    add(m_stylePicker);
    auto* gap = new QWidget;
    // The layout already puts its spacing above and below this widget, so the widget adds just the
    // rest of a 10 pixel gap: with spacing 4 that is 10 - 8 = 2. The height never goes below 0 if
    // the spacing grows.
    gap->setFixedHeight(10 - m_appearanceBox->spacing() * 2 > 0 ? 10 - m_appearanceBox->spacing() * 2 : 0);
    add(gap);
    m_fontPicker = makeSegmentedPicker<SubtitleFont>(fonts, &c.subtitleFont, subtitleFontLabel,
                                                     [guard](const SubtitleFont& f) {
                                                         if (guard)
                                                             guard->setSubtitleFont(f);
                                                     });
    add(m_fontPicker);
    // The selected colour is fixed when the row is built, which is why a colour change has to go
    // through a rebuild.
    add(new ColorSwatchRow(QStringLiteral("رنگ متن"), QColor::fromRgba(c.subtitleColor), colorsOf(subtitleTextColors()),
                           [guard](QColor color) {
                               if (guard)
                                   guard->setSubtitleColor(color.rgba());
                           }));
    // color.rgba() hands the alpha back with the colour, so a translucent background chosen here
    // reaches the controller unchanged.
    add(new ColorSwatchRow(QStringLiteral("پس‌زمینه"), QColor::fromRgba(c.subtitleBackground),
                           colorsOf(subtitleBackgroundColors()), [guard](QColor color) {
                               if (guard)
                                   guard->setSubtitleBackground(color.rgba());
                           }));
    // The border colour stays selectable whatever the style is; the row isn't tied to the outline
    // style.
    add(new ColorSwatchRow(QStringLiteral("رنگ دورخط"), QColor::fromRgba(c.subtitleBorder),
                           colorsOf(subtitleBorderColors()), [guard](QColor color) {
                               if (guard)
                                   guard->setSubtitleBorder(color.rgba());
                           }));
}
