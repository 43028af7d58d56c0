/*
 * Both containers here keep one widget at a time and report a height that follows it. A new widget
 * or a LayoutRequest leads to retarget(), which measures the widget and moves m_height to the
 * result; each change calls updateGeometry(), so that the parent layout asks for the height again.
 * The switcher runs a second clock, from which apply() moves the new content while paintEvent()
 * draws a picture of the old one. The size box keeps no such picture and only recentres its child.
 */
#include "core/signin/sign_in_switcher.h"
#include "kit/paint/decoration_effect.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

namespace {
constexpr qreal kSlide = 0.06; // of the content's height

int heightOf(const QWidget* w, int width)
{
    // No widget measures 0, so an emptied container closes up.
    if (!w)
        return 0;
    // Wrapped text grows taller as it gets narrower, so the height for this width takes precedence
    // over the general hint.
    if (w->hasHeightForWidth())
        return w->heightForWidth(width);
    return w->sizeHint().height();
}
} // namespace

// ---- SignInSwitcher -----------------------------------------------------------

SignInSwitcher::SignInSwitcher(QWidget* parent)
    : QWidget(parent), m_switch(new AnimationClock(this, Motion::hoverMs)),
      m_height(this, 0, [this] { updateGeometry(); })
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_switch->setValue(1);
    connect(m_switch, &AnimationClock::valueChanged, this, [this] { apply(); });
}

void SignInSwitcher::setDurationMs(int ms)
{
    m_durationMs = ms;
    m_switch->setDuration(ms);
}

void SignInSwitcher::setContent(QWidget* content, const QString& key)
{
    if (m_content && key == m_key) {
        // The caller may pass the very widget on show; deleting that one would empty the switcher.
        if (content != m_content)
            delete content;
        return;
    }
    // With no previous content, while hidden or with a duration of 0, the change is immediate.
    const bool animate = m_content && isVisible() && m_durationMs > 0;
    if (m_content) {
        // The picture has to be taken before the delete below, since paintEvent() has nothing else
        // left of the old content.
        if (animate)
            m_old = m_content->grab();
        else
            m_old = QPixmap();
        m_content->removeEventFilter(this);
        delete m_content;
    }
    m_content = content;
    m_key = key;
    if (content) {
        // setParent() hides the widget, hence the show() that ends this block.
        content->setParent(this);
        content->installEventFilter(this);
        content->setGeometry(0, 0, width(), contentHeight(width()));
        content->show();
    }
    if (animate) {
        m_switch->setDuration(m_durationMs);
        m_switch->forward(0);
    } else {
        m_switch->setValue(1);
    }
    // Measures m_content, so it must follow the assignment and reparenting above.
    retarget(animate);
    apply();
}

int SignInSwitcher::contentHeight(int width) const
{
    return heightOf(m_content, width);
}

int SignInSwitcher::heightForWidth(int width) const
{
    // While the height moves, its current value counts whatever width is asked for. It is rounded
    // up, so 120.2 gives 121 and no fraction is cut off.
    if (m_height.isAnimating())
        return int(std::ceil(m_height.value()));
    return contentHeight(width);
}

QSize SignInSwitcher::sizeHint() const
{
    const int w = m_content ? m_content->sizeHint().width() : 0;
    // At width 0 wrapped text would measure far too tall, so the content's preferred width stands
    // in.
    return QSize(w, heightForWidth(width() > 0 ? width() : w));
}

QSize SignInSwitcher::minimumSizeHint() const
{
    return QSize(0, 0);
}

void SignInSwitcher::retarget(bool animate)
{
    const int target = contentHeight(width());
    if (animate)
        m_height.animateTo(target, m_durationMs, Motion::standardCurve());
    else
        m_height.jumpTo(target);
    updateGeometry();
}

void SignInSwitcher::apply()
{
    if (!m_content)
        return;
    const qreal u = m_switch->value();
    if (u >= 1) {
        m_old = QPixmap();
        // The effect is only looked up here, so content that never had one does not gain one by
        // finishing.
        if (auto* e = qobject_cast<DecorationEffect*>(m_content->graphicsEffect())) {
            e->setOpacity(1);
            e->setShift({});
            dropDecorationIfIdle(m_content);
        }
    } else {
        const qreal in = Motion::emphasizedDecelerate().valueForProgress(u);
        DecorationEffect* e = decorationOf(m_content);
        e->setOpacity(in);
        // For content 400 px high the shift starts at 0.06 * 400 = 24 px and is down to 12 px when
        // `in` is 0.5.
        e->setShift(QPointF(0, kSlide * m_content->height() * (1 - in)));
    }
    update();
}

void SignInSwitcher::resizeEvent(QResizeEvent*)
{
    if (m_content)
        m_content->setGeometry(0, 0, width(), contentHeight(width()));
}

void SignInSwitcher::contentChanged()
{
    if (!m_content)
        return;
    // The content takes its full height at once; when animated, only the switcher's own height
    // gets there gradually.
    m_content->setGeometry(0, 0, width(), contentHeight(width()));
    retarget(isVisible() && m_durationMs > 0);
}

bool SignInSwitcher::event(QEvent* event)
{
    // A content without a layout of its own asks its parent (this) to lay out again.
    if (event->type() == QEvent::LayoutRequest)
        contentChanged();
    return QWidget::event(event);
}

bool SignInSwitcher::eventFilter(QObject* watched, QEvent* event)
{
    // Content with a layout of its own receives the request itself, so it is caught here. The
    // event is passed on, as that layout still needs it.
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        contentChanged();
    return QWidget::eventFilter(watched, event);
}

void SignInSwitcher::paintEvent(QPaintEvent*)
{
    if (m_old.isNull())
        return;
    // The old content leaves the way the new one came: fading while it sinks.
    const qreal u = m_switch->value();
    // The clock runs from 0 to 1, so 1 - u takes the curve from 1 back to 0. At an `out` of 0.25,
    // a picture 400 px high has sunk 0.06 * 400 * 0.75 = 18 px.
    const qreal out = Motion::emphasizedAccelerate().valueForProgress(1 - u);
    if (out <= 0)
        return;
    QPainter p(this);
    p.setOpacity(out);
    // The pixmap counts device pixels: 800 of them at a ratio of 2 are 400 in widget units.
    const QSizeF size = QSizeF(m_old.size()) / m_old.devicePixelRatio();
    const qreal x = (width() - size.width()) / 2;
    p.drawPixmap(QPointF(x, kSlide * size.height() * (1 - out)), m_old);
}

// ---- SignInSizeBox --------------------------------------------------------------

SignInSizeBox::SignInSizeBox(QWidget* parent) : QWidget(parent), m_height(this, 0, [this] {
    updateGeometry();
    place();
})
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SignInSizeBox::setChild(QWidget* child)
{
    if (child == m_child)
        return;
    if (m_child) {
        m_child->removeEventFilter(this);
        delete m_child;
    }
    m_child = child;
    if (child) {
        child->setParent(this);
        child->installEventFilter(this);
        child->show();
    }
    // Without a child the target is 0, so the box shrinks away although the old child is already
    // gone.
    retarget(isVisible() && m_durationMs > 0);
    place();
}

int SignInSizeBox::childHeight(int width) const
{
    return heightOf(m_child, width);
}

int SignInSizeBox::heightForWidth(int width) const
{
    if (m_height.isAnimating())
        return int(std::ceil(m_height.value()));
    return childHeight(width);
}

QSize SignInSizeBox::sizeHint() const
{
    return QSize(m_child ? m_child->sizeHint().width() : 0, heightForWidth(width()));
}

QSize SignInSizeBox::minimumSizeHint() const
{
    return QSize(0, 0);
}

void SignInSizeBox::retarget(bool animate)
{
    const int target = childHeight(width());
    if (animate)
        m_height.animateTo(target, m_durationMs, Motion::standardCurve());
    else
        m_height.jumpTo(target);
    updateGeometry();
}

void SignInSizeBox::place()
{
    if (!m_child)
        return;
    // Centred while the box grows or shrinks around it; the box clips it.
    const int h = childHeight(width());
    // With the box at 20 px and the child at 48, y is (20 - 48) / 2 = -14, which cuts 14 px off
    // top and bottom alike.
    m_child->setGeometry(0, (height() - h) / 2, width(), h);
}

void SignInSizeBox::resizeEvent(QResizeEvent*)
{
    place();
}

bool SignInSizeBox::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest) {
        retarget(isVisible() && m_durationMs > 0);
        place();
    }
    return QWidget::event(event);
}

bool SignInSizeBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_child && event->type() == QEvent::LayoutRequest) {
        retarget(isVisible() && m_durationMs > 0);
        place();
    }
    return QWidget::eventFilter(watched, event);
}
