#pragma once
// The download chooser's rules: which versions a film or an episode offers,
// what each version's card says, and the episode picker's seasons, qualities,
// audio options, rows, selection and button texts. Pure: the chooser and the
// probe share them.
#include "core/models/player_prefs.h"
#include "core/models/title.h"
#include "library/downloads/download_item.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

// "دانلود فیلم", "دانلود قسمت‌ها" or "دانلود فصل <s>، قسمت <e>".
QString downloadSheetHeading(const Title& title, int season, int episode);
// The Persian name, else the English one.
QString downloadSheetSubtitle(const Title& title);
// Whether the sheet shows the episode picker (a series without an episode).
bool showsEpisodePicker(const Title& title, int episode);

// The links a version list offers: a film's non-episode links one per
// version; an episode's links filtered by the audio preference, one per version.
QList<Link> versionListLinks(const Title& detailed, int season, int episode, AudioPref audio);

// One version's card.
struct VersionCardTexts
{
    QString quality;   // Persian digits, "—" without one
    QString audio;     // audioLabelOf
    QString size;      // sizeOrRawText or "حجم نامشخص", then " · <encoder>"
};
VersionCardTexts versionCardTexts(const Link& link);

// What the viewer chose in the picker; none until chosen.
struct EpisodePickerState
{
    std::optional<int> season;
    std::optional<QString> quality;
    std::optional<AudioPref> audio;
    QSet<QPair<int, int>> excluded;
};

struct EpisodePickerRow
{
    EpisodeLinks group;
    std::optional<Link> link;         // the chosen version
    std::optional<DownloadItem> item; // the episode's download
    bool available = false;           // no download yet
    bool selected = false;
    QString second;                   // quality · audio · size

    bool operator==(const EpisodePickerRow& other) const
    {
        return group.season == other.group.season && group.episode == other.group.episode
            && (link ? link->id : QString()) == (other.link ? other.link->id : QString())
            && available == other.available && selected == other.selected && second == other.second;
    }
};

struct EpisodePickerView
{
    bool empty = true;                // no episode groups at all
    QList<int> seasons;
    QStringList qualities;
    QList<AudioPref> audioOptions;    // dubbed, subtitled (those present)
    int season = 0;
    QString quality;
    AudioPref audio = AudioPref::any;
    QList<EpisodePickerRow> rows;
    QList<Link> selectedLinks;
    QString countLine;                // "<n> از <m> قسمت انتخاب شده"
    QString selectText;               // "همه" or "هیچ‌کدام"
    bool selectEnabled = false;
    bool selectClears = false;        // "هیچ‌کدام": untick every available episode
    QString downloadLabel;
    bool downloadEnabled = false;

    bool showsSeasonChips() const { return seasons.size() >= 2; }
    bool showsQualityChips() const { return qualities.size() >= 2; }
    bool showsAudioChips() const { return audioOptions.size() >= 2; }
    bool operator==(const EpisodePickerView&) const = default;
};

// Builds the picker for the details; sets the state's season on the first build.
EpisodePickerView episodePickerView(const Title& detailed, const PlayerPrefs& prefs, const QList<DownloadItem>& items,
                                    EpisodePickerState& state);

// "همه" / "هیچ‌کدام": adds or removes the pairs of every available episode of the season.
void toggleAllEpisodes(const EpisodePickerView& view, EpisodePickerState& state);
// One episode's tick.
void toggleEpisode(EpisodePickerState& state, int season, int episode);

// "<n> قسمت به صف دانلود رفت".
QString queuedEpisodesText(int n);

extern const QString kLinksNotFetchedText;
extern const QString kNoVersionText;
extern const QString kNoEpisodeText;
