/*
 * Shows short messages one at a time above a navigator's routes. A host, one for each outermost
 * navigator, queues them; showing a message brings it in at once or sends the current bar out, and
 * the end of that way out starts the next. One clock fades a bar in and, reversed, out again, and
 * m_leaving tells its finished handler which of the two has ended. The bar lays out its own text
 * and icon, while the host places it through the callback given to addFloating.
 */
#include "kit/layers/snack_bar.h"
#include "kit/layers/navigator.h"
#include "kit/layers/snack_bar_clearance.h"
#include "kit/motion/animation.h"
#include "kit/paint/dialog_shadow.h"
#include "kit/text/persian.h"
#include "kit/text/text_view.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {
constexpr int kPadH = 16;
constexpr int kPadV = 14;
constexpr qreal kTextSize = 14;
constexpr int kElevation = 8;
} // namespace

qreal snackBarWidth(qreal windowWidth)
{
    // Leaves 16 px on each side up to the maximum width; a 20 px window would give -12, which
    // becomes 0.
    return std::clamp(windowWidth - 32, 0.0, SnackBar::kMaxWidth);
}

void showAppSnackBar(QWidget* context, const QString& message, const Icon& icon)
{
    if (SnackBarHost* host = SnackBarHost::of(context))
        host->show(message, icon);
}

// ---- SnackBar -------------------------------------------------------------------

SnackBar::SnackBar(const QString& message, const Icon& icon, QWidget* parent)
    : QWidget(parent), m_message(message), m_icon(icon)
{
    m_text = new TextView(message, textStyle(kTextSize, 500, Palette::textPrimary), this);
    m_text->setDirection(textDirectionOf(message));
    // Start-aligned in the client's layout, whatever the message's own direction.
    m_text->setAlignment(startAlignOf(this));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

int SnackBar::heightForWidth(int width) const
{
    // Must leave the text the same width as resizeEvent does, or the lines would wrap differently
    // from the height computed here. Without an icon, a 48 px high text gives 48 + 28 = 76.
    int textWidth = width - 2 * kPadH;
    if (!m_icon.isNull())
        textWidth -= kIconSize + kIconGap;
    const int textHeight = m_text->heightForWidth(std::max(0, textWidth));
    return std::max(textHeight, m_icon.isNull() ? 0 : kIconSize) + 2 * kPadV;
}

QSize SnackBar::sizeHint() const
{
    return {int(kMaxWidth), heightForWidth(int(kMaxWidth))};
}

void SnackBar::setVisibility(qreal v)
{
    DecorationEffect* effect = decorationOf(this);
    effect->setShadows(QRectF(rect()), Radius::control, elevationShadows(kElevation));
    effect->setOpacity(v);
}

void SnackBar::resizeEvent(QResizeEvent*)
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int textLeft = kPadH;
    int textRight = width() - kPadH;
    if (!m_icon.isNull()) {
        if (rtl)
            textRight -= kIconSize + kIconGap;
        else
            textLeft += kIconSize + kIconGap;
    }
    const int textWidth = std::max(0, textRight - textLeft);
    const int h = m_text->heightForWidth(textWidth);
    m_text->setGeometry(textLeft, (height() - h) / 2, textWidth, h);
    // Refreshes the shadow only when the effect is already in place; setVisibility sets it
    // otherwise.
    if (auto* effect = qobject_cast<DecorationEffect*>(graphicsEffect()))
        effect->setShadows(QRectF(rect()), Radius::control, elevationShadows(kElevation));
}

void SnackBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps a one-pixel outline, which is drawn centred on its path, inside
    // the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, Radius::control, Radius::control);
    p.fillPath(shape, Palette::overlay);
    p.setPen(QPen(whiteAt(0.12), Stroke::hairline));
    p.drawPath(shape);
    if (!m_icon.isNull()) {
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const qreal x = rtl ? width() - kPadH - kIconSize : kPadH;
        const QRectF iconBox(x, (height() - kIconSize) / 2.0, kIconSize, kIconSize);
        p.setClipPath(shape);
        paintIcon(p, iconBox, m_icon, kIconSize, Palette::textPrimary, layoutDirection());
    }
}

// ---- SnackBarHost --------------------------------------------------------------

SnackBarHost::SnackBarHost(Navigator* navigator) : QObject(navigator), m_navigator(navigator)
{
    // The name by which of() finds this host again among the navigator's direct children, so later
    // messages join the same queue.
    setObjectName(QStringLiteral("snackBarHost"));
}

SnackBarHost* SnackBarHost::of(QWidget* context)
{
    if (!context)
        return nullptr;
    Navigator* nav = Navigator::rootOf(context);
    if (!nav)
        return nullptr;
    if (auto* host = nav->findChild<SnackBarHost*>(QStringLiteral("snackBarHost"), Qt::FindDirectChildrenOnly))
        return host;
    return new SnackBarHost(nav);
}

void SnackBarHost::show(const QString& message, const Icon& icon)
{
    // Queued before the current bar is sent away, so its finished handler finds the message. If B
    // and C arrive while A is up, B starts A's way out and C only joins the queue; B then stays
    // its full time before C.
    m_pending.push_back({message, icon});
    if (!m_current) {
        showNext();
        return;
    }
    dismissCurrent();
}

namespace {
// The lowest bottom edge a snack bar may take in the navigator: above the
// controls of the top page that ask to stay uncovered.
int bottomLimit(Navigator* navigator, const QRect& area)
{
    int bottom = area.bottom() + 1;
    Route* top = navigator ? navigator->topRoute() : nullptr;
    QWidget* page = top ? top->page() : nullptr;
    if (!page)
        return bottom;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        // Hidden controls do not count, and the highest marked one wins: with tops at 720 and 650
        // the limit is 650.
        if (w->property(kSnackBarsAboveProperty).toBool() && w->isVisible())
            bottom = std::min(bottom, w->mapTo(navigator, QPoint(0, 0)).y());
    }
    // The floor of one margin below the area's top keeps the bar's bottom edge, a margin above the
    // limit, from rising past that top.
    return std::max(area.top() + SnackBar::kBottomMargin, bottom);
}
} // namespace

QRect SnackBarHost::placeCurrent(const QRect& area) const
{
    if (!m_current)
        return {};
    const int w = int(snackBarWidth(area.width()));
    const int h = m_current->heightForWidth(w);
    return QRect(area.x() + (area.width() - w) / 2, bottomLimit(m_navigator, area) - SnackBar::kBottomMargin - h, w, h);
}

void SnackBarHost::showNext()
{
    if (!m_navigator || m_pending.empty())
        return;
    const Pending next = m_pending.front();
    m_pending.pop_front();
    m_leaving = false;

    auto* bar = new SnackBar(next.message, next.icon);
    // Set before addFloating, which asks placeCurrent for a position at once; without a current
    // bar that would be an empty rectangle.
    m_current = bar;
    // Fully transparent before it joins the navigator, so it does not flash before the fade.
    bar->setVisibility(0);
    m_navigator->addFloating(bar, [this](const QRect& area) { return placeCurrent(area); });

    // One clock brings the snack bar in and takes it out again.
    m_clock = new AnimationClock(bar, transitionMs);
    m_clock->setPauseWith(nullptr);
    m_clock->setCurve(Motion::easeOut());
    QPointer<SnackBar> guard(bar);
    connect(m_clock, &AnimationClock::valueChanged, bar, [guard, this] {
        if (guard)
            guard->setVisibility(m_clock->curvedValue());
    });
    connect(m_clock, &AnimationClock::finished, bar, [guard, this] {
        // A finish that comes from a bar no longer current must not touch the queue.
        if (!guard || guard != m_current)
            return;
        if (m_leaving) {
            // Out: the next one (if any) follows.
            m_current = nullptr;
            m_clock = nullptr;
            // Deleted later because this runs inside a signal of the bar's own clock.
            guard->deleteLater();
            Q_EMIT currentChanged(nullptr);
            showNext();
            return;
        }
        // In: stays its time, then leaves unless something sent it away first.
        QTimer::singleShot(0, guard, [guard, this] {
            // Checked again because show() may have sent the bar away before the event loop got
            // here.
            if (!guard || guard != m_current || m_leaving)
                return;
            auto* stay = new AnimationClock(guard, displayMs);
            stay->setPauseWith(nullptr);
            // A bar dismissed during its stay has m_leaving set or is no longer current, so this
            // late finish does nothing.
            connect(stay, &AnimationClock::finished, guard, [guard, this] {
                if (guard && guard == m_current && !m_leaving)
                    dismissCurrent();
            });
            stay->forward(0);
        });
    });
    m_clock->forward(0);
    Q_EMIT currentChanged(bar);
}

void SnackBarHost::dismissCurrent()
{
    // A bar already on its way out is left to finish; its end brings the next message.
    if (!m_current || m_leaving)
        return;
    // Set before the clock reverses, so the finished handler takes the end as the way out and not
    // as the start of a stay.
    m_leaving = true;
    m_clock->setReverseDuration(transitionMs);
    m_clock->setReverseCurve(Motion::easeOut());
    m_clock->reverse();
}
