#pragma once
// The online subtitle search of a player and the loading of subtitle files:
// the search runs and their reset, the download that attaches a found file's
// cues, and the local file chosen in the platform's file dialog. A search
// and a download share the state's request counter: only the latest request
// writes results, errors or cues.
#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <optional>

class ApiClient;
class PlayerController;
struct Title;
class QWidget;
class SubtitleSearchState;
struct SubtitleResult;

// What an empty search field searches: the title's English name, "" when
// it has none (its display name then falls back to the Persian one).
QString subtitleSearchName(const Title& title);
QCoro::Task<> runSubtitleSearch(SubtitleSearchState* state, ApiClient* api, PlayerController* controller, int page);
void resetSubtitleSearch(SubtitleSearchState* state);
void setSearchLanguage(SubtitleSearchState* state, const QString& language);
QCoro::Task<> downloadAndAttachSubtitle(SubtitleSearchState* state, ApiClient* api, PlayerController* controller,
                                        SubtitleResult result);

// The text of a file that gave no cues in the panel, and in the search view.
QString subtitleFileErrorText();
QString downloadedSubtitleErrorText();

// Asks for a subtitle file (srt or vtt) in the platform's open dialog; none
// when cancelled. Tests replace it.
using SubtitleFileChooser = std::function<std::optional<QString>(QWidget* parent)>;
void setSubtitleFileChooser(SubtitleFileChooser chooser);
// Reads the chosen file into cues and attaches them. None when the user
// cancelled; else whether cues came from it (an unreadable file gives none).
std::optional<bool> loadSubtitleFile(QWidget* parent, PlayerController* controller);
