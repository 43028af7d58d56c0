/*
 * Fills one column with the information about a title and keeps it current as new data arrives.
 * build() creates the widgets from m_data and clear() deletes them; setData() compares the old and
 * new data, then either patches the existing widgets or empties the column and builds it again.
 * The members for the optional widgets are QPointers, so deleting a widget nulls its member, and a
 * null member is how the other methods know that a part is absent.
 */
#include "catalogue/title/compact_title_info.h"
#include "core/chrome/download_button.h"
#include "catalogue/title/expandable_synopsis.h"
#include "catalogue/title/no_play_link_notice.h"
#include "catalogue/title/title_detail_table.h"
#include "catalogue/title/title_meta_line.h"
#include "catalogue/title/title_texts.h"
#include "core/models/progress_entry.h"
#include "kit/controls/play_button.h"
#include "kit/controls/thin_progress_bar.h"
#include "kit/media/title_name.h"

#include <QVBoxLayout>

namespace {
constexpr int kNameGap = 10;
constexpr int kBlockGap = 16;
constexpr int kProgressGap = 10;
constexpr int kSynopsisAfter = 10;
constexpr int kFactGap = 4;
} // namespace

CompactTitleInfo::CompactTitleInfo(const CompactTitleInfoData& data, QWidget* parent)
    : QWidget(parent)
    , m_data(data)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    build();
}

// Both bounds are exclusive: a fraction of 0 has no bar, and neither has one at or above
// kWatchedFraction.
bool CompactTitleInfo::showsProgress(double fraction)
{
    return fraction > 0 && fraction < kWatchedFraction;
}

void CompactTitleInfo::clear()
{
    // takeAt() hands over the layout item, which doesn't own its widget, so both are deleted. A
    // spacing has a null widget, which delete accepts. Deleting at once also nulls the QPointers
    // before build() fills in those it needs.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

void CompactTitleInfo::setData(const CompactTitleInfoData& data)
{
    const Title& a = data.title;
    const Title& b = m_data.title;
    // Links count only by whether there are any, because that decides between the play button and
    // the notice.
    const bool sameTitle = a.titleEn == b.titleEn && a.overview == b.overview && a.year == b.year
        && a.imdbRating == b.imdbRating && a.ageRating == b.ageRating && titleMetaText(a) == titleMetaText(b)
        && a.has4K == b.has4K && a.cast == b.cast && a.director == b.director
        && a.links.isEmpty() == b.links.isEmpty();
    // Only build() can add or remove the bar. Going from 0 to 0.3 therefore rebuilds, while 0.3 to
    // 0.4 just moves the bar.
    const bool progressShownChanged = showsProgress(data.progress) != showsProgress(m_data.progress);
    // `b` refers into m_data, so both comparisons must be done before this assignment; build()
    // then reads the new data from it.
    m_data = data;
    if (!sameTitle || progressShownChanged) {
        // The synopsis keeps its fold when its text stays.
        const bool unfolded = m_synopsis && m_synopsis->isUnfolded() && m_synopsis->text() == a.overview;
        clear();
        build();
        if (unfolded && m_synopsis)
            m_synopsis->toggle();
        return;
    }
    if (m_play)
        m_play->setLabel(data.playLabel);
    if (m_progress)
        m_progress->setFraction(data.progress);
    // The links themselves may have changed although sameTitle holds, so the button gets the title
    // in any case.
    if (m_download)
        m_download->setTitle(data.title);
}

void CompactTitleInfo::build()
{
    const Title& title = m_data.title;
    auto* name = new TitleName(title, kNameSize, Qt::AlignLeading, std::nullopt, this);
    m_column->addWidget(name);
    m_column->addSpacing(kNameGap);
    auto* meta = new TitleMetaLine(title, kMetaSize, this);
    m_column->addWidget(meta);
    m_column->addSpacing(kBlockGap);

    if (!title.links.isEmpty()) {
        m_play = new PlayButton(m_data.playLabel, [this] {
            if (onPlay)
                onPlay();
        }, true, true, false, this);
        m_column->addWidget(m_play);
        if (showsProgress(m_data.progress)) {
            m_column->addSpacing(kProgressGap);
            m_progress = new ThinProgressBar(m_data.progress, this);
            m_column->addWidget(m_progress);
        }
        m_column->addSpacing(kProgressGap);
        m_download = new TitleDownloadButton(title, true, this);
        m_column->addWidget(m_download);
    } else {
        m_notice = new NoPlayLinkNotice(this);
        m_column->addWidget(m_notice);
    }

    m_column->addSpacing(kBlockGap);
    if (!title.overview.trimmed().isEmpty()) {
        m_synopsis = new ExpandableSynopsis(title.overview, this);
        m_column->addWidget(m_synopsis);
        m_column->addSpacing(kSynopsisAfter);
    }

    if (!title.cast.isEmpty()) {
        m_column->addWidget(new LabeledFact(QStringLiteral("بازیگران"), joinNames(title.cast), kFactSize, this));
        m_column->addSpacing(kFactGap);
    }
    if (!title.director.isEmpty()) {
        m_column->addWidget(new LabeledFact(QStringLiteral("کارگردان"), title.director, kFactSize, this));
        m_column->addSpacing(kFactGap);
    }
}

// Null for a title without links. Defined here because converting the QPointer needs the complete
// type, which the header only declares forward.
TitleDownloadButton* CompactTitleInfo::downloadButton() const
{
    return m_download;
}
