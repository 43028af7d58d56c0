#pragma once
// The frame of every floating top bar: it draws the bar's own backdrop, which
// grows from a faint shade into a blurred, tinted panel as the page under it
// scrolls. Only the backdrop follows the scroll offset; the bar's content is
// built once and stays as it is.
#include "core/chrome/tab.h"

#include <QPointer>
#include <QWidget>

// The backdrop at one scroll offset.
struct TopBarBackdrop
{
    qreal t = 0;             // clamp(offset / 120, 0, 1)
    qreal fillOpacity = 0;   // #09090C at 0.62 t
    qreal shadeOpacity = 0;  // top of the black shade: 0.7 at t = 0, 0.7 (1 - t) below 1, none at 1
    qreal hairlineOpacity = 0; // white at 0.09 t, only when t > 0
    qreal blurSigma = 0;     // 22 t

    static TopBarBackdrop at(qreal offset);
};

class TopBarFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TopBarFrame(ScrollController* controller, QWidget* parent = nullptr);
    ~TopBarFrame() override;

    // Follows `controller` (none: offset 0).
    void setScrollController(ScrollController* controller);
    ScrollController* scrollController() const { return m_controller; }

    TopBarBackdrop backdrop() const { return TopBarBackdrop::at(m_offset); }
    qreal scrollOffset() const { return m_offset; }

    // How many times the backdrop was repainted (the content is not rebuilt).
    int backdropPaintCount() const { return m_backdropPaints; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onOffsetChanged();

    QPointer<ScrollController> m_controller;
    QMetaObject::Connection m_offsetConnection;
    QMetaObject::Connection m_attachConnection;
    qreal m_offset = 0;
    int m_backdropPaints = 0;
};
