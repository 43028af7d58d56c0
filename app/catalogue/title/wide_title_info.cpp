/*
 * Fills a two-column row from a stored title and refills it when something visible changes. The
 * constructor and setTitle both end in build, which appends to the row and therefore needs it
 * empty. setTitle clears the old columns first.
 */
#include "catalogue/title/wide_title_info.h"
#include "catalogue/title/title_detail_table.h"
#include "catalogue/title/title_meta_line.h"
#include "catalogue/title/title_texts.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr qreal kMetaSize = 15;
constexpr int kSynopsisGap = 16;
constexpr int kFactGap = 12;
constexpr qreal kFactSize = 14;
} // namespace

const QString WideTitleInfo::kNoSynopsisText = QStringLiteral("خلاصه\u200Cای برای این عنوان ثبت نشده است.");

WideTitleInfo::WideTitleInfo(const Title& title, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(kColumnGap);
    build();
}

void WideTitleInfo::setTitle(const Title& title)
{
    // This comparison has to cover what build shows: a value displayed there but not compared here
    // would stay stale. The facts are compared as finished label and value pairs.
    const bool same = title.overview == m_title.overview && title.year == m_title.year
        && title.imdbRating == m_title.imdbRating && title.ageRating == m_title.ageRating
        && titleMetaText(title) == titleMetaText(m_title) && title.has4K == m_title.has4K
        && titleFacts(title) == titleFacts(m_title);
    // Stored even when nothing visible changed, so the next comparison starts from the latest
    // title.
    m_title = title;
    if (same)
        return;
    // Deleting a layout does not delete the widgets it arranges, since they are children of this
    // widget. The inner columns are therefore emptied widget by widget before the column itself,
    // which is also the item, is deleted. Spacers have no widget, and deleting null does nothing.
    while (QLayoutItem* item = m_row->takeAt(0)) {
        if (QLayout* inner = item->layout()) {
            while (QLayoutItem* child = inner->takeAt(0)) {
                delete child->widget();
                delete child;
            }
        }
        delete item->widget();
        delete item;
    }
    build();
}

void WideTitleInfo::build()
{
    auto* first = new QVBoxLayout;
    first->setContentsMargins(0, 0, 0, 0);
    first->setSpacing(0);
    auto* meta = new TitleMetaLine(m_title, kMetaSize, this);
    if (!meta->isEmpty()) {
        first->addWidget(meta);
        first->addSpacing(kSynopsisGap);
    } else {
        // The line is already a child of this widget, so leaving it out of the layout is not
        // enough to get rid of it.
        delete meta;
    }
    // An overview of blanks counts as missing. The Persian replacement is then set right to left
    // explicitly.
    const bool hasSynopsis = !m_title.overview.trimmed().isEmpty();
    auto* synopsis = new TextView(hasSynopsis ? m_title.overview : kNoSynopsisText,
                                  textStyle(15.5, 400, Palette::textSecondary).withHeight(1.55), this);
    if (!hasSynopsis)
        synopsis->setDirection(Qt::RightToLeft);
    synopsis->setAlign(TextAlign::start);
    first->addWidget(synopsis);
    first->addStretch(1);
    m_row->addLayout(first, 3);

    auto* second = new QVBoxLayout;
    second->setContentsMargins(0, 0, 0, 0);
    second->setSpacing(kFactGap);
    for (const TitleFact& fact : titleFacts(m_title))
        second->addWidget(new LabeledFact(fact.first, fact.second, kFactSize, this));
    second->addStretch(1);
    m_row->addLayout(second, 2);
}
