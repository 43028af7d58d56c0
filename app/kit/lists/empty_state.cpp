/*
 * Builds the centred column of badge, title, body and optional action, and animates the badge. One
 * repeating clock drives the whole badge: each tick asks for a repaint, and paintEvent() derives
 * the rings and the disc's float from the clock value alone, so no other animation state is kept.
 * The rings are drawn afresh on every paint, while the costlier disc with its glow and icon comes
 * from four cached pictures that discPicture() fills on demand.
 */
#include "kit/lists/empty_state.h"
#include "kit/motion/animation.h"
#include "kit/paint/blur.h"
#include "kit/controls/text_link_button.h"
#include "kit/motion/fade_slide_in.h"
#include "kit/text/persian.h"
#include "kit/text/text_view.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace {
// The disc's own dark-red gradient.
const QColor kDiscTop{0x3A, 0x1A, 0x1F};
const QColor kDiscBottom{0x1A, 0x12, 0x20};
constexpr qreal kIconSize = 38;
constexpr int kTitleGap = 22;
constexpr int kBodyGap = 8;
constexpr int kActionGap = 22;

// Wraps the shifted clock into 0 .. 1: at t = 0.7 a phase of 0.5 gives 0.2, so two rings run half
// a cycle apart.
qreal ringPhase(qreal t, qreal phase)
{
    return std::fmod(t + phase, 1.0);
}
} // namespace

// ---- badge ------------------------------------------------------------------

qreal EmptyStateBadge::ringDiameter(qreal t, qreal phase)
{
    // Grows from the disc's edge, 84, toward 140, the side of the box, so a ring is not clipped.
    return kDisc + 56 * ringPhase(t, phase);
}

qreal EmptyStateBadge::ringOpacity(qreal t, qreal phase)
{
    // Falls from 0.5 to 0 as the ring grows, which hides its jump back to the disc's size when the
    // phase wraps.
    return (1 - ringPhase(t, phase)) * 0.5;
}

qreal EmptyStateBadge::discShift(qreal t)
{
    // A full sine per cycle, 5 px either way, so the end of one cycle meets the start of the next
    // without a jump.
    return 5 * std::sin(2 * M_PI * t);
}

EmptyStateBadge::EmptyStateBadge(const Icon& icon, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_clock(new AnimationClock(this, kCycleMs))
{
    setFixedSize(kBox, kBox);
    connect(m_clock, &AnimationClock::valueChanged, this, qOverload<>(&QWidget::update));
    m_clock->setFrameIntervalMs(Motion::ambientLoopFrameMs);
    m_clock->repeat();
}

const QPixmap& EmptyStateBadge::discPicture(int quarter, qreal ratio)
{
    QPixmap& picture = m_discs[quarter];
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    // A picture is reused only at the same pixel size and ratio; moving to a screen with another
    // scale redraws it.
    if (picture.size() == pixels && picture.devicePixelRatio() == ratio)
        return picture;
    picture = QPixmap(pixels);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    // The offset is in logical units: at ratio 2, quarter 3 lowers the disc by 0.375, which is
    // 0.75 of a device pixel.
    const QRectF disc(c.x() - kDisc / 2, c.y() - kDisc / 2 + quarter / (4 * ratio), kDisc, kDisc);
    paintBoxShadow(p, disc, kDisc / 2, withAlpha(Palette::brandRed, 0.35), QPointF(0, 0), 30);
    QLinearGradient fill(disc.topLeft(), disc.bottomRight());
    fill.setColorAt(0, kDiscTop);
    fill.setColorAt(1, kDiscBottom);
    p.setBrush(fill);
    p.setPen(QPen(withAlpha(Palette::brandRed, 0.45), 1));
    p.drawEllipse(disc);
    paintIcon(p, disc, m_icon, kIconSize, Palette::textPrimary, layoutDirection());
    return picture;
}

// The icon is painted for one layout direction, so a change of direction empties the cache and the
// next paint draws it anew.
void EmptyStateBadge::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        for (QPixmap& picture : m_discs)
            picture = QPixmap();
}

void EmptyStateBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    const qreal t = m_clock->value();

    for (qreal phase : {0.0, 0.5}) {
        const qreal d = ringDiameter(t, phase);
        p.setOpacity(ringOpacity(t, phase));
        p.setPen(QPen(withAlpha(Palette::brandRed, 0.6), 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, d / 2, d / 2);
    }
    p.setOpacity(1);

    // The disc's float in device pixels: whole pixels by copying, the rest
    // by the quarter-pixel picture.
    const qreal ratio = devicePixelRatioF();
    // Rounds to quarter device pixels. A shift of -1.3 at ratio 1 becomes -1.25; floor gives -2
    // and the quarter is 3, so the picture holding 0.75 is drawn at -2. Using floor keeps the
    // quarter from going negative above the rest position.
    const qreal shift = std::round(discShift(t) * ratio * 4) / 4;
    const qreal whole = std::floor(shift);
    const int quarter = int(std::lround((shift - whole) * 4)) % 4;
    p.drawPixmap(QPointF(0, whole / ratio), discPicture(quarter, ratio));
}

// ---- empty state --------------------------------------------------------------

EmptyState::EmptyState(const Icon& icon, const QString& title, const QString& body,
                       std::optional<QString> actionLabel, std::function<void()> onAction, QWidget* parent)
    : QWidget(parent), m_title(title), m_body(body)
{
    auto* box = new QWidget;
    box->setMaximumWidth(kMaxWidth);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new EmptyStateBadge(icon, box), 0, Qt::AlignHCenter);
    column->addSpacing(kTitleGap);

    auto* titleView = new TextView(title, TypeScale::titleLarge().withWeight(800), box);
    titleView->setAlign(TextAlign::center);
    column->addWidget(titleView);
    column->addSpacing(kBodyGap);

    m_bodyView = new TextView(body, TypeScale::bodyMedium().withColor(Palette::textSecondary), box);
    m_bodyView->setAlign(TextAlign::center);
    // The direction follows the body's own script, not the layout direction of the window.
    m_bodyView->setDirection(containsArabicScript(body) ? Qt::RightToLeft : Qt::LeftToRight);
    column->addWidget(m_bodyView);

    // A label without a callback, or the reverse, adds neither button nor gap, and actionButton()
    // stays null.
    if (actionLabel && onAction) {
        column->addSpacing(kActionGap);
        m_action = new TextLinkButton(*actionLabel, std::move(onAction), box);
        column->addWidget(m_action, 0, Qt::AlignHCenter);
    }

    // Enters once: fades in while it settles 16 px up into place.
    m_entrance = new FadeSlideIn(box, 0, kEntranceRise, kEntranceMs, true, this);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_entrance, 0, Qt::AlignHCenter | Qt::AlignTop);
}
