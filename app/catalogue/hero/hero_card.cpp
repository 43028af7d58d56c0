/*
 * Paints one slide in layers: a dark fill, the poster scaled around its centre, then a shade
 * beneath the child widgets. The facts, the buttons and the taps take their data from shown(),
 * which prefers the detailed copy to the slide. setDetails swaps that copy in place, while
 * setCurrent ties repainting to the timer, whose value zoom() reads at paint time.
 */
#include "catalogue/hero/hero_card.h"

#include "catalogue/hero/hero_layout.h"
#include "core/base/digits.h"
#include "core/base/origin.h"
#include "kit/controls/play_button.h"
#include "kit/controls/secondary_button.h"
#include "kit/media/rating_text.h"
#include "kit/media/title_name.h"
#include "kit/motion/animation.h"
#include "kit/paint/icon.h"
#include "kit/text/persian.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

const QString HeroCard::kMyList = QStringLiteral("فهرست من");

// Collects only the parts that are known, so the separator never stands beside a gap. A title with
// no rating, no positive year and no genres gives an empty string, which setDetails uses to hide
// the line.
QString HeroCard::metaTextOf(const Title& d)
{
    QStringList parts;
    const QString rating = ratingText(d);
    if (!rating.isEmpty())
        parts << QStringLiteral("★ ") + formatPersianDigits(rating);
    if (d.year > 0)
        parts << formatPersianDigits(d.year);
    parts << localizedGenreNames(d.genres).mid(0, 2);
    return parts.join(QStringLiteral("  •  "));
}

HeroCard::HeroCard(const Title& slide, const std::optional<Title>& detailed, bool inMyList, AnimationClock* timer,
                   HeroActions actions, QWidget* parent)
    : QWidget(parent)
    , m_slide(slide)
    , m_detailed(detailed)
    , m_inMyList(inMyList)
    , m_timer(timer)
    , m_actions(std::move(actions))
{
    // paintEvent fills the whole rectangle first, which this attribute requires: Qt no longer
    // clears the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
    m_hero = new PosterHero(slide.id, fullImageUrl(slide.posterUrl.value_or(QString())), 0, std::nullopt, this,
                            [this] { return QRectF(rect()); });
    connect(m_hero->poster(), &PaintLayer::changed, this, qOverload<>(&QWidget::update));
    connect(m_hero->hero(), &HeroPoster::hiddenChanged, this, qOverload<>(&QWidget::update));

    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(16, 0, 16, 18);
    m_column->setSpacing(0);
    m_column->addStretch(1);
    m_column->addWidget(new TitleName(slide, 30, Qt::AlignHCenter, 2, this));
    m_meta = new TextView(QString(), textStyle(13, 500, QColor(0xB3, 0xB3, 0xBD)), this);
    m_meta->setMaxLines(1);
    m_meta->setAlignment(Qt::AlignHCenter);
    m_column->addSpacing(10);
    m_column->addWidget(m_meta);
    // Needs m_meta to exist. The copy passed in is already stored, so no link change is seen here
    // and the buttons come from the call that follows.
    setDetails(detailed, inMyList);
    buildButtons();
}

QString HeroCard::metaText() const
{
    return m_meta->text();
}

void HeroCard::setDetails(const std::optional<Title>& detailed, bool inMyList)
{
    // Compared before m_detailed is replaced, because shown() would otherwise already return the
    // new copy.
    const bool linkChanged = shown().ctaLink != detailed.value_or(m_slide).ctaLink;
    m_detailed = detailed;
    const QString meta = metaTextOf(shown());
    m_meta->setText(meta);
    m_meta->setVisible(!meta.isEmpty());
    if (linkChanged)
        buildButtons();
    else if (m_myListButton && inMyList != m_inMyList)
        m_myListButton->setIcon(Icon(inMyList ? "check" : "add"));
    m_inMyList = inMyList;
}

void HeroCard::buildButtons()
{
    // Deleting the row also deletes its buttons and takes it out of the column, so the pointer to
    // the list button must be cleared too.
    delete m_buttons;
    m_buttons = nullptr;
    m_myListButton = nullptr;
    // A link that is present, even an empty one, leaves the card without buttons.
    if (shown().ctaLink)
        return;
    m_buttons = new QWidget(this);
    auto* row = new QHBoxLayout(m_buttons);
    row->setContentsMargins(0, 16, 0, 0);
    row->setSpacing(10);
    // The callbacks call shown() when tapped, so details that arrive later are passed on without
    // rebuilding the row.
    row->addWidget(new PlayButton(HeroDetails::kPlay, [this] {
        if (m_actions.play)
            m_actions.play(shown());
    }, true, true), 1);
    m_myListButton = new SecondaryButton(Icon(m_inMyList ? "check" : "add"), kMyList, [this] {
        if (m_actions.myList)
            m_actions.myList(shown());
    }, true, true);
    row->addWidget(m_myListButton, 1);
    m_column->addWidget(m_buttons);
}

void HeroCard::setCurrent(bool current)
{
    if (current == m_current)
        return;
    m_current = current;
    // Drops the earlier timer connection first, so a card that is no longer current stops
    // repainting on each tick.
    disconnect(m_tick);
    if (current && m_timer)
        m_tick = connect(m_timer, &AnimationClock::valueChanged, this, qOverload<>(&QWidget::update));
    update();
}

qreal HeroCard::zoom() const
{
    if (!m_current || !m_timer)
        return 1;
    // Grows from 1 by at most 7 % as the eased progress goes from 0 to 1, so halfway through the
    // eased range the scale is 1.035.
    return 1 + HeroMeasure::kZoom * Motion::easeOut().valueForProgress(m_timer->value());
}

void HeroCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF box = rect();
    p.fillRect(box, QColor(0x09, 0x09, 0x0C));
    // While the poster is hidden for a flight only the fill and the shade are painted, so it is
    // not drawn twice.
    if (!m_hero->hero()->isHiddenForFlight()) {
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const qreal s = zoom();
        // Moving the centre to the origin before scaling and back afterwards makes the picture
        // grow evenly on all sides instead of from the top left corner.
        p.translate(box.center());
        p.scale(s, s);
        p.translate(-box.center());
        m_hero->poster()->paint(p, box);
        p.restore();
    }
    QLinearGradient shade(box.topLeft(), box.bottomLeft());
    // The gradient stays clear over the top 35 % and darkens to 95 % black at the bottom edge,
    // behind the text.
    shade.setColorAt(0.35, Qt::transparent);
    shade.setColorAt(1.0, QColor(0, 0, 0, int(0.95 * 255)));
    p.fillRect(box, shade);
}

void HeroCard::mouseReleaseEvent(QMouseEvent* event)
{
    // The rectangle test ignores a release after the pointer has left the card. It also rejects
    // the far-off release that HeroPager sends when a drag begins, so dragging does not open the
    // title.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_actions.more)
        m_actions.more(shown());
}
