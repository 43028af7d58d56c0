/*
 * Builds, places and drags a panel that slides up from the bottom edge. showBottomSheet() pushes a
 * route whose page is a BottomSheet wrapped around the caller's panel; the route sizes that page
 * from the panel's height for the width and shifts it during the transition. Drags move the panel
 * inside the page, not the page itself, and a long enough one closes the route. BottomSheetPanel
 * supplies the frosted look and scrolls its content when the route's height cap leaves too little
 * room.
 */
#include "kit/layers/bottom_sheet.h"
#include "kit/paint/backdrop.h"

#include "kit/paint/paint_helpers.h"
#include "kit/tokens/tokens.h"
#include "kit/paint/shadow_underlay.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

// ---- BottomSheet -------------------------------------------------------------------

BottomSheet::BottomSheet(QWidget* panel, QWidget* parent)
    : QWidget(parent)
    , m_panel(panel)
{
    panel->setParent(this);
    panel->installEventFilter(this);
}

int BottomSheet::heightForWidth(int width) const
{
    // A panel without height-for-width gets its hint's height, whatever the width.
    return m_panel->hasHeightForWidth() ? m_panel->heightForWidth(width) : m_panel->sizeHint().height();
}

QSize BottomSheet::sizeHint() const
{
    return m_panel->sizeHint();
}

bool BottomSheet::eventFilter(QObject* watched, QEvent* event)
{
    // The panel's content settled on a new height: the route places the sheet again.
    if (watched == m_panel && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::eventFilter(watched, event);
}

void BottomSheet::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Keeps the current drag offset, so a resize in the middle of a drag does not make the panel
    // jump.
    m_panel->setGeometry(0, int(std::lround(m_drag)), width(), height());
}

void BottomSheet::mousePressEvent(QMouseEvent* event)
{
    m_dragStart = event->position();
    m_drag = 0;
}

void BottomSheet::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragStart)
        return;
    // Measured from the press point and held at 0, so dragging upwards never lifts the panel above
    // its place.
    m_drag = std::max<qreal>(0, event->position().y() - m_dragStart->y());
    m_panel->move(0, int(std::lround(m_drag)));
}

void BottomSheet::mouseReleaseEvent(QMouseEvent*)
{
    if (!m_dragStart)
        return;
    m_dragStart.reset();
    // A sheet 400 px high closes once dragged beyond 120 px. When it closes, the panel stays where
    // it was dropped instead of snapping back first.
    const bool close = m_drag > height() * kCloseDragShare;
    m_drag = 0;
    if (close)
        closeRouteOf(this);
    else
        m_panel->move(0, 0);
}

// ---- BottomSheetRoute --------------------------------------------------------------

BottomSheetRoute::BottomSheetRoute(PageBuilder sheet, qreal maxHeightFactor, const QString& barrierLabel)
    : OverlayRoute(std::move(sheet))
    , m_maxHeightFactor(maxHeightFactor)
{
    fade = false;
    this->barrierLabel = barrierLabel;
    barrierColor = [](qreal t) { return blackAt(kBarrierAlpha * t); };
    // In a 1000 x 800 area at the origin, a page 500 px high becomes 640 wide at x 180 and y 292,
    // under the default cap of 680. QRect::bottom() is the last row inside the area, hence the +
    // 1.
    placement = [this](const QRect& area, QWidget* page) {
        const int w = std::min(kMaxWidth, std::max(0, area.width() - 2 * kEdge));
        const int h = std::min(page->heightForWidth(w), int(area.height() * m_maxHeightFactor));
        return QRect(area.left() + (area.width() - w) / 2, area.bottom() + 1 - kEdge - h, w, h);
    };
}

QPointF BottomSheetRoute::shiftAt(qreal t) const
{
    QWidget* p = page();
    // At t = 0 the page is moved down by its height plus the edge gap, which puts it just below
    // the area; at t = 1 it is in place. A 500 px page at t = 0.25 is 381 px down. Without a page
    // only the gap counts.
    return QPointF(0, (1 - t) * ((p ? p->height() : 0) + kEdge));
}

// ---- BottomSheetPanel --------------------------------------------------------------

SheetDragHandle::SheetDragHandle(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(40, 4);
}

void SheetDragHandle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Radius 2 is half the height, which rounds the ends fully.
    fillRounded(p, QRectF(rect()), 2, whiteAt(0.25));
}

BottomSheetPanel::BottomSheetPanel(QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_content(content)
{
    setObjectName(QStringLiteral("BottomSheetPanel"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area, its viewport and the column must all stay unfilled, or they would cover the
    // frosted background painted by the panel.
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(m_scroll);

    m_column = new QWidget;
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(Spacing::l, Spacing::l, Spacing::l, Spacing::l);
    column->setSpacing(0);
    column->addSpacing(Spacing::xxs);
    // The handle is part of the scrolled column, so it counts towards the measured height and
    // scrolls away with the content.
    column->addWidget(new SheetDragHandle, 0, Qt::AlignHCenter);
    column->addSpacing(Spacing::xl);
    column->addWidget(content);
    m_scroll->setWidget(m_column);
    m_column->setAutoFillBackground(false); // setWidget turned it on
}

int BottomSheetPanel::heightForWidth(int width) const
{
    return m_column->layout()->totalHeightForWidth(width);
}

QSize BottomSheetPanel::sizeHint() const
{
    const int w = 360;
    return QSize(w, heightForWidth(w));
}

void BottomSheetPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The shadow is given a fixed rectangle, so it has to be set again for each new size.
    shadowOf(this)->setShadows(QRectF(rect()), Radius::sheet, {BoxShadow{blackAt(0.55), QPointF(0, 18), 40}});
}

void BottomSheetPanel::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    const QPainterPath shape = roundedPath(box, Radius::sheet);
    // The clip applies to the blurred backdrop alone. The translucent fill goes over it and the
    // hairline comes last, so neither covers the border.
    p.save();
    p.setClipPath(shape);
    Backdrop::paintBlurred(p, this, rect(), kBlurSigma, event->rect());
    p.restore();
    p.fillPath(shape, withAlpha(Palette::surfaceRaised, 0.86));
    strokeRounded(p, box, Radius::sheet, whiteAt(0.12), Stroke::hairline);
}

// ---- opening ---------------------------------------------------------------------------

std::unique_ptr<BottomSheetRoute> bottomSheetRoute(std::function<QWidget*()> panel, BottomSheetOptions options)
{
    // The panel is built only when the route calls this builder, not when the route is created.
    return std::make_unique<BottomSheetRoute>(
        [panel = std::move(panel)]() -> QWidget* { return new BottomSheet(panel()); }, options.maxHeightFactor,
        options.barrierLabel);
}

QCoro::Task<RouteResult> showBottomSheet(QWidget* context, std::function<QWidget*()> panel, BottomSheetOptions options)
{
    Navigator* nav = context ? Navigator::of(context) : nullptr;
    // Completes with no value and without building the panel.
    if (!nav)
        co_return std::nullopt;
    Route* route = nav->pushRoute(bottomSheetRoute(std::move(panel), std::move(options)));
    // Taken before waiting, so the route pointer is not used after the sheet has closed.
    const SharedResult<RouteResult> done = route->completion();
    co_return co_await done.wait();
}
