#pragma once
// The bottom sheet of the whole client: a panel that rises from the window's
// bottom over a dark barrier, 8 px from the sides and the bottom and at most
// a share of the window's height; dragged down far enough, it closes; a tap
// on the barrier or Escape closes it too. showBottomSheet opens one; the
// account menu of compact windows and the episode versions use it.
#include "kit/layers/navigator.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>
#include <optional>

class QScrollArea;
class QVBoxLayout;

// The page of a sheet route: it holds the panel and follows drags. Its height
// is the panel's height for the width (the route caps it).
class BottomSheet : public QWidget
{
    Q_OBJECT
public:
    explicit BottomSheet(QWidget* panel, QWidget* parent = nullptr);
    QWidget* panel() const { return m_panel; }

    // A drag down by more than this share of the sheet's height closes it.
    static constexpr qreal kCloseDragShare = 0.3;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* m_panel;
    std::optional<QPointF> m_dragStart;
    qreal m_drag = 0;
};

// The route of a sheet: a dark barrier that fades in and the sheet sliding up
// from below the window's bottom edge, at most 640 px wide.
class BottomSheetRoute : public OverlayRoute
{
    Q_OBJECT
public:
    static constexpr qreal kDefaultMaxHeightFactor = 0.85;
    static constexpr int kEdge = 8;
    // On wide windows the sheet stays this wide at most, centred.
    static constexpr int kMaxWidth = 640;
    static constexpr qreal kBarrierAlpha = 0.55;

    // `sheet` builds the page (a BottomSheet); its height is capped at
    // `maxHeightFactor` of the navigator's height.
    BottomSheetRoute(PageBuilder sheet, qreal maxHeightFactor = kDefaultMaxHeightFactor,
                     const QString& barrierLabel = QString());
    qreal maxHeightFactor() const { return m_maxHeightFactor; }
    QPointF shiftAt(qreal t) const override;

private:
    qreal m_maxHeightFactor;
};

// A frosted panel for a sheet's content: large rounded corners, the drag
// handle on top, and the content scrolling when it is taller than the room.
class BottomSheetPanel : public QWidget
{
    Q_OBJECT
public:
    explicit BottomSheetPanel(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    QScrollArea* scrollArea() const { return m_scroll; }

    static constexpr qreal kBlurSigma = 30;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_content;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_column = nullptr;
};

// The drag handle of sheets: a 40 x 4 pill.
class SheetDragHandle : public QWidget
{
    Q_OBJECT
public:
    explicit SheetDragHandle(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

struct BottomSheetOptions
{
    qreal maxHeightFactor = BottomSheetRoute::kDefaultMaxHeightFactor;
    QString barrierLabel;
};

// The route of a sheet whose panel `panel` builds (wrapped in a BottomSheet).
std::unique_ptr<BottomSheetRoute> bottomSheetRoute(std::function<QWidget*()> panel, BottomSheetOptions options = {});

// Opens a sheet on the nearest navigator of `context`; completes with the
// value it is closed with (none without one, or without a navigator).
QCoro::Task<RouteResult> showBottomSheet(QWidget* context, std::function<QWidget*()> panel,
                                         BottomSheetOptions options = {});
