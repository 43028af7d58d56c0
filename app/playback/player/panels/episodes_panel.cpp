/*
 * Builds the list of episode rows for one season, with chip rows above it to change the season and
 * the audio version. Each change goes through rebuild(), which compares a key with the last one,
 * drops the old episode rows and makes new ones from the groups read at construction. The chip
 * rows are kept where possible, and their callbacks lead back into rebuild() through the two
 * setters. The audio choice is also written to the player preferences.
 */
#include "playback/player/panels/episodes_panel.h"

#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/prefs_store.h"
#include "kit/text/media_texts.h"
#include "kit/text/text_view.h"
#include "kit/tokens/tokens.h"
#include "library/downloads/link_rules.h"
#include "playback/player/engine/player_controller.h"
#include "playback/player/panels/choice_strip.h"
#include "playback/player/panels/panel_frame.h"
#include "playback/player/panels/player_episode_row.h"

#include <QVBoxLayout>
#include <set>

EpisodesPanel::EpisodesPanel(PlayerController* controller, QWidget* parent) : PlayerPanelView(controller, parent)
{
    setObjectName(QStringLiteral("EpisodesPanel"));
    m_frame = fillWithFrame(QStringLiteral("قسمت‌ها"));
    if (controller) {
        m_groups = episodeLinks(controller->title);
        for (const EpisodeLinks& g : m_groups)
            if (g.season == controller->season) {
                m_season = controller->season;
                break;
            }
        // The playing season has no group of its own, so the first group's season is shown
        // instead.
        if (!m_season && !m_groups.isEmpty())
            m_season = m_groups.first().season;
    }
    // The audio preference as the player preferences hold it when the panel opens.
    if (AppState* state = appStateOf(parent))
        m_audio = state->prefs().playerPrefs().audio;
    rebuild();
}


void EpisodesPanel::setSelectedSeason(int season)
{
    m_season = season;
    // The key covers only the source index, so without clearing it rebuild() would see no change
    // and return early.
    m_key.clear();
    rebuild();
}

void EpisodesPanel::setChosenAudio(AudioPref audio)
{
    m_audio = audio;
    m_key.clear();
    rebuild();
    // The panel has already switched by now; without an app state the choice simply lasts as long
    // as the panel.
    if (AppState* state = appStateOf(this))
        state->prefs().updatePlayerPrefs([audio](const PlayerPrefs& prefs) {
            PlayerPrefsChange change;
            change.audio = audio;
            return copyPlayerPrefs(prefs, change);
        });
}

void EpisodesPanel::refresh()
{
    rebuild();
}

void EpisodesPanel::rebuild()
{
    if (!m_controller)
        return;
    const PlayerController& c = *m_controller;
    // The episode rows are built with the current link, so a new source index needs new rows. The
    // key is never empty, which is why clearing m_key forces a rebuild.
    const QString key = QStringLiteral("%1").arg(c.sourceIndex);
    if (key == m_key)
        return;
    m_key = key;
    for (QWidget* row : std::as_const(m_rows)) {
        if (row == m_seasonRow || row == m_audioGap || row == m_audioRow)
            continue;
        // Deletion waits for the event loop, so the row is hidden at once to keep it from showing
        // beside its replacement. Waiting also matters because a rebuild can start inside a chip's
        // own callback.
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    m_episodeRows.clear();
    m_seasonChips.clear();
    m_audioChips = false;
    auto add = [this](QWidget* w) {
        m_rows.append(w);
        m_frame->addChild(w);
    };
    if (m_groups.isEmpty()) {
        add(new TextView(QStringLiteral("برای قسمت‌های این عنوان لینک جداگانه‌ای وجود ندارد."),
                         textStyle(13, 400, Palette::textSecondary)));
        return;
    }
    QList<EpisodeLinks> shown;
    // A set, so the chips come out in ascending order without duplicates.
    std::set<int> seasons;
    for (const EpisodeLinks& g : m_groups) {
        seasons.insert(g.season);
        if (!m_season || g.season == *m_season)
            shown.append(g);
    }
    bool dubbed = false;
    bool subtitled = false;
    for (const EpisodeLinks& g : shown)
        for (const Link& l : g.links) {
            dubbed = dubbed || matchesAudioFilter(AudioPref::dubbed, l);
            subtitled = subtitled || matchesAudioFilter(AudioPref::subtitled, l);
        }
    m_audioChips = dubbed && subtitled;
    // With only one version in the shown season the preference is ignored: a stored "dubbed" would
    // otherwise be applied to a season that has only subtitled links. m_audio itself is kept and
    // counts again in a season with both.
    const AudioPref effective = m_audioChips ? m_audio : AudioPref::any;
    const QPointer<EpisodesPanel> self(this);
    if (seasons.size() >= 2) {
        // The seasons come from the groups, fixed while the panel is open: the row made first stays.
        m_seasonChips = QList<int>(seasons.begin(), seasons.end());
        const int selected = m_season.value_or(-1);
        if (!m_seasonRow) {
            m_seasonRow = makePanelChipRow<int>(m_seasonChips, m_season ? &selected : nullptr,
                                                [](const int& s) { return seasonLabel(s); },
                                                [self](const int& s) {
                                                    if (self)
                                                        self->setSelectedSeason(s);
                                                });
            m_frame->addChild(m_seasonRow);
        }
        // Does nothing for a row just made with this index; on a kept row it starts the animation.
        m_seasonRow->setSelectedIndex(choiceIndexOf(m_seasonChips, m_season ? &selected : nullptr));
        m_rows.append(m_seasonRow);
    }
    const QList<AudioPref> prefs(std::begin(kAllAudioPrefs), std::end(kAllAudioPrefs));
    // Kept chip rows only go back into m_rows. They hold their place in the layout above the
    // episode rows, which are appended anew each time.
    if (m_audioChips && m_audioRow) {
        m_audioRow->setSelectedIndex(choiceIndexOf(prefs, &m_audio));
        if (m_audioGap)
            m_rows << m_audioGap;
        m_rows << m_audioRow;
    } else if (m_audioChips) {
        if (!m_rows.isEmpty()) {
            m_audioGap = new QWidget;
            m_audioGap->setFixedHeight(8);
            add(m_audioGap);
        }
        const AudioPref selected = m_audio;
        m_audioRow = makePanelChipRow<AudioPref>(prefs, &selected, [](const AudioPref& a) { return audioPrefLabel(a); },
                                                 [self](const AudioPref& a) {
                                                     if (self)
                                                         self->setChosenAudio(a);
                                                 });
        add(m_audioRow);
    } else if (m_audioRow) {
        // The clean-up loop above skipped these two, so they are removed here. The pointers must
        // be reset, or the next season with both versions would reuse widgets about to be deleted.
        for (QWidget* w : {m_audioGap, static_cast<QWidget*>(m_audioRow)}) {
            if (!w)
                continue;
            w->hide();
            w->deleteLater();
        }
        m_audioGap = nullptr;
        m_audioRow = nullptr;
    }
    auto* gap = new QWidget;
    gap->setFixedHeight(8);
    add(gap);
    // Stays empty when the source index is outside the title's links.
    std::optional<Link> current;
    if (c.sourceIndex >= 0 && c.sourceIndex < c.title.links.size())
        current = c.title.links[c.sourceIndex];
    for (const EpisodeLinks& g : shown) {
        auto* row = new PlayerEpisodeRow(m_controller, g, current, effective);
        m_episodeRows.append(row);
        add(row);
    }
}
