#pragma once
// A vertical page scroll view that may be pulled past its top and springs
// back (Qt's scroll area has no overscroll of its own): at the top, a wheel
// turned further up or a drag down on the page's background pulls it, with a
// resistance that grows toward kMaxPull; it springs back once the wheel rests
// or the drag ends. The pull is published with the page offset, which is the
// scroll value minus the pull (negative while pulled). By default the content
// moves down with the pull; a page that stretches a header of its own into
// the gap turns that off. The view draws no background of its own.
#include "kit/motion/animation.h"

#include <QScrollArea>
#include <QTimer>
#include <optional>

class BouncingScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit BouncingScrollArea(QWidget* parent = nullptr);

    static constexpr qreal kMaxPull = 180;
    // The pull for a raw distance (wheel or drag) past the top.
    static qreal pullFor(qreal distance);
    // The distance behind a pull (the inverse of pullFor).
    static qreal distanceFor(qreal pull);

    // How far the page is pulled past its top (0 at rest).
    qreal overscroll() const { return m_pull.value(); }
    // The scroll value minus the pull.
    qreal pageOffset() const;
    bool isSpringingBack() const { return m_pull.isAnimating(); }

    void setMovesContent(bool moves);
    bool movesContent() const { return m_movesContent; }

    // Timing, shortenable in tests: how long the wheel rests before the page
    // springs back, and how long the spring takes.
    int wheelRestMs = 140;
    int springMs = 420;
    // Pixels of pull per wheel notch (120 units of angle).
    qreal wheelStep = 48;

Q_SIGNALS:
    // The page offset changed (a scroll, a pull or the spring).
    void pageOffsetChanged(qreal offset);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool atTop() const;
    void pullTo(qreal distance);
    void springBack();
    void applyPull();

    Animated<qreal> m_pull;
    qreal m_distance = 0; // the raw distance behind the pull
    std::optional<qreal> m_dragStart;
    QTimer m_rest;
    bool m_movesContent = true;
};
