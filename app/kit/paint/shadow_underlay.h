#pragma once
// The shadows and glows of a widget, painted by a sibling that sits just
// under it in the same parent and reaches past its box by the shadows'
// extent. The widget itself paints directly, with no graphics effect, so it
// is drawn whole inside any effect of an ancestor (a layer picture, a
// dialog's entrance); the shadows come from kept pictures (see paintBoxShadow).
//
// The underlay follows the widget: its place, size, visibility, parent and
// stacking, and the opacity, scale and shift of the widget's DecorationEffect.
// It takes no input and no focus.
#include "kit/paint/box_shadow.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <vector>

class ShadowUnderlay : public QWidget
{
    Q_OBJECT
public:
    ~ShadowUnderlay() override;

    // Shadows of the rounded rectangle `shape` (in the widget's coordinates).
    void setShadows(const QRectF& shape, qreal radius, std::vector<BoxShadow> shadows);
    void clearShadows();
    bool hasShadows() const { return !m_shadows.empty(); }
    const std::vector<BoxShadow>& shadows() const { return m_shadows; }
    QWidget* owner() const { return m_owner; }

    // Places the underlay again after the owner's transform changed.
    void follow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend ShadowUnderlay* shadowOf(QWidget* widget);
    explicit ShadowUnderlay(QWidget* owner);
    // The owner's transform (from its DecorationEffect) about its centre, in its own coordinates.
    QTransform ownerTransform(qreal* opacity) const;
    QRectF reachInOwner() const;

    QPointer<QWidget> m_owner;
    QRectF m_shape;
    qreal m_radius = 0;
    std::vector<BoxShadow> m_shadows;
};

// The widget's underlay, created on first use (nothing is drawn while the
// widget has no parent).
ShadowUnderlay* shadowOf(QWidget* widget);
// The widget's underlay if it has one.
ShadowUnderlay* existingShadowOf(QWidget* widget);
// Removes the widget's shadows, if any.
void clearShadowsOf(QWidget* widget);
