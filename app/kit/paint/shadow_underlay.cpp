#include "kit/paint/shadow_underlay.h"
#include "kit/paint/blur.h"
#include "kit/paint/decoration_effect.h"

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
    connect(owner, &QObject::destroyed, this, [this] {
        hide();
        deleteLater();
    });
}

ShadowUnderlay::~ShadowUnderlay()
{
    if (m_owner) {
        m_owner->removeEventFilter(this);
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
    t.translate(c.x() + e->shift().x(), c.y() + e->shift().y());
    t.scale(e->scale(), e->scale());
    t.translate(-c.x(), -c.y());
    return t;
}

QRectF ShadowUnderlay::reachInOwner() const
{
    QRectF reach;
    for (const BoxShadow& s : m_shadows) {
        const qreal e = shadowExtent(s.blurRadius) + 1;
        reach |= m_shape.translated(s.offset).adjusted(-e, -e, e, e);
    }
    return reach;
}

void ShadowUnderlay::follow()
{
    QWidget* parent = m_owner ? m_owner->parentWidget() : nullptr;
    if (parentWidget() != parent) {
        setParent(parent); // hides it
        if (parent)
            stackUnder(m_owner);
    }
    qreal opacity = 1;
    const QTransform t = ownerTransform(&opacity);
    const bool shown = parent && !m_shadows.empty() && opacity > 0 && m_owner->isVisibleTo(parent);
    if (!shown) {
        if (!isHidden())
            hide();
        return;
    }
    const QRect place = t.mapRect(reachInOwner()).translated(m_owner->pos()).toAlignedRect();
    if (place != geometry())
        setGeometry(place);
    else
        update();
    if (isHidden()) {
        stackUnder(m_owner);
        show();
    }
}

bool ShadowUnderlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_owner) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
            follow();
            break;
        case QEvent::ZOrderChange:
            if (parentWidget() && parentWidget() == m_owner->parentWidget())
                stackUnder(m_owner);
            break;
        default:
            break;
        }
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
    p.translate(QPointF(m_owner->pos() - pos()));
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
