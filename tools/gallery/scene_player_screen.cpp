// The player screen. "player-overlay" needs no libmpv: a still media player
// "plays" a film or a series over a test picture, so the overlay, the cards
// and the side panels can be looked at offscreen:
//   player-overlay [--series] [--panel subtitles|settings|sources|episodes|party] [--tab audio]
//                  [--demo-tracks] [--cues] [--party]
//                  [--locked] [--hide-controls] [--position SECONDS] [--rate R]
//                  [--phase loading|error] [--pause] [--after-ms N]
// (--pause pauses playback last; --after-ms N grabs N ms after the options
// instead of 700, catching a switch or fade midway; --party joins a party of
// three with a few chat lines, whose service never answers)
// "player" plays a title of the service through openPlayer for N seconds of
// real playback (an X display with OpenGL: QT_QPA_PLATFORM=xcb under xvfb-run):
//   player --origin URL --id ID [--season S --episode E] --play-seconds N
//          [--panel ...] [--locked] [--hide-controls]
#include "core/state/local_store.h"
#include "gallery/gallery.h"

#include "core/base/launch.h"
#include "core/base/origin.h"
#include "core/service/secret_store.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "kit/layers/navigator.h"
#include "kit/style/app_theme.h"
#include "kit/tokens/tokens.h"
#include "library/downloads/downloads_folder.h"
#include "playback/mpv/mpv_video_view.h"
#include "playback/player/engine/media_player.h"
#include "playback/player/engine/player_controller.h"
#include "playback/player/engine/player_engine.h"
#include "playback/player/engine/player_engine_overrides.h"
#include "playback/player/open_player.h"
#include "playback/player/panels/audio_subtitle_panel.h"
#include "playback/player/player_overlay_layer.h"
#include "playback/player/screen/player_screen_page.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QUuid>
#include <QVBoxLayout>

namespace {
// A media player that starts at once and stays where it is told.
class StillMediaPlayer : public MediaPlayer
{
public:
    using MediaPlayer::MediaPlayer;
    // 45 minutes unless the media factory sets it otherwise; the loading scene sets 0.
    qint64 durationMs = 45 * 60 * 1000;
    qint64 positionMs = 0;
    // Read when open() runs, so it has to be set before the player is opened.
    bool fails = false;

    // Ignores the address and headers and fetches nothing; the whole load is a run of reports to
    // the base class. Duration and position go out before playing, so whoever reacts to the start
    // already has both. With `fails` set, the error is the only report and playback never starts.
    QCoro::Task<> open(QString, MediaHeaders) override
    {
        resetLoadMirrors();
        if (fails) {
            reportError(QStringLiteral("Failed to open the stream (HTTP 403 Forbidden)."));
            co_return;
        }
        reportDuration(durationMs);
        reportPosition(positionMs);
        // Shows six minutes loaded ahead, capped at the end: position 754000 gives 1114000, while
        // 2500000 in a 2700000 ms film gives 2700000. A duration of 0 gives 0.
        reportBuffer(std::min(durationMs, positionMs + 6 * 60 * 1000));
        reportPlaying(true);
        co_return;
    }
    QCoro::Task<> play() override
    {
        reportPlaying(true);
        co_return;
    }
    QCoro::Task<> pause() override
    {
        reportPlaying(false);
        co_return;
    }
    // Reports the new position exactly as asked, without clamping it to the duration. The playing
    // state and the buffer reported by open() stay as they were.
    QCoro::Task<> seek(qint64 ms) override
    {
        reportPosition(ms);
        co_return;
    }
    // Track, volume and speed requests are accepted without any report back, so they change
    // nothing in what this player has told its listeners.
    void selectAudioTrack(const QString&) override {}
    void selectSubtitleTrack(const QString&) override {}
    void setVolume(double) override {}
    void setSpeed(double) override {}
    void setStringProperty(const QString&, const QString&) override {}
    void dispose() override {}
};

// A dim test picture in place of the video.
class TestPicture : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, QColor(0x1c, 0x2a, 0x3a));
        g.setColorAt(0.5, QColor(0x3a, 0x3f, 0x2a));
        g.setColorAt(1, QColor(0x4a, 0x22, 0x1e));
        p.fillRect(rect(), g);
        p.setPen(QColor(255, 255, 255, 40));
        // Faint lines every 80 pixels from the top left corner, drawn over the gradient, so the
        // picture's scale and edges show behind the overlay.
        for (int x = 0; x < width(); x += 80)
            p.drawLine(x, 0, x, height());
        for (int y = 0; y < height(); y += 80)
            p.drawLine(0, y, width(), y);
    }
};

// Builds one source of the demo title. The id is made of season, episode, quality and the dubbed
// flag, so two links differing only in size would share an id. The film's two 720p links stay
// apart through the flag: l-0-0-720p-0 and l-0-0-720p-1.
Link demoLink(int season, int episode, const QString& quality, const QString& size, bool dubbed)
{
    Link l;
    l.id = QStringLiteral("l-%1-%2-%3-%4").arg(season).arg(episode).arg(quality).arg(dubbed);
    l.label = dubbed ? QStringLiteral("دوبله فارسی") : QStringLiteral("زیرنویس چسبیده");
    l.qualityLabel = quality;
    l.size = size;
    l.season = season;
    l.episode = episode;
    l.subtitled = !dubbed;
    l.dubLabel = dubbed ? QStringLiteral("Dubbed") : QString();
    // StillMediaPlayer never reads the address, so nothing has to answer there.
    l.url = QStringLiteral("http://127.0.0.1:9/media/") + l.id + QStringLiteral(".mp4");
    return l;
}

// The film gets three links under season 0, episode 0, and no seasons. The series gets two seasons
// of four episodes with two links each, 16 in all, in episode order. The order matters: demoParty
// and the overlay scene both take links.first(), which is the subtitled 1080p one, for the series
// that of season 1, episode 1.
Title demoTitle(bool series)
{
    Title t;
    t.id = QStringLiteral("demo");
    t.titleEn = series ? QStringLiteral("The Long Night") : QStringLiteral("Desert Road");
    t.titleFa = series ? QStringLiteral("شب طولانی") : QStringLiteral("جاده‌ی صحرا");
    t.kind = series ? MediaType::series : MediaType::movie;
    if (!series) {
        t.links = {demoLink(0, 0, QStringLiteral("1080p"), QStringLiteral("2.1GB"), false),
                   demoLink(0, 0, QStringLiteral("720p"), QStringLiteral("950MB"), false),
                   demoLink(0, 0, QStringLiteral("720p"), QStringLiteral("980MB"), true)};
        return t;
    }
    for (int s = 1; s <= 2; ++s) {
        Season season;
        season.number = s;
        for (int e = 1; e <= 4; ++e) {
            season.episodes.append(Episode{e, QStringLiteral("قسمت آغاز %1").arg(e), QString()});
            t.links.append(demoLink(s, e, QStringLiteral("1080p"), QStringLiteral("1.2GB"), false));
            t.links.append(demoLink(s, e, QStringLiteral("720p"), QStringLiteral("700MB"), true));
        }
        t.seasons.append(season);
    }
    return t;
}

// A party of three watching the title's first link, with a few lines of chat.
PartySnapshot demoParty(const Title& title)
{
    PartySnapshot p;
    p.code = QStringLiteral("k7m2q9xa");
    p.titleId = title.id;
    // The last member has an empty user id; the overlay scene signs nobody in.
    p.members = {PartyMember{QStringLiteral("u1"), QStringLiteral("سارا"), QString()},
                 PartyMember{QStringLiteral("u2"), QStringLiteral("Reza"), QString()},
                 PartyMember{QString(), QStringLiteral("من"), QString()}};
    p.state.playing = true;
    // In seconds, unlike the player's milliseconds. It equals the default of --position, so the
    // party and the still player agree unless that option is given.
    p.state.position = 754;
    p.state.season = title.links.first().season;
    p.state.episode = title.links.first().episode;
    // The overlay scene opens the player on this same link, so the party and the screen name one
    // source.
    p.state.sourceId = title.links.first().id;
    p.state.at = QDateTime::currentMSecsSinceEpoch();
    p.state.by = QStringLiteral("u1");
    // The same instant as the state's own time, so the snapshot carries no delay between the state
    // and the server clock.
    p.serverTime = p.state.at;
    const QDateTime now = QDateTime::currentDateTime();
    auto line = [&](qint64 id, const QString& user, const QString& name, const QString& text) {
        PartyChatMessage m;
        m.id = id;
        m.userId = user;
        m.name = name;
        m.text = text;
        m.at = now.addSecs(id * 20 - 200);
        return m;
    };
    // A system line has no text of its own; its kind says what happened and the user's name says
    // to whom.
    PartyChatMessage joined = line(1, QStringLiteral("u2"), QStringLiteral("Reza"), QString());
    joined.system = true;
    joined.kind = QStringLiteral("join");
    p.chat = {joined, line(2, QStringLiteral("u1"), QStringLiteral("سارا"), QStringLiteral("سلام! آماده‌اید؟")),
              line(3, QStringLiteral("u2"), QStringLiteral("Reza"), QStringLiteral("بله، شروع کنیم"))};
    return p;
}

// Finds the panel whose value name equals --panel. A missing or unknown name gives nullopt, which
// leaves the panels alone instead of failing the scene. A new panel has to be added to this list
// before the option can reach it.
std::optional<PlayerPanel> panelArg(const SceneArgs& args)
{
    const QString name = args.value(QStringLiteral("panel"));
    for (PlayerPanel p : {PlayerPanel::subtitles, PlayerPanel::settings, PlayerPanel::sources, PlayerPanel::episodes,
                          PlayerPanel::party})
        if (valueName(p) == name)
            return p;
    return std::nullopt;
}

// The window's state and its navigator with an empty first page.
struct Host
{
    // Owns the other two as their Qt parent, so the raw pointers below are good only as long as
    // this widget lives. Moving the pointer out to the gallery keeps the widget, and with it both
    // children, alive.
    std::unique_ptr<QWidget> view;
    AppState* state = nullptr;
    Navigator* navigator = nullptr;
};

// Sets up the window both player scenes share. The state is provided on the view before the
// navigator and its first page are created beneath it. Restoring the state is not awaited here,
// since this is no coroutine; each caller awaits restored() before it opens a player.
Host makeHost(const SceneArgs& args)
{
    Host h;
    h.view = std::make_unique<QWidget>();
    h.view->resize(args.size);
    const QString folder = QDir::temp().filePath(QStringLiteral("qv-gallery-player-") +
                                                 QUuid::createUuid().toString(QUuid::WithoutBraces));
    h.state = new AppState(std::make_unique<LocalStore>(std::make_shared<MemorySecretStore>(), folder),
                           std::make_shared<DownloadsFolder>(folder + QStringLiteral("/downloads")), h.view.get());
    provideAppState(h.view.get(), h.state);
    h.navigator = new Navigator(h.view.get());
    auto* box = new QVBoxLayout(h.view.get());
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(h.navigator);
    // A blank bottom route: the player goes on top of it, and openPlayer needs its page as the
    // place to start from.
    h.navigator->pushRoute(std::make_unique<Route>([] { return new QWidget; }), false);
    h.view->show();
    return h;
}

// Panel, lock and controls as the options ask, then a moment for the motion.
QCoro::Task<> applyScreenOptions(PlayerScreenPage* page, const SceneArgs& args)
{
    // Without a player page or its controller there is nothing to set up, and the function returns
    // at once, also skipping the closing wait.
    PlayerController* c = page ? page->controller() : nullptr;
    if (!c)
        co_return;
    // Only fills in for a player that reported no audio tracks, so the real tracks of a played
    // title are not replaced.
    if (args.flag(QStringLiteral("demo-tracks")) && c->audioTracks.isEmpty())
        c->setTrackOptions({{"1", QStringLiteral("فارسی"), "fa"}, {"2", QStringLiteral("English"), "en"}},
                           {{"1", QStringLiteral("فارسی"), "fa"}, {"2", QStringLiteral("انگلیسی"), "eng"}}, 0, 0);
    // One cue from 0 to 3600000 ms, a full hour. It covers the whole 45 minute demo film, so the
    // text is due at any --position within it.
    if (args.flag(QStringLiteral("cues")))
        c->attachExternalCues(QStringLiteral("film.fa.srt"),
                              {{0, 3600000, QStringLiteral("این یک زیرنویس آزمایشی است.\nخط دوم")}});
    // A toggle, so it opens the panel only because none has been opened before this step.
    if (const std::optional<PlayerPanel> panel = panelArg(args))
        c->togglePanel(*panel);
    // Has to follow the panel step, as the tab belongs to a widget looked up among the page's
    // children. If no such panel is found, --tab audio does nothing.
    if (args.value(QStringLiteral("tab")) == QLatin1String("audio"))
        if (auto* panel = page->findChild<AudioSubtitlePanel*>())
            panel->setShowAudioTab(true);
    if (args.flag(QStringLiteral("locked")))
        c->setLocked(true);
    // Hiding goes through a toggle and so counts on the controls being visible at this point;
    // showing is an explicit call and does not depend on their state.
    if (args.flag(QStringLiteral("hide-controls")))
        page->toggleControls();
    else
        page->showControls();
    // The check keeps the toggle from starting a player that is not playing, for example one in
    // the error phase.
    if (args.flag(QStringLiteral("pause")) && c->playing)
        c->togglePlay();
    // --after-ms: a shorter wait catches the motion midway.
    co_await Gallery::settle(args.intValue(QStringLiteral("after-ms"), 700));
}
} // namespace

// Runs the real player screen on a fake engine: the overrides supply StillMediaPlayer and
// TestPicture, the page is pushed straight onto the navigator, and once its controller reaches the
// wanted phase the options are applied. The overrides must be in place before the page is made,
// because its player and picture come from them.
QV_GALLERY_SCENE("player-overlay", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    applyAppTheme(*qApp);
    const bool series = args.flag(QStringLiteral("series"));
    const QString phase = args.value(QStringLiteral("phase"));
    // Given in seconds, fractions allowed, and kept in milliseconds: 12.5 becomes 12500.
    const qint64 position = qint64(args.realValue(QStringLiteral("position"), 754) * 1000);
    PlayerEngineOverrides o;
    // Captures by value, since the stored overrides can outlive this scene's locals. The fields
    // are set before the player is handed over, and so before open() reads them.
    o.mediaFactory = [position, phase](QObject* parent) -> MediaPlayer* {
        auto* m = new StillMediaPlayer(parent);
        m->positionMs = position;
        m->fails = phase == QLatin1String("error");
        if (phase == QLatin1String("loading"))
            m->durationMs = 0;
        return m;
    };
    o.timings = PlayerTimings{phase == QLatin1String("error") ? 0.001 : 1};
    o.pictureFactory = [](QWidget* parent) { return new TestPicture(parent); };
    setPlayerEngineOverrides(o);
    Host h = makeHost(args);
    co_await h.state->restored().wait();
    Title title = demoTitle(series);
    const bool party = args.flag(QStringLiteral("party"));
    // A series opens on season 1, episode 2, but with a party on episode 1, because the party's
    // state names the first link, which belongs to that episode. The link id and the snapshot are
    // passed only with --party.
    PlayerScreen screen{title,
                        1,
                        series && !party ? 2 : 1,
                        0,
                        party ? std::optional<QString>(title.links.first().id) : std::nullopt,
                        party ? std::optional<PartySnapshot>(demoParty(title)) : std::nullopt,
                        QStringLiteral("gallery")};
    // The page is pushed here directly instead of through openPlayer, so the scene itself names
    // the current player, with the same key the page receives.
    PlayerRouteNotifier::instance().setCurrentPlayer(screen.key);
    h.navigator->pushRoute(std::make_unique<Route>([screen] { return new PlayerScreenPage(screen); }), false);
    auto* page = qobject_cast<PlayerScreenPage*>(h.navigator->topRoute()->page());
    QElapsedTimer waited;
    waited.start();
    const PlayerPhase target = phase == QLatin1String("error") ? PlayerPhase::error : PlayerPhase::playing;
    // The controller may not exist yet on the first passes, which counts as not ready. A page of
    // another type ends the wait at once, and after five seconds the scene goes on with whatever
    // phase was reached.
    while (waited.elapsed() < 5000 && page && (!page->controller() || page->controller()->phase != target)) {
        // The loading view is the wanted picture here, so half a second is enough; otherwise the
        // loop would wait for a playing phase.
        if (phase == QLatin1String("loading") && waited.elapsed() > 500)
            break;
        co_await Gallery::settle(50);
    }
    if (page && page->controller()) {
        // Written straight into the field, so no listener hears of it until the call below. The
        // still player is not asked to change speed.
        page->controller()->rate = args.realValue(QStringLiteral("rate"), 1);
        page->controller()->notifyListeners();
    }
    // Comes after the wait because the options look at what the player has reported by then, such
    // as its tracks and whether it is playing.
    co_await applyScreenOptions(page, args);
    // The view is a member of a local struct, which co_return does not move by itself, and a
    // unique_ptr cannot be copied.
    co_return std::move(h.view);
});

// Shares the host and the options with the overlay scene but goes through openPlayer and the real
// engine. Opening runs detached while the loop watches for an error, for enough playback, or for a
// start that takes too long. The options are applied last, whichever way the loop ended.
QV_GALLERY_SCENE("player", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    if (!Gallery::hasDisplay())
        throw SceneRefused("the player scene plays through libmpv and needs an X display with OpenGL "
                           "(QT_QPA_PLATFORM=xcb under xvfb-run)");
    applyAppTheme(*qApp);
    if (!args.origin.isEmpty())
        setServiceOrigin(args.origin);
    // Drops any overrides set earlier in this process; with the overlay scene's still in place,
    // the still player would run instead of libmpv.
    setPlayerEngineOverrides(std::nullopt);
    Host h = makeHost(args);
    co_await h.state->restored().wait();
    // Stay empty when the option is absent, so openPlayer can tell "not chosen" from season or
    // episode 1.
    std::optional<int> season;
    std::optional<int> episode;
    if (args.named.contains(QStringLiteral("season")))
        season = args.intValue(QStringLiteral("season"), 1);
    if (args.named.contains(QStringLiteral("episode")))
        episode = args.intValue(QStringLiteral("episode"), 1);
    launchDetached(openPlayer(h.navigator->topRoute()->page(),
                              {.title = titleStub(args.value(QStringLiteral("id"), QStringLiteral("t01"))),
                               .season = season,
                               .episode = episode}),
                   "Gallery player");
    const qint64 playMs = qint64(args.realValue(QStringLiteral("play-seconds"), 2) * 1000);
    QElapsedTimer waited;
    waited.start();
    // Not valid until started, which makes it double as the mark that playback has begun.
    QElapsedTimer played;
    PlayerScreenPage* page = nullptr;
    // Until N seconds of playback, or a stall: a link that never starts shows the loading or error view.
    while (waited.elapsed() < playMs + 30000) {
        // Refreshed on each pass, since the player page appears on top of the blank one only
        // later. The last value is also what the options below work on, null included.
        page = qobject_cast<PlayerScreenPage*>(h.navigator->topRoute()->page());
        PlayerController* c = page ? page->controller() : nullptr;
        if (c && c->phase == PlayerPhase::error)
            break;
        // Starts once, at the first pass that sees playback. From then on it counts clock time, so
        // a later pause or stall is not subtracted.
        if (c && c->phase == PlayerPhase::playing && c->playing && !played.isValid())
            played.start();
        if (played.isValid() && played.elapsed() >= playMs)
            break;
        // Gives up when playback has not begun 15 seconds past the requested time. With the
        // default of 2 seconds that is after 17; a start at 16 still gets its full 2 seconds, well
        // inside the loop's limit of 32.
        if (!played.isValid() && waited.elapsed() > playMs + 15000)
            break;
        co_await Gallery::settle(50);
    }
    co_await applyScreenOptions(page, args);
    co_return std::move(h.view);
});
