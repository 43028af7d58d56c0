/*
 * Paints a rounded panel around one child and keeps the costly parts as pictures. The face is
 * drawn again when the size or pixel ratio changes or a setter clears it. A blurred panel either
 * frosts its backdrop on every repaint and lays the face on top, or, with a maximum age set, keeps
 * frost and face together in one picture. Because that picture contains the face, a new face must
 * also discard the frost.
 */
#include "kit/controls/surface_panel.h"
#include "kit/motion/animation.h"
#include "kit/paint/backdrop.h"
#include "kit/paint/paint_helpers.h"

#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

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
    // Passing the current child again keeps it, which allows a change of padding alone; passing
    // null leaves the panel empty.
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
    // An empty picture fails the size check in paintEvent(), which then draws the face again and
    // drops the frost with it.
    m_face = QPixmap();
    update();
}

void SurfacePanel::setBlurred(bool blurred)
{
    m_blurred = blurred;
    // The veil is part of the face and is drawn only for a blurred panel, so the face is stale
    // too.
    m_face = QPixmap();
    m_frost = QPixmap();
    update();
}

void SurfacePanel::setFrostMaxAgeMs(int ms)
{
    // A negative age counts as 0, which turns the kept frost off.
    m_frostMaxAgeMs = std::max(0, ms);
    m_frost = QPixmap();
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
    const qreal ratio = devicePixelRatioF();
    // The pictures are held in device pixels: a panel of 200 by 100 at ratio 1.5 needs 300 by 150.
    // Setting the ratio on them lets the drawing code keep using the panel's own coordinates.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    // Rectangle by rectangle: under a clip of several (children that cover
    // parts of the panel) Qt would blend a picture span by span.
    const auto lay = [&](const QPixmap& picture) {
        for (const QRect& part : event->region()) {
            p.setClipRect(part);
            p.drawPixmap(0, 0, picture);
        }
        p.setClipping(false);
    };
    if (m_face.size() != pixels || m_face.devicePixelRatio() != ratio) {
        m_face = QPixmap(pixels);
        m_face.setDevicePixelRatio(ratio);
        m_face.fill(Qt::transparent);
        QPainter face(&m_face);
        face.setRenderHint(QPainter::Antialiasing);
        if (m_blurred)
            fillRounded(face, box, m_radius, blackAt(0.25));
        fillRounded(face, box, m_radius, sheenGradient(1));
        strokeRounded(face, box, m_radius, m_border.value_or(withAlpha(Palette::white, 31.0 / 255)), 1);
        m_frost = QPixmap();
    }
    if (m_blurred && m_frostMaxAgeMs > 0) {
        const qint64 now = AnimationDriver::instance().nowMs();
        // Made again when old, and at once when the panel moved over what lies behind (a scroll).
        const QPoint inWindow = mapTo(window(), QPoint());
        // With a maximum age of 100, frost made at 1000 is kept at 1099 and made again at 1100. A
        // time before m_frostAtMs also counts as stale, as the age would be negative and pass for
        // young.
        if (m_frost.size() != pixels || m_frost.devicePixelRatio() != ratio || now - m_frostAtMs >= m_frostMaxAgeMs
            || now < m_frostAtMs || inWindow != m_frostPosition) {
            m_frost = QPixmap(pixels);
            m_frost.setDevicePixelRatio(ratio);
            m_frost.fill(Qt::transparent);
            QPainter frost(&m_frost);
            frost.setClipPath(roundedPath(box, m_radius));
            // The whole panel is frosted even if only a part needs painting, because later
            // repaints may take other parts from this picture.
            Backdrop::paintBlurred(frost, this, rect(), blurSigma, rect());
            frost.setClipping(false);
            // The face goes onto the frost once: a frame then lays one picture, not two.
            frost.drawPixmap(0, 0, m_face);
            m_frostAtMs = now;
            m_frostPosition = inWindow;
        }
        lay(m_frost);
        // The face is already in the frost; laying it again would double the veil, the sheen and
        // the border.
        return;
    }
    if (m_blurred) {
        p.save();
        p.setClipPath(roundedPath(box, m_radius));
        // Nothing is kept on this path, so the bounds of the area being repainted are passed
        // along.
        Backdrop::paintBlurred(p, this, rect(), blurSigma, event->rect());
        p.restore();
    }
    lay(m_face);
}
