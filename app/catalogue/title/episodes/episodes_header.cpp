/*
 * Builds the heading, count, chips and mark button once, then updates them in place by comparing
 * new data with the copy in m_data. Taps leave through onSeason, onAudio and onMarkSeason without
 * touching m_data, so the owner has to answer them with setData. CountText keeps its previous text
 * beside the current one to cross-fade between them.
 */
#include "catalogue/title/episodes/episodes_header.h"
#include "kit/controls/accent_heading.h"
#include "catalogue/title/episodes/season_mark_button.h"
#include "kit/controls/choice_chip_row.h"
#include "kit/text/media_texts.h"
#include "kit/text/persian.h"
#include "kit/text/shown_texts.h"
#include "kit/text/text_block.h"
#include "kit/tokens/type_styles.h"
#include "library/downloads/link_rules.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

// The count beside the heading; a new count cross-fades in over 280 ms.
class CountText : public QWidget
{
public:
    // The fade starts at its end value with an empty m_old, so the first text is drawn at full
    // opacity at once.
    explicit CountText(const QString& text, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_text(text, textStyle(13, 500, Palette::textSecondary))
        , m_fade(this, 1.0, [this] { update(); })
    {
        m_text.setMaxLines(1);
        m_old.setMaxLines(1);
        setShownTexts(this, {text});
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QString text() const { return m_text.text(); }
    void setText(const QString& text)
    {
        if (text == m_text.text())
            return;
        // The outgoing text has to be copied before setText overwrites it. A change in the middle
        // of a fade starts again from 0, with the text set last as the old one.
        m_old = m_text;
        m_text.setText(text);
        setShownTexts(this, {text});
        m_fade.jumpTo(0.0);
        m_fade.animateTo(1.0, Motion::hoverMs);
        updateGeometry();
    }

    QSize sizeHint() const override
    {
        // The wider of the two texts sets the width, so neither is cut off during the cross-fade.
        // m_old is kept after the fade, so it counts until the next change replaces it.
        const qreal w = std::max(m_text.naturalWidth(), m_old.text().isEmpty() ? 0 : m_old.naturalWidth());
        return QSize(int(std::ceil(w)) + 1, int(std::ceil(m_text.lineHeight())));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const qreal t = m_fade.value();
        const QRectF box(0, 0, width(), m_text.lineHeight());
        // Set at each paint, so a changed layout direction is followed without further
        // bookkeeping.
        m_text.setAlign(startAlignFor(layoutDirection()));
        m_old.setAlign(startAlignFor(layoutDirection()));
        // At t = 0.25 the old text is drawn at 0.75 opacity and the new one at 0.25; once t
        // reaches 1 the old one is skipped.
        if (t < 1 && !m_old.text().isEmpty()) {
            p.setOpacity(1 - t);
            m_old.paint(p, box);
        }
        p.setOpacity(t);
        m_text.paint(p, box);
    }

private:
    TextBlock m_text;
    TextBlock m_old;
    Animated<qreal> m_fade;
};

namespace {
QString countLabel(int n)
{
    return formatPersianDigits(n) + QStringLiteral(" قسمت");
}

std::vector<TabOption<int>> seasonOptions(const QList<int>& seasons)
{
    std::vector<TabOption<int>> options;
    for (int s : seasons)
        options.push_back(TabOption<int>{s, seasonLabel(s), Icon(), std::nullopt});
    return options;
}

std::vector<TabOption<AudioPref>> audioOptions()
{
    std::vector<TabOption<AudioPref>> options;
    for (AudioPref a : kAllAudioPrefs)
        options.push_back(TabOption<AudioPref>{a, audioPrefLabel(a), Icon(), std::nullopt});
    return options;
}
} // namespace

bool showsAudioChips(const QList<EpisodeLinks>& shownGroups)
{
    // The flags run across all groups, so a dubbed link in one episode and a subtitled link in
    // another are enough; no single episode needs both.
    bool dubbed = false;
    bool subtitled = false;
    for (const EpisodeLinks& group : shownGroups) {
        for (const Link& link : group.links) {
            dubbed = dubbed || matchesAudioFilter(AudioPref::dubbed, link);
            subtitled = subtitled || matchesAudioFilter(AudioPref::subtitled, link);
        }
    }
    return dubbed && subtitled;
}

EpisodesHeader::EpisodesHeader(const EpisodesHeaderData& data, QWidget* parent)
    : QWidget(parent)
    , m_data(data)
{
    build();
}

void EpisodesHeader::build()
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    m_heading = new AccentHeading(QStringLiteral("قسمت\u200Cها"), this);
    m_heading->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Holding the heading to its hinted width keeps the count right beside it; the stretch after
    // the count takes the rest of the row.
    m_heading->setFixedWidth(m_heading->sizeHint().width());
    top->addWidget(m_heading, 0, Qt::AlignTop);
    top->addSpacing(kCountGap);
    m_count = new CountText(countLabel(m_data.shownCount), this);
    // Lined up with the heading's text, above its underline.
    top->addWidget(m_count, 0, Qt::AlignVCenter);
    top->addStretch(1);
    m_column->addLayout(top);

    m_column->addSpacing(kSeasonsGap);
    // The callback is looked up at the time of the tap because the owner assigns onSeason after
    // construction, and calling an empty std::function would throw.
    m_seasons = new ChoiceChipRow<int>(seasonOptions(m_data.seasons), m_data.selectedSeason, [this](const int& s) {
        if (onSeason)
            onSeason(s);
    });
    m_column->addWidget(m_seasons, 0, Qt::AlignLeading);

    // The gap above the audio chips is the slot's own top margin, so hiding the slot removes the
    // gap together with the chips.
    m_audioSlot = new QWidget(this);
    auto* audioColumn = new QVBoxLayout(m_audioSlot);
    audioColumn->setContentsMargins(0, kAudioGap, 0, 0);
    m_audio = new ChoiceChipRow<AudioPref>(audioOptions(), m_data.audio, [this](const AudioPref& a) {
        if (onAudio)
            onAudio(a);
    });
    audioColumn->addWidget(m_audio, 0, Qt::AlignLeading);
    m_audioSlot->setVisible(m_data.audioChips);
    m_column->addWidget(m_audioSlot);

    m_column->addSpacing(kMarkGap);
    // m_data is read when the tap happens, not when the button is built, so the request is the
    // opposite of the latest state: true while the season is unwatched, false once it is watched.
    m_mark = new SeasonMarkButton(m_data.seasonWatched, [this] {
        if (onMarkSeason)
            onMarkSeason(!m_data.seasonWatched);
    }, this);
    m_column->addWidget(m_mark, 0, Qt::AlignLeading);
}

void EpisodesHeader::setData(const EpisodesHeaderData& data)
{
    if (data == m_data)
        return;
    // The comparisons below need the former values, and m_data is overwritten before they run.
    const EpisodesHeaderData old = m_data;
    m_data = data;
    m_count->setText(countLabel(data.shownCount));
    // A changed season list brings its selection along, so going from seasons 1, 2 to 1, 2, 3
    // replaces the chips and selects in one call. With the same list only the selection moves.
    if (data.seasons != old.seasons)
        m_seasons->setOptions(seasonOptions(data.seasons), data.selectedSeason);
    else if (data.selectedSeason != old.selectedSeason)
        m_seasons->setSelected(data.selectedSeason);
    m_audioSlot->setVisible(data.audioChips);
    if (data.audio != old.audio)
        m_audio->setSelected(data.audio);
    m_mark->setWatched(data.seasonWatched);
}

QString EpisodesHeader::countText() const
{
    return m_count->text();
}

ChoiceChipRowBase* EpisodesHeader::seasonChips() const
{
    return m_seasons;
}

ChoiceChipRowBase* EpisodesHeader::audioChips() const
{
    // isVisibleTo tells whether the slot would show if the header did, so the answer also holds
    // before the page is on screen. It takes a non-const widget, hence the cast. Callers get null
    // while the chips are hidden.
    return m_audioSlot->isVisibleTo(const_cast<EpisodesHeader*>(this)) ? m_audio : nullptr;
}
