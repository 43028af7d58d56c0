/*
 * Keeps a separate widget placed under another one and paints that one's shadows there. follow()
 * is the centre: it computes how far the shadows reach, picks a host with room for them, reparents
 * and restacks if the host or branch changed, then places, shows or hides the underlay. The
 * setters call it, and so does the event filter when the owner or a widget between owner and host
 * moves, resizes, shows, hides or changes parent. The owner holds a pointer back in a dynamic
 * property, through which the free functions find the underlay.
 */
#include "kit/paint/shadow_underlay.h"
#include "kit/paint/blur.h"
#include "kit/paint/decoration_effect.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>

namespace {
constexpr const char* kUnderlayProperty = "kitShadowUnderlay";
}

ShadowUnderlay::ShadowUnderlay(QWidget* owner) : QWidget(owner->parentWidget()), m_owner(owner)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("shadowUnderlay"));
    hide();
    owner->setProperty(kUnderlayProperty, QVariant::fromValue<QObject*>(this));
    owner->installEventFilter(this);
    // The underlay is a child of another widget, so it does not die with its owner and must remove
    // itself.
    connect(owner, &QObject::destroyed, this, [this] {
        hide();
        deleteLater();
    });
}

ShadowUnderlay::~ShadowUnderlay()
{
    for (const QPointer<QWidget>& w : m_path)
        if (w)
            w->removeEventFilter(this);
    if (m_owner) {
        m_owner->removeEventFilter(this);
        // The property holds a plain pointer, which would dangle for existingShadowOf if it were
        // left set.
        m_owner->setProperty(kUnderlayProperty, QVariant());
    }
}

void ShadowUnderlay::setShadows(const QRectF& shape, qreal radius, std::vector<BoxShadow> shadows)
{
    if (shape == m_shape && radius == m_radius && shadows == m_shadows)
        return;
    m_shape = shape;
    m_radius = radius;
    m_shadows = std::move(shadows);
    follow();
    update();
}

void ShadowUnderlay::clearShadows()
{
    if (m_shadows.empty())
        return;
    m_shadows.clear();
    follow();
}

QTransform ShadowUnderlay::ownerTransform(qreal* opacity) const
{
    *opacity = 1;
    QTransform t;
    const auto* e = m_owner ? qobject_cast<DecorationEffect*>(m_owner->graphicsEffect()) : nullptr;
    if (!e || e->isIdentity())
        return t;
    *opacity = e->opacity();
    const QPointF c = QRectF(m_owner->rect()).center();
    // Calls apply to points in reverse: centre to origin, scale, then back with the shift. At
    // scale 1.1 the left edge of an owner 100 wide lands at -5.
    t.translate(c.x() + e->shift().x(), c.y() + e->shift().y());
    t.scale(e->scale(), e->scale());
    t.translate(-c.x(), -c.y());
    return t;
}

QRectF ShadowUnderlay::reachInOwner() const
{
    QRectF reach;
    for (const BoxShadow& s : m_shadows) {
        // The reach is the union of all shadows, each moved by its offset and grown by its blur
        // extent plus one pixel.
        const qreal e = shadowExtent(s.blurRadius) + 1;
        reach |= m_shape.translated(s.offset).adjusted(-e, -e, e, e);
    }
    return reach;
}

QWidget* ShadowUnderlay::hostFor(const QRectF& reach, QWidget** branch) const
{
    *branch = m_owner;
    QWidget* host = m_owner ? m_owner->parentWidget() : nullptr;
    if (!host || reach.isEmpty())
        return host;
    // Climbs until the reach fits. branch trails one step behind host, so it stays the host's
    // direct child, as stackUnder needs siblings.
    while (!QRectF(host->rect()).contains(reach.translated(m_owner->mapTo(host, QPoint(0, 0))))) {
        QWidget* up = host->parentWidget();
        const auto* area = qobject_cast<QAbstractScrollArea*>(up);
        const bool viewport = area && area->viewport() == host;
        if (!up || host->isWindow() || host->graphicsEffect() || viewport)
            break;
        *branch = host;
        host = up;
    }
    return host;
}

void ShadowUnderlay::watchPath(QWidget* host)
{
    for (const QPointer<QWidget>& w : m_path)
        if (w)
            w->removeEventFilter(this);
    m_path.clear();
    if (!m_owner)
        return;
    // The owner is left out because its filter is set once in the constructor. With the direct
    // parent as host the path is empty.
    for (QWidget* w = m_owner->parentWidget(); w && w != host; w = w->parentWidget()) {
        w->installEventFilter(this);
        m_path.emplace_back(w);
    }
}

void ShadowUnderlay::follow()
{
    qreal opacity = 1;
    const QTransform t = ownerTransform(&opacity);
    const QRectF reach = t.mapRect(reachInOwner());
    QWidget* branch = nullptr;
    QWidget* host = m_shadows.empty() ? (m_owner ? m_owner->parentWidget() : nullptr) : hostFor(reach, &branch);
    // hostFor was not asked when there are no shadows, so branch is still null here.
    if (!branch)
        branch = m_owner;
    if (parentWidget() != host || m_branch != branch) {
        if (parentWidget() != host)
            setParent(host); // hides it
        m_branch = branch;
        watchPath(host);
        if (host)
            stackUnder(branch);
    }
    // host is null without an owner, so m_owner is valid after this test. isVisibleTo also holds
    // before the window itself is shown.
    const bool shown = host && !m_shadows.empty() && opacity > 0 && m_owner->isVisibleTo(host);
    if (!shown) {
        if (!isHidden())
            hide();
        return;
    }
    const QRect place = reach.translated(m_owner->mapTo(host, QPoint(0, 0))).toAlignedRect();
    // Rounding to whole pixels can give the same place for a new scale or opacity, so that case
    // still needs a repaint.
    if (place != geometry())
        setGeometry(place);
    else
        update();
    if (isHidden()) {
        stackUnder(branch);
        show();
    }
}

bool ShadowUnderlay::eventFilter(QObject* watched, QEvent* event)
{
    // The owner, or an ancestor between it and the host: a change of either moves the shadows.
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
        follow();
        break;
    case QEvent::ZOrderChange:
        if (parentWidget() && watched == m_branch.data())
            stackUnder(m_branch);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void ShadowUnderlay::paintEvent(QPaintEvent*)
{
    if (!m_owner)
        return;
    qreal opacity = 1;
    const QTransform t = ownerTransform(&opacity);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform, !t.isIdentity());
    p.setOpacity(opacity);
    // Moves the origin from the underlay's corner to the owner's: an owner at (40, 20) over an
    // underlay at (20, 0) gives (20, 20).
    p.translate(QPointF(m_owner->mapTo(parentWidget(), QPoint(0, 0)) - pos()));
    p.setTransform(t, true);
    for (const BoxShadow& s : m_shadows)
        paintBoxShadow(p, m_shape, m_radius, s.color, s.offset, s.blurRadius);
}

ShadowUnderlay* existingShadowOf(QWidget* widget)
{
    if (!widget)
        return nullptr;
    return qobject_cast<ShadowUnderlay*>(widget->property(kUnderlayProperty).value<QObject*>());
}

ShadowUnderlay* shadowOf(QWidget* widget)
{
    if (ShadowUnderlay* u = existingShadowOf(widget))
        return u;
    return new ShadowUnderlay(widget);
}

void clearShadowsOf(QWidget* widget)
{
    if (ShadowUnderlay* u = existingShadowOf(widget))
        u->clearShadows();
}
