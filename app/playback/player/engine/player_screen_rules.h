#pragma once
// The player screen's rules that need no widget: the window classes, the
// texts of the overlay and the panels, when the next-episode card and the
// skip-intro button show, the side panel's place and the versions the
// sources panel lists.
#include "core/models/title.h"
#include "playback/player/engine/playback_types.h"
#include "playback/player/engine/player_controller.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

// compact: width below 640 or height below 500; wide captions: not compact
// and width at least 680 (the bar buttons show their captions).
struct PlayerLayout
{
    bool compact = false;
    bool wideCaptions = false;
};
PlayerLayout playerLayoutOf(qreal width, qreal height);

// "mm:ss" below an hour, else "h:mm:ss", in Persian digits.
QString clockText(qint64 ms);
// The rate without decimals when whole, else with them, Persian digits with
// "٫", followed by "×" (1.5 -> "۱٫۵×").
QString rateText(double rate);
// A speed stop's label: "عادی" for 1, else rateText.
QString speedLabel(double speed);
// "<n> دقیقه مانده": n = whole minutes left, truncated, plus 1.
QString sleepRemainingText(qint64 msLeft);
// "volume_off" at level 0 (muted or volume 0), "volume_up" from 0.5, else "volume_down".
QString volumeIconName(double volume, bool muted);
// The step buttons' icons: replay/forward carrying 5, 10 or 30, the plain ones otherwise.
QString stepIconName(int seconds, bool forward);

// Whole seconds left for the next-episode card while it shows (0 .. 25), or
// none while it is hidden (no duration, more than 25 s left, or dismissed).
std::optional<int> nextEpisodeSecondsLeft(qint64 positionMs, qint64 durationMs, bool dismissed);
// "قسمت بعد تا <n> ثانیه‌ی دیگر".
QString nextEpisodeCardText(int secondsLeft);
// From 3 s on and until 3 s before the intro end.
bool skipIntroVisible(qint64 positionMs, qint64 introEndMs);

// Whether the link belongs to the current episode (season or episode 0 or
// less, or the same season and episode).
bool isLinkOfCurrentEpisode(const Link& link, int season, int episode);
// The title's link indices the sources panel lists: one per version of the
// current episode, the current link preferred.
QList<int> panelSourceIndices(const Title& title, int sourceIndex, int season, int episode);
// Quality label · size in Persian units · "دوبله", each part when present.
QString sourceOptionSubtitle(const SourceChoice& choice);
// The overlay's source chip: the label, followed by " · " and the quality
// label when the label does not name it already. A separator never starts a
// line: the space before it does not break.
QString sourceChipText(const SourceChoice& choice);

// Where the side panel sits in a window of `window` size.
enum class SidePanelMode { side, bottom, docked };
QString sidePanelModeName(SidePanelMode mode);
struct SidePanelGeometry
{
    SidePanelMode mode = SidePanelMode::side;
    QRect open;   // the panel's rectangle while open
    QRect closed; // where it slides to when closed
    bool dim = false; // the dim layer shows (open and not docked)
};
// `dockedTop`: the video's bottom while the party panel is open in a compact
// window higher than wide (none otherwise).
SidePanelGeometry sidePanelGeometry(QSize window, PlayerPanel panel, bool compact, std::optional<int> dockedTop);
// The docked top offset the screen gives: top inset + width × 9/16 while the
// party panel is open in a compact window higher than wide, else none.
std::optional<int> dockedPanelTop(QSize window, int topInset, PlayerPanel panel, bool compact);

// The controls rule: the hide timer may run (and hide) only while playing
// with no panel open.
inline bool controlsMayHide(bool playing, PlayerPanel panel) { return playing && panel == PlayerPanel::none; }
