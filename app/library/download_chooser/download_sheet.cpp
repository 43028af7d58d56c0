/*
 * Fetches a title's details and lets the viewer queue downloads, in a dialog on wide windows and a
 * bottom sheet on narrow ones. openDownloadPicker wraps a DownloadSheet in a DownloadChooserFrame;
 * the sheet starts with a spinner, loads when first shown, then swaps its content for a message, a
 * version list or an episode picker. In the picker, taps and download changes lead to refresh,
 * which computes a new view and rebuilds the widgets if it differs. Handlers that reach back into
 * the sheet or picker hold a QPointer, since that widget may be gone when they run.
 */
#include "library/download_chooser/download_sheet.h"
#include "core/base/launch.h"
#include "core/chrome/download_button.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/prefs_store.h"
#include "core/state/title_cache.h"
#include "kit/controls/chip_button.h"
#include "kit/controls/icon_action_button.h"
#include "kit/controls/primary_button.h"
#include "kit/controls/spinner.h"
#include "kit/layers/bottom_sheet.h"
#include "kit/layers/dialog_route.h"
#include "kit/layers/navigator.h"
#include "kit/layers/snack_bar.h"
#include "kit/paint/icon_badge.h"
#include "kit/paint/paint_helpers.h"
#include "kit/style/transparent_scroll.h"
#include "kit/text/media_texts.h"
#include "kit/text/persian.h"
#include "kit/text/text_block.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"
#include "library/downloads/download_manager.h"

#include <QEvent>
#include <QLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
constexpr qreal kCardRadius = 14;
constexpr int kQualityColumn = 62;

TextView* oneLine(const QString& text, const TextStyle& style, QWidget* parent)
{
    auto* view = new TextView(text, style, parent);
    view->setMaxLines(1);
    view->setSoftWrap(false);
    // The direction follows the text itself, so an English name keeps its own reading order inside
    // a Persian sheet.
    view->setDirection(textDirectionOf(text));
    return view;
}

// One chip of OptionChips.
class OptionChip : public Pressable
{
public:
    OptionChip(const QString& label, bool current, QWidget* parent)
        : Pressable(parent), m_text(label, textStyle(13, 700, current ? Palette::white : Palette::textSecondary)),
          m_current(current)
    {
        setPressScale(0.96);
        setRingRadius(Radius::pill);
        m_text.setMaxLines(1);
        m_text.setSoftWrap(false);
        setAccessibleName(label);
        setAccessibleSelected(current);
        // The size is taken once, after the one-line settings that the measured width depends on.
        // A chip's label and selection do not change later; a new selection means new chips.
        setFixedSize(sizeHint());
    }
    // The text width is rounded up so the last glyph is not cut, then 16 pixels are added on each
    // side: 40.3 becomes 41 + 32 = 73.
    QSize sizeHint() const override { return {int(std::ceil(m_text.naturalWidth())) + 32, 36}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset keeps a one-pixel outline whole inside the widget instead of losing
        // its outer half at the edge.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (m_current)
            fillRounded(p, box, box.height() / 2, brandGradient(layoutDirection()));
        else
            fillRounded(p, box, box.height() / 2, whiteAt(0.06));
        strokeRounded(p, box, box.height() / 2, whiteAt(0.12));
        const qreal h = m_text.lineHeight();
        // Centres the line by hand: a 20 pixel line in a 36 pixel chip starts at y = 8. The 16
        // pixel sides match those in sizeHint.
        m_text.paint(p, QRectF(16, (height() - h) / 2, width() - 32, h));
    }

private:
    TextBlock m_text;
    bool m_current;
};
} // namespace

// ---- SheetHeader -----------------------------------------------------------------------

SheetHeader::SheetHeader(const QString& title, const QString& subtitle, std::function<void()> onClose,
                         QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SheetHeader"));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    line->addWidget(new IconBadge(Icon("download_rounded"), Palette::brandRed, 40, this), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* heading = oneLine(title, textStyle(18, 800), this);
    heading->setObjectName(QStringLiteral("SheetTitle"));
    auto* sub = oneLine(subtitle, textStyle(13, 500, Palette::textSecondary), this);
    sub->setObjectName(QStringLiteral("SheetSubtitle"));
    texts->addWidget(heading);
    texts->addWidget(sub);
    // The stretch gives the texts all spare width, which keeps the close button at the far end of
    // the row.
    line->addLayout(texts, 1);
    line->addWidget(new IconActionButton(Icon("close_rounded"), QStringLiteral("بستن"), std::move(onClose),
                                         Palette::textSecondary, this),
                    0, Qt::AlignVCenter);
}

// Reads the text back from the child with this object name, so the name must match the one set in
// the constructor. Without such a child the result is empty.
QString SheetHeader::title() const
{
    auto* view = findChild<TextView*>(QStringLiteral("SheetTitle"));
    return view ? view->text() : QString();
}

QString SheetHeader::subtitle() const
{
    auto* view = findChild<TextView*>(QStringLiteral("SheetSubtitle"));
    return view ? view->text() : QString();
}

// ---- SheetMessage ----------------------------------------------------------------------

SheetMessage::SheetMessage(const QString& message, const QString& buttonText, std::function<void()> onButton,
                           QWidget* parent)
    : QWidget(parent)
    , m_message(message)
{
    setObjectName(QStringLiteral("SheetMessage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 24, 0, 24);
    column->setSpacing(14);
    auto* text = new TextView(message, textStyle(14, 500, Palette::textSecondary), this);
    text->setAlign(TextAlign::center);
    column->addWidget(text);
    // Without a button text no button is made and onButton is dropped.
    if (!buttonText.isEmpty()) {
        m_button = new PrimaryButton(buttonText, this);
        m_button->setOnTap(std::move(onButton));
        column->addWidget(m_button, 0, Qt::AlignHCenter);
    }
}

// ---- PickCard --------------------------------------------------------------------------

PickCard::PickCard(QWidget* content, std::function<void()> onTap, bool selected, QWidget* parent)
    : Pressable(parent)
    , m_selected(selected)
{
    setHoverScale(1);
    // onTap is tested here, before it is moved away below. A card without a handler keeps its size
    // when pressed, so it does not look like a button.
    setPressScale(onTap ? 0.98 : 1);
    setRingRadius(kCardRadius);
    setMinimumHeight(42);
    setChild(content, QMargins(12, 8, 12, 8));
    if (onTap)
        setOnTap(std::move(onTap));
}

void PickCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    fillRounded(p, box, kCardRadius, sheenGradient());
    strokeRounded(p, box, kCardRadius, m_selected ? withAlpha(Palette::brandRed, 0.5) : whiteAt(0.12));
}

// ---- OptionChips -----------------------------------------------------------------------

OptionChips::OptionChips(const QStringList& labels, int current, std::function<void(int)> onSelect, QWidget* parent)
    : QWidget(parent)
    , m_labels(labels)
    , m_current(current)
{
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = transparentScrollArea(this);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The strip keeps its own width and can be wider than the row; a resizable content widget
    // would be fitted to the viewport instead.
    scroll->setWidgetResizable(false);
    auto* strip = new QWidget;
    auto* line = new QHBoxLayout(strip);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    // The chips share one handler object. Each chip's lambda holds a reference to it, so it stays
    // alive while any chip can still call it.
    auto select = std::make_shared<std::function<void(int)>>(std::move(onSelect));
    for (int i = 0; i < labels.size(); ++i) {
        // A current index of -1, which indexOf gives for a value not in the list, leaves all chips
        // unselected.
        auto* chip = new OptionChip(labels[i], i == current, strip);
        chip->setOnTap([select, i] {
            if (*select)
                (*select)(i);
        });
        line->addWidget(chip);
        m_chips << chip;
    }
    // The scroll area does not size the strip, so it is sized here, once all chips are in its
    // layout.
    strip->adjustSize();
    setTransparentScrollContent(scroll, strip);
    scroll->setFixedHeight(36);
    setFixedHeight(36);
    outer->addWidget(scroll);
}

// ---- VersionList -----------------------------------------------------------------------

VersionList::VersionList(const Title& detailed, const QList<Link>& links, QWidget* parent)
    : QWidget(parent)
    , m_links(links)
{
    setObjectName(QStringLiteral("VersionList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (const Link& link : links) {
        const VersionCardTexts t = versionCardTexts(link);
        auto* content = new QWidget;
        auto* line = new QHBoxLayout(content);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        auto* quality = oneLine(t.quality, textStyle(15, 800), content);
        // A fixed width lines up the audio and size texts of all cards, however long each quality
        // label is.
        quality->setFixedWidth(kQualityColumn);
        line->addWidget(quality, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(oneLine(t.audio, textStyle(13.5, 600), content));
        texts->addWidget(oneLine(t.size, textStyle(12, 400, Palette::textSecondary), content));
        line->addLayout(texts, 1);
        // The button gets this exact link, unlike the picker's rows, which name just the season
        // and episode.
        line->addWidget(new DownloadButton(detailed, link.season, link.episode, link, 40, content), 0,
                        Qt::AlignVCenter);
        // The card has no tap handler; the download button inside it is the control.
        column->addWidget(new PickCard(content, {}, false, this));
    }
}

// ---- EpisodePicker ---------------------------------------------------------------------

EpisodePicker::EpisodeRow::EpisodeRow(const Title& title, const EpisodePickerRow& row, std::function<void()> onToggle,
                                      QWidget* parent)
    : PickCard(new QWidget, row.available ? std::move(onToggle) : std::function<void()>(), row.selected, parent)
    , m_row(row)
{
    // The base class was given an empty widget as its child, and the row fills it here. The base
    // also received the toggle handler only for an available episode, so a row with a download
    // cannot be ticked.
    QWidget* content = child();
    auto* line = new QHBoxLayout(content);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    // These starting values are for an episode that already has a download. An available one
    // replaces them with a filled or an empty circle.
    Icon icon("task_alt_rounded");
    QColor colour = Palette::success;
    if (row.available) {
        icon = Icon(row.selected ? "check_circle_rounded" : "radio_button_unchecked_rounded");
        colour = row.selected ? Palette::brandRed : Palette::textMuted;
    }
    line->addWidget(new IconView(icon, 22, colour, content), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(oneLine(QStringLiteral("قسمت ") + formatPersianDigits(row.group.episode), textStyle(14, 700),
                             content));
    texts->addWidget(oneLine(row.second, textStyle(12, 400, Palette::textSecondary), content));
    line->addLayout(texts, 1);
    if (!row.available)
        line->addWidget(new DownloadButton(title, row.group.season, row.group.episode, std::nullopt, 36, content), 0,
                        Qt::AlignVCenter);
    setAccessibleName(QStringLiteral("قسمت ") + formatPersianDigits(row.group.episode));
    // The selected state is reported just for rows whose tick can change.
    if (row.available)
        setAccessibleSelected(row.selected);
}

EpisodePicker::EpisodePicker(const Title& detailed, AppState* state, QWidget* parent)
    : QWidget(parent)
    , m_title(detailed)
    , m_appState(state)
{
    setObjectName(QStringLiteral("EpisodePicker"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(10);
    // A change in the downloads can turn an available row into one with a download, or back.
    // Without an app state the picker still works, with default preferences and no downloads.
    if (state)
        m_connection = connect(&state->downloads(), &DownloadManager::changed, this, &EpisodePicker::refresh);
    refresh();
}

EpisodePicker::~EpisodePicker()
{
    // Disconnecting before the members are destroyed keeps a late change signal from running
    // refresh on a half-destroyed picker.
    disconnect(m_connection);
}

// Recomputes the whole view from the title, preferences, downloads and choices, so each handler
// just changes the state and calls this.
void EpisodePicker::refresh()
{
    const PlayerPrefs prefs = m_appState ? m_appState->prefs().playerPrefs() : defaultPlayerPrefs();
    const QList<DownloadItem> items =
        m_appState ? m_appState->downloads().downloadItemsSnapshot() : QList<DownloadItem>();
    EpisodePickerView view = episodePickerView(m_title, prefs, items, m_state);
    // m_built forces the first build even when the new view equals the default one, as it does for
    // a title without episodes. Row equality leaves out the download item itself, so download
    // progress alone does not replace the widgets under the viewer's pointer.
    if (m_built && view == m_view)
        return;
    m_view = std::move(view);
    rebuild();
}

void EpisodePicker::rebuild()
{
    m_built = true;
    // The pressed control may be among the old children: let them go afterwards.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Hiding and detaching take the widget off the screen and out of the picker at once,
            // while deletion waits for the event loop.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        // takeAt hands over the layout item, and spacing items have no widget, so each item is
        // deleted here. Deleting an item does not delete its widget.
        delete item;
    }
    // Cleared before the early return below, so that an empty view leaves no pointer to widgets
    // waiting for deletion.
    m_seasonChips = m_qualityChips = m_audioChips = nullptr;
    m_select = nullptr;
    m_download = nullptr;
    m_rows.clear();
    if (m_view.empty) {
        m_column->addWidget(new SheetMessage(kNoEpisodeText, QString(), {}, this));
        updateGeometry();
        return;
    }
    QPointer<EpisodePicker> self(this);
    if (m_view.showsSeasonChips()) {
        QStringList labels;
        for (int s : m_view.seasons)
            labels << seasonLabel(s);
        // The handler keeps its own copy of the list. Index i then still means the season on the
        // label, even after m_view has been replaced.
        const QList<int> seasons = m_view.seasons;
        m_seasonChips = new OptionChips(labels, int(seasons.indexOf(m_view.season)), [self, seasons](int i) {
            if (self)
                self->chooseSeason(seasons[i]);
        }, this);
        m_column->addWidget(m_seasonChips);
    }
    if (m_view.showsQualityChips()) {
        QStringList labels;
        for (const QString& q : m_view.qualities)
            labels << formatPersianDigits(q);
        const QStringList qualities = m_view.qualities;
        m_qualityChips = new OptionChips(labels, int(qualities.indexOf(m_view.quality)), [self, qualities](int i) {
            if (self)
                self->chooseQuality(qualities[i]);
        }, this);
        m_column->addWidget(m_qualityChips);
    }
    if (m_view.showsAudioChips()) {
        // The chips add "any" to the two real options, so three appear although audioOptions holds
        // at most two. With just one kind of audio there is nothing to choose and the row is left
        // out.
        const QList<AudioPref> options{AudioPref::any, AudioPref::dubbed, AudioPref::subtitled};
        QStringList labels;
        for (AudioPref a : options)
            labels << audioPrefLabel(a);
        m_audioChips = new OptionChips(labels, int(options.indexOf(m_view.audio)), [self, options](int i) {
            if (self)
                self->chooseAudio(options[i]);
        }, this);
        m_column->addWidget(m_audioChips);
    }
    auto* countLine = new QWidget(this);
    auto* countRow = new QHBoxLayout(countLine);
    countRow->setContentsMargins(0, 4, 0, 0);
    countRow->addWidget(oneLine(m_view.countLine, textStyle(13, 600, Palette::textSecondary), countLine), 1);
    m_select = new ChipButton(Icon(), m_view.selectText, m_view.selectEnabled ? std::function<void()>([self] {
        if (self)
            self->toggleAll();
    }) : std::function<void()>(), countLine);
    m_select->setGhost(true);
    m_select->setEnabled(m_view.selectEnabled);
    countRow->addWidget(m_select, 0, Qt::AlignVCenter);
    m_column->addWidget(countLine);
    for (const EpisodePickerRow& row : m_view.rows) {
        // The numbers are copied for the handler because a reference to the row would dangle once
        // refresh replaces m_view.
        const int s = row.group.season;
        const int e = row.group.episode;
        auto* r = new EpisodeRow(m_title, row, [self, s, e] {
            if (self)
                self->toggle(s, e);
        }, this);
        m_column->addWidget(r);
        m_rows << r;
    }
    m_download = new PrimaryButton(m_view.downloadLabel, this);
    m_download->setIcon(Icon("download_rounded"));
    m_download->setExpand(true);
    if (m_view.downloadEnabled)
        m_download->setOnTap([self] {
            if (self)
                self->queueSelectedEpisodes();
        });
    m_column->addSpacing(4);
    m_column->addWidget(m_download);
    // The rows may have changed the height. This reaches the sheet as a layout request, which the
    // frame's event filter passes on.
    updateGeometry();
}

// Just the season changes. Quality, audio and exclusions stay, so coming back to a season finds
// its ticks as they were.
void EpisodePicker::chooseSeason(int season)
{
    m_state.season = season;
    refresh();
}

void EpisodePicker::chooseQuality(const QString& quality)
{
    m_state.quality = quality;
    refresh();
}

void EpisodePicker::chooseAudio(AudioPref audio)
{
    m_state.audio = audio;
    refresh();
}

void EpisodePicker::toggle(int season, int episode)
{
    toggleEpisode(m_state, season, episode);
    refresh();
}

void EpisodePicker::toggleAll()
{
    // m_view is the view on screen, so the action matches the text the button showed when it was
    // pressed. The state is changed first and the view rebuilt after.
    toggleAllEpisodes(m_view, m_state);
    refresh();
}

void EpisodePicker::queueSelectedEpisodes()
{
    // A copy, because queueing a download can signal a change, and the refresh that follows
    // replaces m_view and its selectedLinks during the loop.
    const QList<Link> links = m_view.selectedLinks;
    if (links.isEmpty())
        return;
    QPointer<EpisodePicker> self(this);
    for (const Link& link : links) {
        // Checked before each link, since queueing runs other code that may close the picker. The
        // remaining links are then not queued.
        if (!self || !m_appState)
            return;
        m_appState->downloads().enqueueDownload(m_title, link);
    }
    if (self)
        showAppSnackBar(this, queuedEpisodesText(int(links.size())), Icon("download_rounded"));
}

// ---- DownloadSheet ---------------------------------------------------------------------

DownloadSheet::DownloadSheet(const Title& title, int season, int episode, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_season(season)
    , m_episode(episode)
{
    setObjectName(QStringLiteral("DownloadSheet"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(20, 20, 20, 20);
    m_column->setSpacing(16);
    QPointer<DownloadSheet> self(this);
    // The header is a child of the sheet, but its close handler still checks that the sheet exists
    // before closing the route around it.
    m_header = new SheetHeader(downloadSheetHeading(title, season, episode), downloadSheetSubtitle(title), [self] {
        if (self)
            closeRouteOf(self);
    }, this);
    m_column->addWidget(m_header);
    auto* spinnerBox = new QWidget;
    auto* box = new QVBoxLayout(spinnerBox);
    box->setContentsMargins(48, 48, 48, 48);
    box->addWidget(new Spinner(40, spinnerBox), 0, Qt::AlignCenter);
    // The spinner stands in until load replaces it. Loading itself waits for the first show event.
    setContent(spinnerBox);
}

// Takes over the new content and retires the old one. The order matters: the old widget leaves the
// column before the new one is added, so the two are not laid out together.
void DownloadSheet::setContent(QWidget* content)
{
    if (m_content) {
        m_content->hide();
        m_content->setParent(nullptr);
        // Deletion is delayed because the old content may hold the button whose handler is
        // running, as when retry is pressed.
        m_content->deleteLater();
    }
    m_content = content;
    // The layout gives the content its parent, which is why callers may create it without one.
    m_column->addWidget(content);
    content->show();
    updateGeometry();
    // The scroll area between the sheet and the frame does not pass a new size hint upwards, so
    // each ancestor is told in turn, up to the frame. In the constructor without a parent the loop
    // does nothing.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        w->updateGeometry();
        if (w->inherits("DownloadChooserFrame"))
            break;
    }
}

void DownloadSheet::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A widget can be shown more than once, for example after being hidden. The flag keeps that
    // from fetching again; later fetches go through retry.
    if (m_started)
        return;
    m_started = true;
    launchDetached(load(++m_generation), "Download chooser details");
}

void DownloadSheet::retry()
{
    m_phase = Phase::loading;
    auto* spinnerBox = new QWidget;
    auto* box = new QVBoxLayout(spinnerBox);
    box->setContentsMargins(48, 48, 48, 48);
    box->addWidget(new Spinner(40, spinnerBox), 0, Qt::AlignCenter);
    setContent(spinnerBox);
    // The raised generation makes an earlier load out of date. If load 1 finishes when
    // m_generation is 2, it returns without touching the new spinner.
    launchDetached(load(++m_generation), "Download chooser details");
}

QCoro::Task<> DownloadSheet::load(quint64 generation)
{
    // The sheet can be deleted while the fetch is awaited. After that point members are reached
    // through self, once it has been checked.
    QPointer<DownloadSheet> self(this);
    QPointer<AppState> state(appStateOf(this));
    std::optional<Title> detailed;
    if (state) {
        try {
            Title fetched = co_await state->titleCache().fetchTitleDetails(m_title);
            detailed = fetched;
        } catch (...) {
            // Any failure leaves detailed empty, the same as having no app state, so both end in
            // the message with a retry button.
            detailed.reset();
        }
    }
    // Nothing is shown if the sheet is gone or a newer load has started.
    if (!self || self->m_generation != generation)
        co_return;
    if (!detailed) {
        self->m_phase = Phase::failed;
        self->setContent(new SheetMessage(kLinksNotFetchedText, QStringLiteral("تلاش دوباره"), [self] {
            if (self)
                self->retry();
        }));
        co_return;
    }
    self->m_phase = Phase::ready;
    // The choice rests on the title the sheet was opened with, while the lists are built from the
    // fetched details.
    if (showsEpisodePicker(self->m_title, self->m_episode)) {
        self->setContent(new EpisodePicker(*detailed, state));
        co_return;
    }
    // Read after the fetch, so a preference changed meanwhile counts. state is tested again
    // because it may have gone during the wait.
    const AudioPref audio = state ? state->prefs().playerPrefs().audio : AudioPref::any;
    const QList<Link> links = versionListLinks(*detailed, self->m_season, self->m_episode, audio);
    if (links.isEmpty())
        self->setContent(new SheetMessage(kNoVersionText));
    else
        self->setContent(new VersionList(*detailed, links));
}

// ---- DownloadChooserFrame --------------------------------------------------------------

DownloadChooserFrame::DownloadChooserFrame(DownloadSheet* sheet, bool dialog, QWidget* parent)
    : QWidget(parent)
    , m_sheet(sheet)
    , m_dialog(dialog)
{
    setObjectName(QStringLiteral("DownloadChooserFrame"));
    // The dialog limits its own size and asks for a margin; the bottom sheet gets its height limit
    // from the options in openDownloadPicker.
    if (dialog) {
        setProperty(kDialogMarginProperty, kDialogMargin);
        setMaximumSize(kMaxWidth, kMaxHeight);
    }
    m_scroll = transparentScrollArea(this);
    setTransparentScrollContent(m_scroll, sheet);
    // Lets the frame see layout requests that would otherwise end at the sheet inside the scroll
    // area.
    sheet->installEventFilter(this);
}

int DownloadChooserFrame::heightForWidth(int width) const
{
    // The sheet's natural height at that width (its parts may or may not
    // wrap: a layout without wrapping parts answers by its size hint).
    QLayout* layout = m_sheet->layout();
    int h = 0;
    if (layout && layout->hasHeightForWidth())
        h = layout->totalHeightForWidth(width);
    // Covers a layout that does not depend on width as well as a sheet without a layout.
    if (h <= 0)
        h = layout ? layout->totalSizeHint().height() : m_sheet->sizeHint().height();
    // A dialog taller than the limit is cut to it and the rest scrolls. The bottom sheet reports
    // its full height.
    return m_dialog ? std::min(h, kMaxHeight) : h;
}

QSize DownloadChooserFrame::sizeHint() const
{
    return {kMaxWidth, heightForWidth(kMaxWidth)};
}

bool DownloadChooserFrame::eventFilter(QObject* watched, QEvent* event)
{
    // New content changes the sheet's height, so the frame's own hint is out of date and its
    // parent must ask again. The event is passed on afterwards, so the sheet still handles it.
    if (watched == m_sheet && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::eventFilter(watched, event);
}

void DownloadChooserFrame::resizeEvent(QResizeEvent*)
{
    // The frame has no layout, so the scroll area is fitted by hand at each resize.
    m_scroll->setGeometry(rect());
}

void DownloadChooserFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_dialog) {
        fillRounded(p, box, Radius::sheet, Palette::surface);
        strokeRounded(p, box, Radius::sheet, whiteAt(0.12));
    } else {
        QPainterPath path;
        // The box is extended downwards by the radius, which puts the lower round corners outside
        // the clip. With a radius of 20 and a box ending at 399.5, the path ends at 419.5, so just
        // the top corners look round.
        path.addRoundedRect(box.adjusted(0, 0, 0, Radius::sheet), Radius::sheet, Radius::sheet);
        p.setClipRect(rect());
        p.fillPath(path, Palette::surface);
    }
}

bool downloadChooserIsDialog(int windowWidth)
{
    // A window exactly at the limit gets the dialog.
    return windowWidth >= DownloadChooserFrame::kDialogMinWindowWidth;
}

// The title is taken by value because the coroutine outlives the call that starts it, and a
// reference could dangle while the route is open.
QCoro::Task<> openDownloadPicker(QWidget* context, Title title, int season, int episode)
{
    if (!context)
        co_return;
    // Decided once, at opening. Resizing the window later does not turn a dialog into a sheet.
    const bool dialog = downloadChooserIsDialog(context->window()->width());
    if (dialog) {
        // The builder copies what it needs. The coroutine then waits here until the route closes,
        // and the result is not used.
        const RouteResult closed = co_await showAppDialog(context, [title, season, episode] {
            return new DownloadChooserFrame(new DownloadSheet(title, season, episode), true);
        });
        Q_UNUSED(closed);
    } else {
        BottomSheetOptions options;
        options.maxHeightFactor = DownloadChooserFrame::kSheetHeightFactor;
        const RouteResult closed = co_await showBottomSheet(context, [title, season, episode] {
            return new DownloadChooserFrame(new DownloadSheet(title, season, episode), false);
        }, options);
        Q_UNUSED(closed);
    }
}
