#pragma once
// The shadows and glows of a widget, painted by a view that sits just under
// it and reaches past its box by the shadows' extent. The view lives in the
// widget's parent, or, where the parent is too tight for the whole glow (a
// button in a row of actions with no margin), in the nearest ancestor that
// has the room, stacked under the branch that holds the widget; it never
// leaves a scroll view's viewport nor passes an ancestor with an effect of
// its own (a dialog's entrance), whose picture it must be part of. The widget itself paints directly, with no graphics effect, so it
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
    // Where the underlay lives for a reach of `reach` (in the owner's
    // coordinates), and the child of that host that holds the owner.
    QWidget* hostFor(const QRectF& reach, QWidget** branch) const;
    // Watches the owner's ancestors below the host: their moves move the owner in it.
    void watchPath(QWidget* host);

    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_branch;
    std::vector<QPointer<QWidget>> m_path;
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
