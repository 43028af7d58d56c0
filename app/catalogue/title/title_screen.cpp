/*
 * Builds the title page once as a fixed column of slots and refills it from m_state when something
 * changes. Loaded details, a new season or audio, a resize and a library or progress notification
 * all lead to rebuild(), which first lets applyForm() choose the wide or compact widgets and then
 * hands data to the sections. The constructor only builds: start() subscribes once the page sits
 * in a scope, and the first paint schedules runFirstSteps(), which loads the details and records
 * the visit. The coroutines guard the page with a QPointer, since it can be closed while they
 * wait.
 */
#include "catalogue/title/title_screen.h"
#include "core/base/api_error.h"
#include "kit/controls/accent_heading.h"
#include "catalogue/title/comments/comments_section.h"
#include "catalogue/title/title_action_bar.h"
#include "catalogue/title/title_action_strip.h"
#include "catalogue/title/compact_title_info.h"
#include "catalogue/title/episodes/episode_choice.h"
#include "catalogue/title/episodes/episodes_section.h"
#include "catalogue/title/title_actions.h"
#include "catalogue/title/title_detail_table.h"
#include "catalogue/title/title_header.h"
#include "catalogue/title/title_texts.h"
#include "catalogue/title/versions_sheet.h"
#include "catalogue/title/wide_title_info.h"
#include "core/base/launch.h"
#include "core/chrome/destinations.h"
#include "core/chrome/title_top_bar.h"
#include "catalogue/title/watched_snack.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/library_store.h"
#include "core/state/prefs_store.h"
#include "core/state/progress_store.h"
#include "core/state/title_cache.h"
#include "kit/controls/linear_progress.h"
#include "kit/layers/dialog_route.h"
#include "kit/layers/snack_bar.h"
#include "kit/lists/bouncing_scroll_area.h"
#include "kit/media/staggered_grid.h"
#include "kit/motion/fade_slide_in.h"
#include "kit/tokens/tokens.h"
#include "library/downloads/download_manager_scope.h"
#include "library/downloads/offline_links.h"
#include "core/chrome/download_button.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {
// The download controls of episode and version rows.
constexpr qreal kRowDownloadSize = 36;
constexpr qreal kWideHeaderShare = 0.66;
constexpr qreal kWideHeaderMin = 420;
constexpr qreal kWideHeaderMax = 680;
constexpr qreal kCompactHeaderShare = 0.75;
constexpr qreal kCompactTopBarHeight = 58;
constexpr qreal kWideTopBarHeight = 68;

constexpr int kInfoAbove = 24;
constexpr int kLoadingAbove = 16;
constexpr int kSectionAbove = 40;
constexpr int kSectionBelow = 12;
constexpr int kPageEnd = 60;
constexpr int kActionsAboveWide = 18;
constexpr int kActionsAboveCompact = 8;
constexpr int kCommentsBelow = 60;
constexpr qreal kInfoRise = 16;
constexpr int kInfoEntranceMs = 600;
constexpr qreal kLoadingBarHeight = 2;
constexpr qreal kRelatedTileWidth = 160;
constexpr qreal kRelatedGap = 12;
} // namespace

const QString TitleScreen::kLoadFailedText = QStringLiteral("بارگذاری جزئیات ناموفق بود");
const QString TitleScreen::kRelatedHeading = QStringLiteral("عنوان\u200Cهای مشابه");

TitleScreen::TitleScreen(const Title& title, const std::optional<PosterHeroSpec>& hero, QWidget* parent)
    : QWidget(parent)
    , m_hero(hero)
{
    setObjectName(QStringLiteral("TitleScreen"));
    setFocusPolicy(Qt::StrongFocus);
    m_state.title = title;
    // Only a title that lacks its details and has an id to ask with is loaded. The flag drives
    // both the thin bar and the request in runFirstSteps().
    m_state.loading = !title.isDetailed && !title.id.isEmpty();

    m_scrollPosition = new ScrollController(this);
    m_scroll = new BouncingScrollArea(this);
    m_scroll->setMovesContent(false); // the header stretches into the pull instead
    m_content = new QWidget;
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    TitleHeaderData header;
    header.title = title;
    header.height = kWideHeaderMin;
    m_header = new TitleHeader(header, hero, m_content);
    m_header->onPlay = [this] { playTitle(); };
    m_header->onToggleMyList = [this] { toggleMyList(); };
    column->addWidget(m_header);

    // A layout of its own for everything below the header: applyForm() puts the page gutter on it,
    // while the header keeps the full width.
    m_body = new QVBoxLayout;
    m_body->setSpacing(0);
    column->addLayout(m_body);

    // 2. The information, entering once.
    m_infoHolder = new QWidget;
    auto* holder = new QVBoxLayout(m_infoHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    // The entrance animates the holder, not the information widget in it, so applyForm() can swap
    // that widget without starting the entrance again.
    m_infoSlot = addSlot(new FadeSlideIn(m_infoHolder, 0, kInfoRise, kInfoEntranceMs, true), kInfoAbove, 0);
    // 3. The thin bar while the first details load.
    m_loadingBar = new LinearProgress(kLoadingBarHeight, Palette::brandRed);
    m_loadingSlot = addSlot(m_loadingBar, kLoadingAbove, 0);
    // 4. The action area, in the form of the window's width.
    m_actionsHolder = new QWidget;
    auto* actions = new QVBoxLayout(m_actionsHolder);
    actions->setContentsMargins(0, 0, 0, 0);
    m_actionsSlot = addSlot(m_actionsHolder, kActionsAboveWide, 0);
    // Depends on the id given to the constructor and is set only here; rebuild() leaves it alone.
    // The comments slot below follows the same rule.
    m_actionsSlot->setVisible(!title.id.isEmpty());
    // 5. Seasons and episodes.
    m_episodes = new EpisodesSection;
    m_episodes->onSeason = [this](int season) { setSelectedSeason(season); };
    m_episodes->onAudio = [this](AudioPref audio) { setChosenAudio(audio); };
    m_episodes->onMarkSeason = [this](bool watched) { markSeasonWatched(watched); };
    m_episodes->onPlay = [this](const EpisodeLinks& group) { playEpisodeRow(group); };
    m_episodes->onSetWatched = [this](const EpisodeLinks& group, bool watched) {
        setWatchedWithSnack(this, m_state.title, {EpisodePair{group.season, group.episode}}, watched);
    };
    m_episodes->onOpenVersions = [this](const EpisodeLinks& group) { openEpisodeVersions(group); };
    // Reads m_state.title when it is called, so buttons made after the load get the detailed
    // title.
    m_episodes->list()->makeDownloadButton = [this](const EpisodeLinks& group) -> QWidget* {
        return new DownloadButton(m_state.title, group.season, group.episode, std::nullopt, kRowDownloadSize);
    };
    m_episodesSlot = addSlot(m_episodes, kSectionAbove, 0);
    // 6. Related titles.
    auto* related = new QWidget;
    auto* relatedColumn = new QVBoxLayout(related);
    relatedColumn->setContentsMargins(0, 0, 0, 0);
    relatedColumn->setSpacing(0);
    relatedColumn->addWidget(new AccentHeading(kRelatedHeading, related));
    relatedColumn->addSpacing(kSectionBelow);
    m_related = new StaggeredGrid({}, kRelatedTileWidth, kRelatedGap, true, related);
    m_related->setAvoidLoneLastCard(true);
    QPointer<TitleScreen> self(this);
    m_related->setOnOpen([self](const Title& t, const PosterHeroSpec& spec) {
        if (!self)
            return;
        // Looked up at the tap and not in the constructor, where the page may not be in a scope
        // yet.
        if (Destinations* destinations = destinationsOf(self))
            launchDetached(destinations->openTitle(self, t, spec), "Open a related title");
    });
    relatedColumn->addWidget(m_related);
    m_relatedSlot = addSlot(related, kSectionAbove, 0);
    // 7. The detail table.
    m_details = new TitleDetailTable(title);
    m_detailsSlot = addSlot(m_details, kSectionAbove, 0);
    // 8. The comments.
    m_comments = new CommentsSection(title.id);
    m_commentsSlot = addSlot(m_comments, kSectionAbove, kCommentsBelow);
    m_commentsSlot->setVisible(!title.id.isEmpty());
    m_bottomRoom = new QWidget;
    m_body->addWidget(m_bottomRoom);
    // Takes up the spare height on a tall window, so that short content stays at the top instead
    // of being spread out.
    m_body->addStretch(1);

    // The scroll area becomes the owner of m_content, which had no parent until now. The layout is
    // in place first, as a scroll area expects of the widget it is given.
    m_scroll->setWidget(m_content);
    m_content->setAutoFillBackground(false); // setWidget turned it on
    m_scrollPosition->attach(m_scroll);
    connect(m_scroll, &BouncingScrollArea::pageOffsetChanged, this,
            [this](qreal offset) { m_header->setScrollOffset(offset); });

    // A child of the page and not of m_content, so it stays in place while the content scrolls
    // beneath it.
    m_topBar = new TitleTopBar(m_scrollPosition, this);
    m_loadingSlot->setVisible(m_state.loading);
    // Both stay hidden until rebuild() finds episode links or related titles to show.
    m_episodesSlot->hide();
    m_relatedSlot->hide();
    // The app state is found through the widget's surroundings, which are not settled during
    // construction, so subscribing has to wait.
    startInScope(this, [this](AppState&) { start(); });
}

TitleScreen::~TitleScreen()
{
    // QWidget deletes the children only after this body has ended, so the controller and the
    // scroll area both still exist here. Detaching now keeps the teardown independent of which of
    // them goes first.
    m_scrollPosition->detach(m_scroll);
}

// Wraps the child in a widget that carries the distances as its own margins. Hiding the slot then
// removes the gap as well: a title without related ones loses the 40 px above that section too.
QWidget* TitleScreen::addSlot(QWidget* child, int above, int below)
{
    auto* slot = new QWidget(m_content);
    auto* box = new QVBoxLayout(slot);
    box->setContentsMargins(0, above, 0, below);
    box->setSpacing(0);
    box->addWidget(child);
    m_body->addWidget(slot);
    return slot;
}

qreal TitleScreen::headerHeight(qreal windowWidth, qreal windowHeight, qreal topInset)
{
    // Examples: a window height of 900 gives 594; 600 gives 396, raised to 420; 1100 gives 726,
    // cut to 680.
    if (screenSizeOf(windowWidth) != ScreenSize::compact)
        return std::clamp(kWideHeaderShare * windowHeight, kWideHeaderMin, kWideHeaderMax);
    // The window's height plays no part here. Example: width 400 and a top inset of 24 give 300 +
    // 24 + 58 = 382.
    return kCompactHeaderShare * windowWidth + topInset + kCompactTopBarHeight;
}

bool TitleScreen::showsEpisodes() const
{
    // isHidden() tells whether the slot itself was hidden. isVisible() would also be false while
    // the page as a whole is not on screen.
    return !m_episodesSlot->isHidden();
}

bool TitleScreen::showsRelated() const
{
    return !m_relatedSlot->isHidden();
}

QList<QWidget*> TitleScreen::sectionOrder() const
{
    QList<QWidget*> order{m_header};
    // Repeats the order of the addSlot() calls in the constructor; a section added or moved there
    // must be changed here too.
    for (QWidget* slot :
         {m_infoSlot, m_loadingSlot, m_actionsSlot, m_episodesSlot, m_relatedSlot, m_detailsSlot, m_commentsSlot})
        if (!slot->isHidden())
            order << slot;
    return order;
}

std::optional<ProgressEntry> TitleScreen::progressEntry() const
{
    AppState* state = appStateOf(this);
    return state ? state->progress().progressFor(m_state.title) : std::nullopt;
}

AudioPref TitleScreen::chosenAudio()
{
    if (m_state.chosenAudio)
        return *m_state.chosenAudio;
    AppState* state = appStateOf(this);
    // The fallback is not stored, so a later call can still pick up the preference. Once stored,
    // the page's choice no longer follows changes made to the preferences elsewhere.
    if (!state)
        return AudioPref::any;
    m_state.chosenAudio = state->prefs().playerPrefs().audio;
    return *m_state.chosenAudio;
}

void TitleScreen::applyForm()
{
    const ScreenMetrics metrics = ScreenMetrics::of(this);
    // Without a size neither form can be chosen. m_formApplied stays false, so a later call starts
    // over.
    if (metrics.width <= 0)
        return;
    const bool wide = metrics.isWide();
    const int gutter = int(pageGutter(metrics));
    m_body->setContentsMargins(gutter, 0, gutter, 0);
    m_bottomRoom->setFixedHeight(kPageEnd + safeAreaInsetsOf(this).bottom());
    // The margins above follow every call, but the widgets below are replaced only when the form
    // changes, so an ordinary rebuild keeps their inner state.
    if (m_formApplied && wide == m_wide)
        return;
    m_formApplied = true;
    m_wide = wide;
    // The four members are QPointers and turn null on deletion. The pair of the other form stays
    // null, which is what the tests in rebuild() rely on.
    delete m_wideInfo;
    delete m_compactInfo;
    delete m_actionStrip;
    delete m_actionBar;
    QPointer<TitleScreen> self(this);
    // The action widgets wait on this coroutine, and the page may be gone when they call it; it
    // then does nothing.
    TitleRefresh refresh = [self]() -> QCoro::Task<> {
        if (self)
            co_await self->refreshTitle();
    };
    m_actionsSlot->layout()->setContentsMargins(0, wide ? kActionsAboveWide : kActionsAboveCompact, 0, 0);
    if (wide) {
        m_actionStrip = new TitleActionStrip(m_state.title, refresh, m_actionsHolder);
        m_actionsHolder->layout()->addWidget(m_actionStrip);
    } else {
        m_actionBar = new TitleActionBar(m_state.title, refresh, m_actionsHolder);
        m_actionsHolder->layout()->addWidget(m_actionBar);
    }
    if (wide) {
        m_wideInfo = new WideTitleInfo(m_state.title, m_infoHolder);
        m_infoHolder->layout()->addWidget(m_wideInfo);
    } else {
        CompactTitleInfoData data;
        data.title = m_state.title;
        // Only the title is filled in here; rebuild(), the sole caller, adds the play label and
        // the progress right afterwards.
        m_compactInfo = new CompactTitleInfo(data, m_infoHolder);
        m_compactInfo->onPlay = [this] { playTitle(); };
        m_infoHolder->layout()->addWidget(m_compactInfo);
    }
}

void TitleScreen::rebuild()
{
    // Has to come first: it settles m_wide and which information and action widgets exist, and the
    // rest of the method depends on both.
    applyForm();
    const Title& title = m_state.title;
    AppState* state = appStateOf(this);
    const std::optional<ProgressEntry> entry = progressEntry();
    const QString label = playLabel(title, entry);
    const ScreenMetrics metrics = ScreenMetrics::of(this);
    const qreal topInset = safeAreaInsetsOf(this).top();

    TitleHeaderData header;
    header.title = title;
    header.height = headerHeight(metrics.width, metrics.height, topInset);
    header.gutter = pageGutter(metrics);
    header.wide = m_wide;
    // The header must keep clear of the top bar as well as the safe area. Example: an inset of 24
    // becomes 82 on a compact window and 92 on a wide one.
    header.topInset = topInset + (m_wide ? kWideTopBarHeight : kCompactTopBarHeight);
    header.playLabel = label;
    header.inMyList = state && state->library().isInMyList(title);
    m_header->setData(header);

    if (m_wideInfo)
        m_wideInfo->setTitle(title);
    if (m_compactInfo)
        m_compactInfo->setData(CompactTitleInfoData{title, label, entry ? entry->fraction : 0});
    if (m_actionStrip)
        m_actionStrip->setTitle(title);
    if (m_actionBar)
        m_actionBar->setTitle(title);
    m_loadingSlot->setVisible(m_state.loading);

    const QList<EpisodeLinks> groups = episodeLinks(title);
    if (groups.isEmpty()) {
        m_episodesSlot->hide();
    } else {
        // A season that lost its links falls back to the first one that has some.
        const bool known = m_state.selectedSeason
            && std::any_of(groups.cbegin(), groups.cend(),
                           [&](const EpisodeLinks& g) { return g.season == *m_state.selectedSeason; });
        // Also covers the first run, when no season is chosen yet. Example: with links for seasons
        // 2 and 3, a selected season 1 becomes 2. The result is kept in m_state, where
        // markSeasonWatched() reads it.
        if (!known)
            m_state.selectedSeason = groups.first().season;
        EpisodesSectionData data;
        data.title = title;
        data.groups = groups;
        data.selectedSeason = *m_state.selectedSeason;
        data.audio = chosenAudio();
        data.compact = !m_wide;
        data.progress = entry;
        m_episodes->setData(data);
        m_episodesSlot->show();
    }

    if (title.related.isEmpty()) {
        m_relatedSlot->hide();
    } else {
        m_related->setTitles(title.related);
        m_relatedSlot->show();
    }
    // The comments are not touched here: they were given only the id when the page was built.
    m_details->setTitle(title);
}

void TitleScreen::setTitle(const Title& title)
{
    // Replaces only the title; the chosen season and audio survive a reload, and rebuild()
    // corrects a season that has vanished.
    m_state.title = title;
    rebuild();
}

void TitleScreen::start()
{
    QPointer<TitleScreen> self(this);
    // The library decides the header's my-list mark; progress decides the play label, the compact
    // fraction and the episode rows.
    watchAppState(this, StateArea::library | StateArea::progress, [self] {
        if (self)
            self->rebuild();
    });
    // Lets keyPressEvent() receive Escape without a click on the page first.
    setFocus(Qt::OtherFocusReason);
}

void TitleScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    rebuild();
}

void TitleScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_scroll->setGeometry(rect());
    m_topBar->setGeometry(0, 0, width(), m_topBar->barHeight());
    // The scroll area fills the whole page, so the bar overlaps it and has to lie above.
    m_topBar->raise();
    const ScreenMetrics metrics = ScreenMetrics::of(this);
    // A change of height alone counts too, because the wide header's height is a share of the
    // window's.
    if (metrics.width > 0 && (!m_formApplied || metrics.isWide() != m_wide || event->oldSize().height() != height()
                              || event->oldSize().width() != width()))
        rebuild();
    // Placed a second time, with barHeight() read again now that the page has taken its new form.
    m_topBar->setGeometry(0, 0, width(), m_topBar->barHeight());
}

void TitleScreen::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(event->rect(), Palette::background);
    // Despite its name the flag is true from the first paint onwards, so the steps below are
    // scheduled just once.
    if (m_firstFrame)
        return;
    m_firstFrame = true;
    QPointer<TitleScreen> self(this);
    // A zero timer fires from the event loop after this paint event has returned, so loading and
    // rebuilding never happen inside painting. With the page as its context, the timer is dropped
    // if the page is destroyed first.
    QTimer::singleShot(0, this, [self] {
        if (self)
            launchDetached(self->runFirstSteps(), "Title page");
    });
}

void TitleScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        m_topBar->goBack();
        return;
    }
    QWidget::keyPressEvent(event);
}

QCoro::Task<> TitleScreen::runFirstSteps()
{
    QPointer<TitleScreen> self(this);
    if (!isScreenOpen(QPointer<QWidget>(this)))
        co_return;
    QPointer<AppState> state(appStateOf(this));
    if (!state)
        co_return;
    if (m_state.loading) {
        // The try block only notes the outcome. It is applied further down, once it is certain
        // that the page still exists.
        std::optional<Title> details;
        QString failure;
        try {
            Title loaded = co_await state->titleCache().fetchTitleDetails(m_state.title);
            details = loaded;
        } catch (const ApiError& error) {
            failure = error.message();
        } catch (const std::exception& error) {
            // Failures other than ApiError are caught as well; otherwise they would leave the
            // coroutine with the loading flag still set and the bar showing.
            failure = QString::fromUtf8(error.what());
        }
        // The page may have been destroyed during the wait, so no member may be touched before
        // this test.
        if (!self || !isScreenOpen(QPointer<QWidget>(self.data())))
            co_return;
        if (details)
            m_state.title = *details;
        else
            showAppSnackBar(this, kLoadFailedText + QStringLiteral(": ") + failure, Icon("error_outline_rounded"));
        // Cleared after a failure too: the bar goes and the page carries on with the title it was
        // opened with.
        m_state.loading = false;
        rebuild();
    }
    // Comes after the load, so that the recent entry holds the details when they arrived. A failed
    // load still counts as a visit. The state is tested again because it may have gone during the
    // wait.
    if (state) {
        state->library().rememberRecent(m_state.title);
        recordTitleView(*state, m_state.title);
    }
    // The early returns above skip this, so a page that closed or had no state never reports its
    // first steps as finished.
    m_firstStepsDone = true;
    Q_EMIT firstStepsFinished();
}

QCoro::Task<> TitleScreen::refreshTitle()
{
    QPointer<TitleScreen> self(this);
    AppState* state = appStateOf(this);
    if (!state)
        co_return;
    // Numbers the reloads so that only the latest one counts. Example: two overlap as 1 and 2;
    // when answer 1 arrives, m_reloads is already 2 and it is dropped, in whichever order the two
    // come back.
    const int generation = ++m_reloads;
    try {
        Title loaded = co_await state->titleCache().fetchTitleDetails(m_state.title, true);
        // self is tested first, because the last comparison reads a member of the page.
        if (self && isScreenOpen(QPointer<QWidget>(self.data())) && generation == self->m_reloads)
            self->setTitle(loaded);
    } catch (const ApiError&) {
        // The page keeps the title it has.
    }
}

void TitleScreen::setSelectedSeason(int season)
{
    // A season without links is not refused here; rebuild() replaces it with the first one that
    // has some.
    m_state.selectedSeason = season;
    rebuild();
}

void TitleScreen::setChosenAudio(AudioPref audio)
{
    // The page's own choice is set first, so the rebuild shows it without depending on the stored
    // preferences.
    m_state.chosenAudio = audio;
    rebuild();
    if (AppState* state = appStateOf(this))
        state->prefs().updatePlayerPrefs([audio](const PlayerPrefs& prefs) {
            // The change names the audio alone and is applied to the preferences handed in, not to
            // a copy read earlier.
            PlayerPrefsChange change;
            change.audio = audio;
            return copyPlayerPrefs(prefs, change);
        });
}

void TitleScreen::markSeasonWatched(bool watched)
{
    // No season is set until rebuild() has seen episode links, so there would be nothing to mark.
    if (!m_state.selectedSeason)
        return;
    QList<EpisodePair> pairs;
    for (const EpisodeLinks& group : shownGroups(episodeLinks(m_state.title), *m_state.selectedSeason))
        pairs.append(EpisodePair{group.season, group.episode});
    // The pairs go out in one call and not one per episode, which makes the whole season a single
    // action.
    setWatchedWithSnack(this, m_state.title, pairs, watched);
}

EpisodePlay TitleScreen::rowPlayFor(const EpisodeLinks& group)
{
    AppState* state = appStateOf(this);
    const PlayerPrefs prefs = state ? state->prefs().playerPrefs() : defaultPlayerPrefs();
    const DownloadManager* downloads = downloadManagerOf(this);
    // Without a download manager the answer is the same as for an episode that has no finished
    // download.
    const std::optional<QString> downloaded =
        downloads ? finishedDownloadSourceId(*downloads, m_state.title.id, group.season, group.episode)
                  : std::nullopt;
    return episodeRowPlay(group, prefs, chosenAudio(), progressEntry(), downloaded);
}

void TitleScreen::playEpisodeRow(const EpisodeLinks& group)
{
    playEpisodeWith(this, m_state.title, rowPlayFor(group));
}

void TitleScreen::playEpisode(const EpisodeLinks& group, const std::optional<QString>& sourceId)
{
    // Takes the source it is given, with no look at finished downloads or the audio choice, unlike
    // a tap on the row.
    playEpisodeWith(this, m_state.title, episodePlay(group, sourceId, progressEntry()));
}

void TitleScreen::openEpisodeVersions(const EpisodeLinks& group)
{
    QPointer<TitleScreen> self(this);
    // The choice comes later, after this method has returned, so the group is captured by value;
    // the reference may no longer be valid by then.
    openVersionsSheet(this, m_state.title, group, chosenAudio(), [self, group](const QString& linkId) {
        if (self)
            self->playEpisode(group, linkId);
    });
}

void TitleScreen::playTitle()
{
    playTitleAction(this, m_state.title);
}

void TitleScreen::toggleMyList()
{
    toggleMyListWithSnack(this, m_state.title);
}
