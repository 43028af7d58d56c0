#pragma once
// One episode of the title page's list: a tile with the episode's number (a
// check once watched, a play button while hovered on wide windows), its name
// and kind line, its progress, and its actions: the watched toggle and the
// versions on wide windows, a more menu and a play circle on compact ones. A
// tap anywhere else plays the episode.
#include "core/models/progress_entry.h"
#include "core/models/title.h"
#include "kit/controls/pressable.h"
#include "kit/text/text_block.h"

#include <QPixmap>
#include <functional>

class IconActionButton;

// Everything a row shows; rows are updated in place with a new one.
struct EpisodeRowData
{
    int season = 0;
    int episode = 0;
    QString name;       // the episode's name, or "قسمت <E>"
    QString kindLine;
    double fraction = 0; // the stored fraction of the episode
    int versions = 0;
    bool compact = false;

    bool watched() const;
    // The progress bar shows from 0.02 until the episode is watched.
    bool showsProgress() const;
    bool operator==(const EpisodeRowData&) const = default;
};

// The row's data for a group of links of the title.
EpisodeRowData episodeRowData(const Title& title, const EpisodeLinks& group, AudioPref audio, bool compact,
                              const std::optional<ProgressEntry>& entry);

class EpisodeRow : public Pressable
{
    Q_OBJECT
public:
    static constexpr qreal kRadius = 12;
    static constexpr int kPadding = 12;
    static constexpr int kGap = 12;
    static constexpr int kBarGap = 8;
    static constexpr int kPlayCircle = 36;
    static constexpr int kPlayCircleGap = 6;

    explicit EpisodeRow(const EpisodeRowData& data, QWidget* parent = nullptr);

    void setData(const EpisodeRowData& data);
    const EpisodeRowData& data() const { return m_data; }

    // The row's height for its content.
    static int heightFor(bool compact, bool showsProgress);
    static qreal tileSide(bool compact) { return compact ? 38 : 52; }

    std::function<void()> onPlay;
    std::function<void(bool watched)> onSetWatched;
    std::function<void()> onOpenVersions;

    IconActionButton* watchedButton() const { return m_watchedButton; }
    IconActionButton* versionsButton() const { return m_versionsButton; }
    IconActionButton* moreButton() const { return m_moreButton; }
    // The episode's download control, placed after the texts (owned).
    void setDownloadButton(QWidget* button);
    QWidget* downloadButton() const { return m_downloadButton; }
    static constexpr int kDownloadGap = 6;

    // The compact menu's entries for the current data.
    QStringList menuLabels() const;
    // Opens the compact menu (what the more button does).
    void openMenu();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void pressableStateChanged() override;

private:
    void rebuildButtons();
    void placeButtons();
    qreal trailingWidth() const;
    QRectF tileRect() const;
    void publishTexts();

    EpisodeRowData m_data;
    TextBlock m_name;
    TextBlock m_kind;
    TextBlock m_number;
    IconActionButton* m_watchedButton = nullptr;
    IconActionButton* m_versionsButton = nullptr;
    IconActionButton* m_moreButton = nullptr;
    QWidget* m_downloadButton = nullptr;
    Animated<qreal> m_hover;   // card and tile: 0 at rest, 1 hovered
    Animated<qreal> m_watched; // tile: 0 the number, 1 the check
    // The card's fill and border, drawn again only for a new size or hover step.
    QPixmap m_card;
    QString m_cardKey;
};
