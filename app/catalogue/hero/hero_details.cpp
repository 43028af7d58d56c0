/*
 * Stacks a kind line, the name, a resizable slot and a row of buttons in one column. The slot
 * stays empty until a detailed copy exists; buildExtra then fills it once, called from the
 * constructor or from setDetails. The choice of buttons depends on ctaLink, so the row is rebuilt
 * when a different link arrives, and otherwise just the list button is updated. Button callbacks
 * read shown() when tapped and so pass on the newest copy.
 */
#include "catalogue/hero/hero_details.h"

#include "catalogue/title/title_meta_line.h"
#include "kit/controls/play_button.h"
#include "kit/controls/secondary_button.h"
#include "kit/lists/wrap_layout.h"
#include "kit/media/title_name.h"
#include "kit/motion/animated_size_box.h"
#include "kit/motion/fade_slide_in.h"
#include "kit/paint/brand_mark.h"
#include "kit/paint/icon.h"
#include "kit/text/persian.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

const QString HeroDetails::kMoreInfo = QStringLiteral("اطلاعات بیشتر");
const QString HeroDetails::kPlay = QStringLiteral("پخش");
const QString HeroDetails::kAddTooltip = QStringLiteral("افزودن به فهرست من");
const QString HeroDetails::kRemoveTooltip = QStringLiteral("حذف از فهرست من");

namespace {
const QColor kGrey(0xB3, 0xB3, 0xBD);
const QColor kOverviewColor(0xF5, 0xF5, 0xF7);

Icon myListIcon(bool inList)
{
    return Icon(inList ? "check" : "add");
}
} // namespace

HeroDetails::HeroDetails(const Title& slide, const std::optional<Title>& detailed, bool inMyList,
                         const HeroLayout& layout, qreal windowWidth, HeroActions actions, QWidget* parent)
    : QWidget(parent)
    , m_slide(slide)
    , m_detailed(detailed)
    , m_inMyList(inMyList)
    , m_layout(layout)
    , m_windowWidth(windowWidth)
    , m_actions(std::move(actions))
{
    setFocusPolicy(Qt::NoFocus);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    auto* kindLine = new QHBoxLayout;
    kindLine->setSpacing(10);
    kindLine->addWidget(new BrandMark(14, this));
    kindLine->addWidget(new TextView(slide.isSeries() ? QStringLiteral("سریال") : QStringLiteral("فیلم"),
                                     textStyle(13, 600, kGrey), this));
    kindLine->addStretch(1);
    m_column->addLayout(kindLine);
    m_column->addSpacing(14);
    m_column->addWidget(new TitleName(slide, layout.nameSize, Qt::AlignLeading, 3, this));

    // The facts and synopsis push the name up as they arrive, anchored at the top.
    m_extraSlot = new AnimatedSizeBox(HeroMeasure::kResizeMs, Motion::standardCurve(), this);
    m_column->addWidget(m_extraSlot);
    m_column->addSpacing(26);
    // Runs after the slot is in place, since a copy that is already cached is put into it right
    // away, without the arriving flag.
    buildExtra(false);
    buildButtons();
}

void HeroDetails::setDetails(const std::optional<Title>& detailed, bool inMyList)
{
    // Both this flag and the link comparison describe the old state, so they must be read before
    // m_detailed is overwritten.
    const bool hadDetails = m_detailed.has_value();
    const bool linkChanged = shown().ctaLink != detailed.value_or(m_slide).ctaLink;
    m_detailed = detailed;
    // Later copies do not refresh the facts and synopsis; only the first one builds them.
    if (!hadDetails)
        buildExtra(true);
    // An unchanged link keeps the existing row, so a button holding the focus or a press is not
    // destroyed by a details update.
    if (linkChanged) {
        buildButtons();
    } else if (inMyList != m_inMyList && m_myListButton) {
        // The list button shows an icon without a label, so its tooltip has to change together
        // with the icon to name the action a tap now performs.
        m_myListButton->setIcon(myListIcon(inMyList));
        m_myListButton->setToolTip(inMyList ? kRemoveTooltip : kAddTooltip);
    }
    m_inMyList = inMyList;
}

void HeroDetails::buildExtra(bool arriving)
{
    // Nothing but the name shows until the details are cached; details cached
    // before the slide came are there from the start (they enter with it).
    if (m_extra || !m_detailed)
        return;
    const Title d = *m_detailed;
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Each part adds its own spacing inside its condition, so a missing part leaves no empty gap
    // in the block.
    if (hasMetaLine(d)) {
        column->addSpacing(16);
        column->addWidget(new TitleMetaLine(d, 15));
    }
    // Keeps at most four names; a shorter list is taken whole.
    const QStringList genres = localizedGenreNames(d.genres).mid(0, 4);
    if (!genres.isEmpty()) {
        m_genres = genres.join(QStringLiteral("  •  "));
        column->addSpacing(10);
        column->addWidget(new TextView(m_genres, textStyle(14, 500, kGrey)));
    }
    // A synopsis made only of white space counts as missing, though a real one is shown and stored
    // untrimmed.
    if (!d.overview.trimmed().isEmpty()) {
        m_overview = d.overview;
        column->addSpacing(14);
        auto* overview = new TextView(d.overview, textStyle(16.5, 400, kOverviewColor).withHeight(1.55));
        overview->setMaxLines(m_layout.overviewLines);
        overview->setShadows({TextShadow{QColor(0, 0, 0, 150), QPointF(0, 1), 8}});
        column->addWidget(overview);
    }
    // The flag tells the entrance whether to play. Setting m_extra also marks the block as built,
    // which stops any second build.
    m_extra = new FadeSlideIn(block, 0, 0, HeroMeasure::kExtraFadeMs, arriving);
    m_extraSlot->setChild(m_extra);
}

void HeroDetails::buildButtons()
{
    // The old list button dies with its row, so its pointer is cleared before the link decides
    // whether a new one is made. Without that, a title with a link would leave setDetails a
    // dangling pointer.
    delete m_buttons;
    m_myListButton = nullptr;
    m_buttons = new QWidget(this);
    auto* wrap = new WrapLayout(m_buttons, 12, 12);
    wrap->setContentsMargins(0, 0, 0, 0);
    const Title d = shown();
    // There are three cases: no link gives play, more info and my list; a link with text gives
    // more info alone; an empty link gives no buttons, though the empty row is still created.
    const bool hasLink = d.ctaLink.has_value();
    if (!hasLink)
        wrap->addWidget(new PlayButton(kPlay, [this] {
            if (m_actions.play)
                m_actions.play(shown());
        }));
    if (!hasLink || !d.ctaLink->isEmpty()) {
        auto* more = new SecondaryButton(Icon("info_outline"), kMoreInfo, [this] {
            if (m_actions.more)
                m_actions.more(shown());
        });
        // Lets the frosted background be up to 500 ms old, two zoom steps, instead of blurring the
        // moving picture behind it at every step.
        more->setFrostMaxAgeMs(HeroMeasure::kFrostMaxAgeMs);
        wrap->addWidget(more);
    }
    if (!hasLink) {
        m_myListButton = new SecondaryButton(myListIcon(m_inMyList), QString(), [this] {
            if (m_actions.myList)
                m_actions.myList(shown());
        });
        m_myListButton->setFrostMaxAgeMs(HeroMeasure::kFrostMaxAgeMs);
        m_myListButton->setToolTip(m_inMyList ? kRemoveTooltip : kAddTooltip);
        wrap->addWidget(m_myListButton);
    }
    // The row is appended, so a rebuilt one lands below the slot and its spacing again, where the
    // old one stood.
    m_column->addWidget(m_buttons);
}

// Lists the direct children in child order, looking no deeper, so inner widgets of a button are
// not taken for buttons. A button without a label, such as my list, is reported by its tooltip.
QStringList HeroDetails::buttonLabels() const
{
    QStringList out;
    if (!m_buttons)
        return out;
    for (QWidget* w : m_buttons->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (auto* play = qobject_cast<PlayButton*>(w))
            out << play->label();
        else if (auto* secondary = qobject_cast<SecondaryButton*>(w))
            out << (secondary->label().isEmpty() ? secondary->toolTip() : secondary->label());
    }
    return out;
}
