#include "kit/controls/surface_panel.h"
#include "kit/paint/backdrop.h"
#include "kit/paint/paint_helpers.h"

#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

SurfacePanel::SurfacePanel(QWidget* child, const QMargins& padding, qreal radius, bool blurred, QWidget* parent)
    : QWidget(parent), m_radius(radius), m_blurred(blurred)
{
    auto* box = new QVBoxLayout(this);
    box->setSpacing(0);
    box->setContentsMargins(padding);
    setContent(child, padding);
}

void SurfacePanel::setContent(QWidget* child, const QMargins& padding)
{
    if (m_child && m_child != child)
        delete m_child;
    m_child = child;
    layout()->setContentsMargins(padding);
    if (child)
        layout()->addWidget(child);
}

void SurfacePanel::setRadius(qreal radius)
{
    m_radius = radius;
    m_face = QPixmap();
    update();
}

void SurfacePanel::setBlurred(bool blurred)
{
    m_blurred = blurred;
    update();
}

void SurfacePanel::setBorderColor(std::optional<QColor> color)
{
    m_border = color;
    m_face = QPixmap();
    update();
}

void SurfacePanel::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    if (m_blurred) {
        p.save();
        p.setClipPath(roundedPath(box, m_radius));
        Backdrop::paintBlurred(p, this, rect(), blurSigma, event->rect());
        p.restore();
        fillRounded(p, box, m_radius, blackAt(0.25));
    }
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (m_face.size() != pixels || m_face.devicePixelRatio() != ratio) {
        m_face = QPixmap(pixels);
        m_face.setDevicePixelRatio(ratio);
        m_face.fill(Qt::transparent);
        QPainter face(&m_face);
        face.setRenderHint(QPainter::Antialiasing);
        fillRounded(face, box, m_radius, sheenGradient(1));
        strokeRounded(face, box, m_radius, m_border.value_or(withAlpha(Palette::white, 31.0 / 255)), 1);
    }
    // Rectangle by rectangle: under a clip of several (children that cover
    // parts of the panel) Qt would blend the picture span by span.
    for (const QRect& part : event->region()) {
        p.setClipRect(part);
        p.drawPixmap(0, 0, m_face);
    }
}
