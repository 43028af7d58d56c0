#pragma once
// The title page: one vertically scrolling page (which may be pulled past its
// top) with the header, the title's information, a thin bar while the first
// details load, the seasons and episodes, the related titles and the detail
// table, under the title top bar. It holds the page's state: the title
// (replaced by loaded details), the loading flag, the chosen season and
// audio, and the scroll position shared by the page, the header's parallax
// and the top bar. Once its first frame is drawn it loads the details (when
// it needs them), remembers the title among the recent ones and counts a view.
#include "catalogue/title/compact_title_info.h"
#include "catalogue/title/title_action_bar.h"
#include "catalogue/title/title_action_strip.h"
#include "catalogue/title/wide_title_info.h"
#include "core/models/models_enums.h"
#include "core/models/progress_entry.h"
#include "core/models/title.h"
#include "kit/media/poster_hero.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <optional>

class AccentHeading;
class BouncingScrollArea;
class EpisodesSection;
class FadeSlideIn;
class LinearProgress;
class ScrollController;
class StaggeredGrid;
class CommentsSection;
class TitleDetailTable;
class TitleHeader;
class TitleTopBar;
class QVBoxLayout;
struct EpisodePlay;

// The page's own state; nothing of it outlives the page except the audio
// choice, which is also written into the player preferences.
struct TitlePageState
{
    Title title;
    bool loading = false;
    std::optional<int> selectedSeason;
    std::optional<AudioPref> chosenAudio; // taken from the player preferences on first use
};

class TitleScreen : public QWidget
{
    Q_OBJECT
public:
    static const QString kLoadFailedText;
    static const QString kRelatedHeading;

    TitleScreen(const Title& title, const std::optional<PosterHeroSpec>& hero, QWidget* parent = nullptr);
    ~TitleScreen() override;

    const TitlePageState& state() const { return m_state; }
    const Title& title() const { return m_state.title; }
    bool isLoading() const { return m_state.loading; }
    bool isWide() const { return m_wide; }
    // The steps after the first frame have ended (details, recent titles, view).
    bool firstStepsDone() const { return m_firstStepsDone; }

    // ---- the page's operations ----
    // Reads the title again past the cache; a failure is ignored.
    QCoro::Task<> refreshTitle();
    void setSelectedSeason(int season);
    // Also stored in the player preferences.
    void setChosenAudio(AudioPref audio);
    // Marks (or unmarks) every episode of the shown season.
    void markSeasonWatched(bool watched);
    // A row's tap: the episode's finished download, else the chosen link,
    // else the preferred one.
    void playEpisodeRow(const EpisodeLinks& group);
    void playEpisode(const EpisodeLinks& group, const std::optional<QString>& sourceId);
    void openEpisodeVersions(const EpisodeLinks& group);
    void playTitle();
    void toggleMyList();
    // The audio choice; read once from the player preferences.
    AudioPref chosenAudio();
    // What a tap on the row of `group` hands to the player.
    EpisodePlay rowPlayFor(const EpisodeLinks& group);

    // Header heights: wide 0.66 x the window's height within 420..680; compact
    // 0.75 x its width plus the top inset and the top bar's 58 px.
    static qreal headerHeight(qreal windowWidth, qreal windowHeight, qreal topInset);

    // ---- parts, for tests and tools ----
    BouncingScrollArea* scrollArea() const { return m_scroll; }
    ScrollController* scrollPosition() const { return m_scrollPosition; }
    TitleTopBar* topBar() const { return m_topBar; }
    TitleHeader* header() const { return m_header; }
    WideTitleInfo* wideInfo() const { return m_wideInfo; }
    CompactTitleInfo* compactInfo() const { return m_compactInfo; }
    LinearProgress* loadingBar() const { return m_loadingBar; }
    EpisodesSection* episodes() const { return m_episodes; }
    bool showsEpisodes() const;
    StaggeredGrid* relatedGrid() const { return m_related; }
    bool showsRelated() const;
    TitleDetailTable* detailTable() const { return m_details; }
    // The action area: the strip on wide windows, the bar on compact ones.
    TitleActionStrip* actionStrip() const { return m_actionStrip; }
    TitleActionBar* actionBar() const { return m_actionBar; }
    CommentsSection* comments() const { return m_comments; }
    // The visible sections' top-level widgets from top to bottom.
    QList<QWidget*> sectionOrder() const;

Q_SIGNALS:
    void firstStepsFinished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* addSlot(QWidget* child, int above, int below);
    // Subscribes, once, when first shown inside the window's scope.
    void start();
    void rebuild();
    void applyForm();
    void setTitle(const Title& title);
    QCoro::Task<> runFirstSteps();
    std::optional<ProgressEntry> progressEntry() const;

    TitlePageState m_state;
    std::optional<PosterHeroSpec> m_hero;
    bool m_wide = true;
    bool m_formApplied = false;
    bool m_firstFrame = false;
    bool m_firstStepsDone = false;
    int m_reloads = 0;

    ScrollController* m_scrollPosition = nullptr;
    BouncingScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_body = nullptr;
    TitleTopBar* m_topBar = nullptr;
    TitleHeader* m_header = nullptr;
    QWidget* m_infoSlot = nullptr;
    QWidget* m_infoHolder = nullptr;
    QPointer<WideTitleInfo> m_wideInfo;
    QPointer<CompactTitleInfo> m_compactInfo;
    QWidget* m_actionsSlot = nullptr;
    QWidget* m_actionsHolder = nullptr;
    QPointer<TitleActionStrip> m_actionStrip;
    QPointer<TitleActionBar> m_actionBar;
    QWidget* m_commentsSlot = nullptr;
    CommentsSection* m_comments = nullptr;
    QWidget* m_loadingSlot = nullptr;
    LinearProgress* m_loadingBar = nullptr;
    QWidget* m_episodesSlot = nullptr;
    EpisodesSection* m_episodes = nullptr;
    QWidget* m_relatedSlot = nullptr;
    StaggeredGrid* m_related = nullptr;
    QWidget* m_detailsSlot = nullptr;
    TitleDetailTable* m_details = nullptr;
    QWidget* m_bottomRoom = nullptr;
};
