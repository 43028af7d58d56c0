/*
 * Builds the dashboard's section cards, reload line and source share cards, with their animations.
 * A child widget can't paint beyond its own rectangle, so the glow around a badge or a bar is
 * painted by its parent, and an animation step has to repaint both. A section card turns the stats
 * into a badge, towards which its pill animates; the reload line animates its size hint so that
 * the layout makes room for it; a share bar grows to its fraction when first shown.
 */
#include "admin/dashboard/dashboard_cards.h"

#include "admin/kit/admin_accessible.h"
#include "core/base/counts.h"
#include "core/base/digits.h"
#include "kit/controls/hover_card.h"
#include "kit/controls/linear_progress.h"
#include "kit/controls/status_chip.h"
#include "kit/controls/surface_panel.h"
#include "kit/motion/animation.h"
#include "kit/paint/blur.h"
#include "kit/paint/icon_badge.h"
#include "kit/text/text_block.h"
#include "kit/text/persian.h"
#include "kit/text/text_view.h"
#include "kit/tokens/motion_tokens.h"
#include "kit/tokens/type_styles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

namespace {
const QColor kMuted(0x7C, 0x7C, 0x88);
const QColor kSecondary(0xB3, 0xB3, 0xBD);
const QColor kTeal(0x2D, 0xD4, 0xBF);

} // namespace

// Rounds to a whole percent: 0.426 gives 43 and 0.004 gives 0.
QString sharePercentText(double share)
{
    return formatPersianDigits(qint64(std::llround(100 * share))) + QStringLiteral("٪");
}

// The stadium badge of a section card: grey, or brand red when urgent; a
// change of look runs over 280 ms and a badge that appears fades in.
class SectionBadgePill : public QWidget
{
public:
    // Starts grey, transparent and hidden. glowHost is the widget that paints the glow; a step of
    // either animation repaints it along with the pill.
    explicit SectionBadgePill(QWidget* glowHost)
        : m_text(QString(), textStyle(11.5, 800)),
          m_urgency(this, 0.0, [this, glowHost] { restyled(glowHost); }),
          m_shown(this, 0.0, [this, glowHost] { restyled(glowHost); })
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        hide();
    }

    // Moves the pill to a new look. Without animate the runs take 0 ms, which the card's
    // constructor uses for the first look.
    void setBadge(const QString& text, bool urgent, bool shown, bool animate)
    {
        const int ms = animate ? Motion::hoverMs : 0;
        if (text != m_text.text()) {
            m_text.setText(text);
            updateGeometry();
        }
        setAccessibleNameAndRole(this, text, QAccessible::StaticText);
        // isHidden, unlike isVisible, is false for a shown pill whose window isn't on screen yet,
        // so the fade from 0 is kept for a pill that was really off. In the other direction
        // setVisible hides the pill at once.
        if (shown && isHidden()) {
            m_shown.jumpTo(0);
            show();
        }
        setVisible(shown);
        m_shown.animateTo(shown ? 1.0 : 0.0, ms);
        m_urgency.animateTo(urgent ? 1.0 : 0.0, ms);
        update();
    }
    qreal urgency() const { return m_urgency.value(); }
    // The glow's strength under the pill now (urgency times how shown it is).
    qreal glow() const { return isVisible() ? m_urgency.value() * m_shown.value() : 0; }

    // The text size rounded up, plus 8 px on each side and 2 px above and below: a text of 20.3 by
    // 17.2 gives 37 by 22.
    QSize sizeHint() const override
    {
        return QSize(int(std::ceil(m_text.naturalWidth())) + 16, int(std::ceil(m_text.lineHeight())) + 4);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(m_shown.value());
        const qreal t = m_urgency.value();
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(Qt::NoPen);
        p.setBrush(lerpColor(whiteAt(0.08), Palette::brandRed, t));
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        const qreal w = m_text.naturalWidth() + 1;
        const qreal h = m_text.lineHeight();
        m_text.paint(p, QRectF((width() - w) / 2, (height() - h) / 2, w, h), lerpColor(kSecondary, Palette::white, t));
    }

private:
    void restyled(QWidget* glowHost)
    {
        update();
        if (glowHost)
            glowHost->update();
    }

    TextBlock m_text;
    Animated<qreal> m_urgency;
    Animated<qreal> m_shown;
};

namespace {
// The card's row; it paints the urgent pill's red glow (50 %, blur 10) under it.
class SectionCardRow : public QWidget
{
public:
    void setPill(SectionBadgePill* pill) { m_pill = pill; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The pill's geometry is used in this row's coordinates, so the pill must be its direct
        // child. Half urgent and fully shown, the glow is 0.5 and the shadow's opacity 0.25.
        const qreal glow = m_pill ? m_pill->glow() : 0;
        if (glow <= 0)
            return;
        QPainter p(this);
        const QRectF box = QRectF(m_pill->geometry());
        paintBoxShadow(p, box, box.height() / 2, withAlpha(Palette::brandRed, 0.5 * glow), QPointF(), 10);
    }

private:
    SectionBadgePill* m_pill = nullptr;
};
} // namespace

// Lays out the icon, the two texts, the pill and the arrow in a row inside the hover card, which
// gets the tap action. The row is both the pill's parent and its glow host.
SectionCard::SectionCard(const SectionCardSpec& spec, const std::optional<Json>& stats, std::function<void()> onOpen,
                         bool compact, QWidget* parent)
    : QWidget(parent), m_spec(spec), m_badge(sectionBadge(spec, stats)), m_title(spec.title)
{
    setObjectName(QStringLiteral("SectionCard"));
    auto* content = new SectionCardRow;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(compact ? 10 : 12);
    row->addWidget(new IconBadge(spec.icon, spec.colour, compact ? 36 : 44), 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    auto* title = new TextView(spec.title, textStyle(compact ? 14 : 15, 800));
    title->setMaxLines(1);
    auto* subtitle = new TextView(spec.subtitle, textStyle(compact ? 11.5 : 12.5, 400, kMuted));
    subtitle->setMaxLines(1);
    column->addWidget(title);
    column->addWidget(subtitle);
    row->addLayout(column, 1);
    m_pill = new SectionBadgePill(content);
    m_pill->setObjectName(QStringLiteral("sectionBadge"));
    content->setPill(m_pill);
    row->addWidget(m_pill, 0, Qt::AlignVCenter);
    row->addWidget(new IconView(Icon("arrow_forward_ios"), 14, kMuted), 0, Qt::AlignVCenter);

    const int pad = compact ? 10 : 16;
    m_card = new HoverCard(content, std::move(onOpen), QMargins(pad, pad, pad, pad), compact ? 14 : 18);
    m_card->setAccentColor(spec.colour);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_card);
    // The first look is set without animation. The name comes last because it reads the badge and
    // needs m_card.
    m_pill->setBadge(badgeText(), m_badge.urgent, m_badge.shown, false);
    nameCard();
}

// Meant for a card that lives on across rebuilds, so the badge changes with animation. m_badge is
// set first, as badgeText() and nameCard() read it.
void SectionCard::setStats(const std::optional<Json>& stats)
{
    m_badge = sectionBadge(m_spec, stats);
    m_pill->setBadge(badgeText(), m_badge.urgent, m_badge.shown, true);
    nameCard();
}

qreal SectionCard::urgency() const { return m_pill->urgency(); }

// The card is read as its title, followed by its badge when it shows one.
void SectionCard::nameCard()
{
    m_card->setAccessibleName(m_badge.shown ? m_title + QStringLiteral("، ") + badgeText() : m_title);
}

QString SectionCard::badgeText() const { return m_badge.shown ? formatPersianCount(m_badge.value) : QString(); }

class ReloadLine::Opening
{
public:
    // A step changes the size hint and not the painting, so it asks the layout to measure again
    // instead of repainting.
    explicit Opening(ReloadLine* owner) : value(owner, 0.0, [owner] { owner->updateGeometry(); }) {}
    Animated<qreal> value;
};

ReloadLine::ReloadLine(QWidget* parent) : QWidget(parent), m_opening(new Opening(this))
{
    setObjectName(QStringLiteral("statsProgress"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_line = new LinearProgress(kLine, Palette::brandRed, this);
    setAccessibleNameAndRole(m_line, QStringLiteral("در حال بارگذاری"), QAccessible::ProgressBar);
}

// A call with the same state is ignored, so a rebuild in the middle of a load doesn't start the
// run over.
void ReloadLine::setOpen(bool open)
{
    if (open == m_open)
        return;
    m_open = open;
    m_opening->value.animateTo(open ? 1.0 : 0.0, Motion::hoverMs, Motion::standardCurve());
}

qreal ReloadLine::openness() const { return m_opening->value.value(); }

// The Fixed vertical policy makes this the height the layout gives: 0 when closed, so no gap
// remains, and half of kAbove + kLine at openness 0.5.
QSize ReloadLine::sizeHint() const { return QSize(0, int(std::round((kAbove + kLine) * openness()))); }

// At height 0 the line's top is at -kLine, wholly above the widget and so clipped away.
void ReloadLine::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The line sits at the bottom, so it slides into view as the room opens.
    m_line->setGeometry(0, height() - kLine, width(), kLine);
}

class ShareBar::Grow
{
public:
    // The parent paints the bar's glow, so it follows the growth too.
    explicit Grow(QWidget* owner)
        : value(owner, 0.0, [owner] {
              owner->update();
              if (owner->parentWidget())
                  owner->parentWidget()->update();
          })
    {
    }
    Animated<double> value;
};

// isfinite comes before clamp because NaN would pass through clamp unchanged. NaN and infinity
// become 0, and 1.2 becomes 1.
ShareBar::ShareBar(double fraction, const QColor& colour, QWidget* parent)
    : QWidget(parent), m_fraction(std::clamp(std::isfinite(fraction) ? fraction : 0.0, 0.0, 1.0)), m_colour(colour),
      m_grow(new Grow(this))
{
    setFixedHeight(6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleNameAndRole(this, sharePercentText(m_fraction), QAccessible::ProgressBar);
}

// The bar stays empty until its first show and then grows once; m_started keeps later shows from
// replaying it.
void ShareBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    m_grow->value.animateTo(m_fraction, kGrowMs, Motion::emphasizedDecelerate());
}

// The filled part in the bar's own coordinates, measured from the start edge. A 200 px track at
// 0.25 fills 50 px: 0 to 50 left to right, 150 to 200 right to left. ShareCardContent reads it as
// well, so the glow fits the fill.
QRectF ShareBar::filledRect() const
{
    const QRectF track(rect());
    QRectF bar(0, 0, track.width() * m_grow->value.value(), track.height());
    if (layoutDirection() == Qt::RightToLeft)
        bar.moveRight(track.right());
    return bar;
}

void ShareBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(whiteAt(0.06));
    p.drawRoundedRect(track, 3, 3);
    const QRectF bar = filledRect();
    if (bar.width() <= 0)
        return;
    // The gradient runs from left to right on screen, so the colours swap for right to left and
    // the lighter end stays at the growing tip.
    QLinearGradient g(bar.topLeft(), bar.topRight());
    const QColor light = lerpColor(m_colour, Palette::white, 0.25);
    g.setColorAt(0, layoutDirection() == Qt::RightToLeft ? light : m_colour);
    g.setColorAt(1, layoutDirection() == Qt::RightToLeft ? m_colour : light);
    p.setBrush(g);
    p.drawRoundedRect(bar, 3, 3);
}

namespace {
// The share card's content; it paints each bar's glow (its colour at 50 %, blur 8) under it.
class ShareCardContent : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Bars placed through nested layouts are still direct children of this widget, and pos()
        // is relative to it, so one level is enough. A parent paints before its children, which
        // puts the glow under the bars.
        for (ShareBar* bar : findChildren<ShareBar*>(QString(), Qt::FindDirectChildrenOnly)) {
            const QRectF filled = bar->filledRect();
            if (filled.width() > 0)
                paintBoxShadow(p, filled.translated(bar->pos()), 3, withAlpha(bar->colour(), 0.5), QPointF(), 8);
        }
    }
};
} // namespace

SourceShareCard::SourceShareCard(const SourceShare& share, QWidget* parent) : QWidget(parent), m_share(share)
{
    const QColor nameColour = colorForText(share.name);
    auto* content = new ShareCardContent;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* head = new QHBoxLayout;
    head->setSpacing(0);
    head->addWidget(new IconBadge(Icon("public"), nameColour, 38));
    head->addSpacing(12);
    auto* name = new TextView(isolateText(share.name), textStyle(15, 800));
    name->setMaxLines(1);
    head->addWidget(name, 1);
    head->addSpacing(8);
    head->addWidget(new StatusChip(share.health, share.healthTone));
    column->addLayout(head);

    // Adds one measure: the rounded count with its unit, the percentage, and a bar below them. It
    // captures column by reference, so it is for use within this constructor.
    auto addShare = [&](double count, const QString& unit, double fraction, const QColor& colour) {
        column->addSpacing(12);
        auto* line = new QHBoxLayout;
        line->addWidget(new TextView(formatPersianDigits(qint64(std::llround(count))) + unit,
                                     textStyle(12.5, 600, kSecondary)), 1);
        line->addWidget(new TextView(sharePercentText(fraction), textStyle(12, 400, kMuted)));
        column->addLayout(line);
        column->addSpacing(6);
        column->addWidget(new ShareBar(fraction, colour));
    };
    addShare(share.titles, QStringLiteral(" عنوان"), share.titleShare, nameColour);
    addShare(share.links, QStringLiteral(" لینک"), share.linkShare, kTeal);

    // A source without a last success gets neither the line nor the spacing above it.
    if (!share.lastSuccess.isEmpty()) {
        column->addSpacing(12);
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        line->addWidget(new IconView(Icon("schedule"), 14, kMuted));
        line->addWidget(new TextView(QStringLiteral("آخرین موفقیت: ") + share.lastSuccess, textStyle(12, 400, kMuted)),
                        1);
        column->addLayout(line);
    }

    auto* panel = new SurfacePanel(content, QMargins(16, 16, 16, 16), 18);
    // A danger tone shows in the panel's border as well as in the health chip.
    if (share.healthTone == Tone::danger)
        panel->setBorderColor(withAlpha(Palette::danger, 0.4));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(panel);
}
