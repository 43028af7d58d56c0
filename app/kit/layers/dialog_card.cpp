/*
 * Sizes and places a card's parts by hand, without a QLayout. measure() works out the part heights
 * for a width, and both heightForWidth() and relayout() build on it, so the height asked for and
 * the final placement agree. The header is placed from the top, the actions from the bottom, and
 * the body gets what remains. Resizing, a layout request and replacing the body or actions all
 * lead to relayout(), which also refreshes the shadow.
 */
#include "kit/layers/dialog_card.h"

#include "kit/paint/dialog_shadow.h"
#include "kit/paint/icon_badge.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/persian.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"
#include "kit/paint/shadow_underlay.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

namespace {
// A minimum size set on an action wins over a smaller size hint. Measuring and placing both use
// this, so they wrap alike.
QSize actionSize(const QWidget* a)
{
    return a->sizeHint().expandedTo(a->minimumSize());
}

// Asks the widget's own height-for-width first, then its layout's, and falls back to the size
// hint, which ignores the width. A null widget counts as 0.
int naturalHeight(const QWidget* w, int width)
{
    if (!w)
        return 0;
    if (w->hasHeightForWidth())
        return w->heightForWidth(width);
    if (w->layout() && w->layout()->hasHeightForWidth())
        return w->layout()->totalHeightForWidth(width);
    return w->sizeHint().height();
}
} // namespace

DialogCard::DialogCard(const QString& title, QWidget* body, std::vector<QWidget*> actions, const Icon& icon,
                       const QColor& accent, qreal maxWidth, QWidget* parent)
    : QWidget(parent), m_body(body), m_actions(std::move(actions)), m_accent(accent), m_maxWidth(maxWidth)
{
    setMaximumWidth(int(maxWidth));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_badge = new IconBadge(icon, accent, kBadgeSize, this);
    m_title = new TextView(title, textStyle(kTitleSize, 800), this);
    m_title->setDirection(textDirectionOf(title));
    if (m_body)
        m_body->setParent(this);
    for (QWidget* a : m_actions)
        a->setParent(this);
    updateShadow();
}

void DialogCard::setBody(QWidget* body)
{
    // The old body is deleted later, from the event loop; passing the current body again keeps it
    // alive.
    if (m_body && m_body != body)
        m_body->deleteLater();
    m_body = body;
    if (body) {
        body->setParent(this);
        // A child added to a card already on screen stays hidden until it is shown.
        body->show();
    }
    // updateGeometry() lets the surroundings resize the card, but an unchanged size brings no
    // resize event, so the parts are also placed directly.
    updateGeometry();
    relayout();
}

void DialogCard::setActions(std::vector<QWidget*> actions)
{
    for (QWidget* a : m_actions) {
        // Actions that appear in both the old and the new list are kept; the others are queued for
        // deletion before their pointers are dropped.
        if (std::find(actions.begin(), actions.end(), a) == actions.end())
            a->deleteLater();
    }
    m_actions = std::move(actions);
    for (QWidget* a : m_actions) {
        a->setParent(this);
        a->show();
    }
    updateGeometry();
    relayout();
}

QString DialogCard::title() const
{
    return m_title->text();
}

DialogCard::Parts DialogCard::measure(int width) const
{
    // At a width of 400 the inner width is 352, and the title gets 352 - 40 - 14 = 298 beside the
    // badge.
    const int inner = std::max(0, width - 2 * kPadSide);
    Parts parts;
    const int titleWidth = std::max(0, inner - kBadgeSize - kBadgeGap);
    parts.header = std::max(kBadgeSize, m_title->heightForWidth(titleWidth));
    parts.minimumBody = m_body ? m_body->minimumHeight() : 0;
    // Raising the natural height to the minimum keeps natural >= minimum, which the clamping in
    // relayout() relies on.
    parts.naturalBody = m_body ? std::max(naturalHeight(m_body, inner), parts.minimumBody) : 0;
    parts.actions = layoutActions(inner, false);
    return parts;
}

int DialogCard::fixedHeight(const Parts& parts) const
{
    // Everything except the body itself. With a 40 px header, a body and 36 px of actions: 24 + 40
    // + 18 + 20 + 36 + 18 = 156.
    return kPadTop + parts.header + (m_body ? kBodyGap : 0) + kActionsGap + parts.actions + kPadBottom;
}

int DialogCard::maxHeight() const
{
    const ScreenMetrics metrics = ScreenMetrics::of(this);
    // With no usable screen height the card is left unlimited rather than squeezed to nothing.
    if (metrics.height <= 0)
        return QWIDGETSIZE_MAX;
    return int(std::floor(metrics.height * kMaxHeightFactor));
}

int DialogCard::heightForWidth(int width) const
{
    const Parts parts = measure(width);
    // With a fixed part of 156, a natural body of 700 and a limit of 704, the card wants 856 but
    // gets 704, leaving the body 548.
    const int natural = fixedHeight(parts) + parts.naturalBody;
    // Only the body gives way to the height limit, down to its minimum height,
    // never the header or the actions (a body set below its minimum would
    // keep its minimum and run under the actions).
    return std::max(fixedHeight(parts) + parts.minimumBody, std::min(natural, maxHeight()));
}

QSize DialogCard::sizeHint() const
{
    const int w = int(m_maxWidth);
    return {w, heightForWidth(w)};
}

QSize DialogCard::minimumSizeHint() const
{
    return {0, 0};
}

// With apply false this only measures and moves nothing, so measure() can call it before the card
// has its final height.
int DialogCard::layoutActions(int width, bool apply) const
{
    if (m_actions.empty())
        return 0;
    // Rows filled from the end edge (the left under right-to-left); each row
    // keeps the actions' order from its start side and centres them vertically.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Starting with one empty row keeps rows.back() valid from the first action on.
    std::vector<std::vector<QWidget*>> rows(1);
    int used = 0;
    for (QWidget* a : m_actions) {
        const int w = std::min(width, actionSize(a).width());
        const int need = rows.back().empty() ? w : used + kActionSpacing + w;
        // In a width of 200, actions of 90, 90 and 60 fill 90, then 188; the third would need 256
        // and starts a new row. The check for an empty row lets an action as wide as the card
        // stand alone without leaving a blank row before it.
        if (!rows.back().empty() && need > width) {
            rows.emplace_back();
            used = w;
        } else {
            used = need;
        }
        rows.back().push_back(a);
    }
    const int left = kPadSide;
    int y = 0;
    int total = 0;
    // This is the bottom edge of the action area; the rows are stacked so that the last one ends
    // here.
    const int top = height() - kPadBottom;
    int rowsHeight = 0;
    std::vector<int> heights;
    for (const auto& row : rows) {
        int h = 0;
        for (QWidget* a : row)
            h = std::max(h, actionSize(a).height());
        heights.push_back(h);
        rowsHeight += h;
    }
    // Gaps lie only between rows, so there is one fewer than there are rows.
    rowsHeight += kActionSpacing * int(rows.size() - 1);
    total = rowsHeight;
    if (!apply)
        return total;
    y = top - rowsHeight;
    for (size_t r = 0; r < rows.size(); ++r) {
        int rowWidth = 0;
        for (QWidget* a : rows[r])
            rowWidth += std::min(width, actionSize(a).width());
        rowWidth += kActionSpacing * int(rows[r].size() - 1);
        // The row sits against the end edge.
        int x = rtl ? left : left + width - rowWidth;
        std::vector<QWidget*> ordered = rows[r];
        if (rtl)
            std::reverse(ordered.begin(), ordered.end());   // the first action sits nearest the start (right)
        for (QWidget* a : ordered) {
            const QSize hint = actionSize(a);
            const int w = std::min(width, hint.width());
            // Shorter actions are centred in their row: a 32 px button in a 40 px row sits 4 px
            // down.
            a->setGeometry(x, y + (heights[r] - hint.height()) / 2, w, hint.height());
            x += w + kActionSpacing;
        }
        y += heights[r] + kActionSpacing;
    }
    return total;
}

void DialogCard::resizeEvent(QResizeEvent*)
{
    relayout();
}

void DialogCard::relayout()
{
    const int inner = std::max(0, width() - 2 * kPadSide);
    // Measured at the card's actual width, which may be less than the maximum width used for the
    // size hint.
    const Parts parts = measure(width());
    const bool rtl = layoutDirection() == Qt::RightToLeft;

    const int titleWidth = std::max(0, inner - kBadgeSize - kBadgeGap);
    const int badgeX = rtl ? width() - kPadSide - kBadgeSize : kPadSide;
    const int titleX = rtl ? kPadSide : kPadSide + kBadgeSize + kBadgeGap;
    // Badge and title are each centred in the header, so a 60 px title puts the 40 px badge 10 px
    // lower.
    m_badge->setGeometry(badgeX, kPadTop + (parts.header - kBadgeSize) / 2, kBadgeSize, kBadgeSize);
    const int titleHeight = m_title->heightForWidth(titleWidth);
    m_title->setGeometry(titleX, kPadTop + (parts.header - titleHeight) / 2, titleWidth, titleHeight);

    if (m_body) {
        const int bodyTop = kPadTop + parts.header + kBodyGap;
        // What the fixed parts leave over. The body takes no more than its natural height, so any
        // surplus stays empty between it and the actions.
        const int room = std::max(0, height() - fixedHeight(parts));
        m_body->setGeometry(kPadSide, bodyTop, inner, std::max(parts.minimumBody, std::min(parts.naturalBody, room)));
    }
    layoutActions(inner, true);
    updateShadow();
}

bool DialogCard::event(QEvent* event)
{
    // With no QLayout to handle it, the card has to act on this event itself when a child's size
    // hint changes.
    if (event->type() == QEvent::LayoutRequest) {
        // A body or an action changed its size: the card asks to be placed
        // again and lays its parts out anew.
        updateGeometry();
        relayout();
    }
    return QWidget::event(event);
}

void DialogCard::updateShadow()
{
    // The shadow is given the card's rectangle explicitly, so it has to be set again after each
    // change of size.
    shadowOf(this)->setShadows(QRectF(rect()), Radius::sheet, elevationShadows(kElevation));
}

void DialogCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const QPainterPath shape = roundedPath(box, Radius::sheet);
    p.fillPath(shape, Palette::surface);
    // The accent's glow, from the top edge to the middle.
    QLinearGradient glow(box.topLeft(), QPointF(box.left(), box.center().y()));
    // Both stops use the accent colour and only the alpha falls, from 0.12 to 0, so the glow fades
    // without shifting in hue.
    glow.setColorAt(0, withAlpha(m_accent, 0.12));
    glow.setColorAt(1, withAlpha(m_accent, 0));
    p.fillPath(shape, glow);
    strokeRounded(p, box, Radius::sheet, whiteAt(0.12), Stroke::hairline);
}
