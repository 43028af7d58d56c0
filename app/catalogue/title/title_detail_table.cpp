/*
 * Fills one column from a Title: a heading with the English name in red, a paragraph for each
 * entry of titleFacts and, when there is an age rating, a wrapping row with a chip and a note. The
 * constructor and setTitle both end in build(), which reads m_title and only appends to m_column,
 * so the column has to be empty before it runs. A field newly shown here must also join the
 * comparison in setTitle, or a change in it alone would not reach the screen.
 */
#include "catalogue/title/title_detail_table.h"
#include "catalogue/title/title_meta_line.h"
#include "catalogue/title/title_texts.h"
#include "kit/lists/wrap_layout.h"
#include "kit/text/persian.h"
#include "kit/tokens/type_styles.h"

#include <QVBoxLayout>

namespace {
constexpr qreal kFactLineHeight = 1.45;
constexpr qreal kFactSize = 14;
constexpr int kHeadingGap = 14;
constexpr int kFactGap = 8;
constexpr int kAgeGap = 8;
const QString kSeparator = QStringLiteral(": ");

TextView* plain(const QString& text, const TextStyle& style, QWidget* parent)
{
    auto* view = new TextView(text, style, parent);
    view->setAlign(TextAlign::start);
    return view;
}
} // namespace

// ---- LabeledFact --------------------------------------------------------------------

QString LabeledFact::paragraph(const QString& label, const QString& value)
{
    return label + kSeparator + isolateText(value);
}

LabeledFact::LabeledFact(const QString& label, const QString& value, qreal fontSize, QWidget* parent)
    : TextView(paragraph(label, value), textStyle(fontSize, 400, Palette::textSecondary).withHeight(kFactLineHeight),
               parent)
{
    // A span is a start and a length. For a label of 8 characters the grey part is 8 + 2 = 10
    // long, which holds only while paragraph() puts the label and the separator first.
    setColorSpans({TextColorSpan{0, int(label.size() + kSeparator.size()), Palette::textMuted}});
    setAlign(TextAlign::start);
}

// ---- TitleDetailTable ---------------------------------------------------------------

TitleDetailTable::TitleDetailTable(const Title& title, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    build();
}

QString TitleDetailTable::headingText() const
{
    return m_heading ? m_heading->text() : QString();
}

void TitleDetailTable::setTitle(const Title& title)
{
    if (title.titleEn == m_title.titleEn && title.titleFa == m_title.titleFa && title.director == m_title.director
        && title.writers == m_title.writers && title.cast == m_title.cast && title.genres == m_title.genres
        && title.ageRating == m_title.ageRating)
        return;
    m_title = title;
    // takeAt hands the item over to the caller, so both it and its widget are deleted here; a
    // spacing has no widget, and deleting null does nothing. m_heading dangles from here until
    // build() sets it again.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        delete item->widget();
        delete item->layout();
        delete item;
    }
    build();
}

void TitleDetailTable::build()
{
    const QString lead = QStringLiteral("درباره\u200Cی ");
    m_heading = plain(lead + isolateText(m_title.titleEn), displayFontStyle(24), this);
    m_heading->setDirection(Qt::RightToLeft);
    // The lead is 9 characters long with its zero-width non-joiner and its space, so the red
    // starts at 9. The length comes from the finished text, not from titleEn, because isolateText
    // may add characters around the name.
    m_heading->setColorSpans({TextColorSpan{int(lead.size()), int(m_heading->text().size() - lead.size()),
                                            Palette::brandRed}});
    m_column->addWidget(m_heading);
    m_column->addSpacing(kHeadingGap);

    const QList<TitleFact> facts = titleFacts(m_title);
    for (qsizetype i = 0; i < facts.size(); ++i) {
        // The gap goes between facts only, as the heading's own gap stands before the first one.
        if (i > 0)
            m_column->addSpacing(kFactGap);
        m_column->addWidget(new LabeledFact(facts[i].first, facts[i].second, kFactSize, this));
    }

    if (!m_title.ageRating.isEmpty()) {
        m_column->addSpacing(kAgeGap);
        auto* row = new QWidget(this);
        auto* wrap = new WrapLayout(row, kAgeGap, kAgeGap / 2);
        wrap->setContentsMargins(0, 0, 0, 0);
        auto* label = plain(QStringLiteral("رده\u200Cی سنی: "), textStyle(13, 400, Palette::textMuted), row);
        label->setMaxLines(1);
        // The cast drops the fraction and the 1 makes up for it, so a text 61.4 wide gets 62 and
        // is not cut.
        label->setFixedWidth(int(label->block().naturalWidth()) + 1);
        wrap->addWidget(label);
        wrap->addWidget(new MetaChip(ageRatingTableText(m_title.ageRating), 11, row));
        auto* note = plain(QStringLiteral("مناسب برای این سن و بالاتر"), textStyle(13, 400, Palette::textSecondary), row);
        note->setMaxLines(1);
        note->setFixedWidth(int(note->block().naturalWidth()) + 1);
        wrap->addWidget(note);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // The row grows taller when its items wrap, so the policy declares that its height depends
        // on its width.
        policy.setHeightForWidth(true);
        row->setSizePolicy(policy);
        m_column->addWidget(row);
    }
}
