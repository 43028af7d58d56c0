#pragma once
// A row of segments with one highlight behind the selected one. The
// highlight's rectangle is measured from the laid-out segments after each
// layout, so segments may have any width: it appears in place (fading in over
// 160 ms), slides to a new selection or a moved segment, and fades out where
// it was when nothing is selected (any index outside 0 .. count - 1).
#include "kit/motion/animation.h"

#include <QMargins>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class SegmentedTabs : public QWidget
{
    Q_OBJECT
public:
    // Makes the view of segment `index`.
    using ItemBuilder = std::function<QWidget*(int index, bool selected)>;
    // Tells an existing segment whether it is selected (on every change of the selection).
    using ItemUpdater = std::function<void(QWidget* segment, int index, bool selected)>;
    using HighlightBuilder = std::function<QWidget*()>;

    SegmentedTabs(int count, int selectedIndex, ItemBuilder itemBuilder, ItemUpdater itemUpdater,
                  HighlightBuilder highlightBuilder, qreal gap = 0, int moveDurationMs = Motion::highlightMoveMs,
                  QWidget* parent = nullptr);

    void setCount(int count);
    int count() const { return m_count; }
    void setSelectedIndex(int index);
    int selectedIndex() const { return m_selected; }
    void setMoveDuration(int ms) { m_moveMs = ms; }
    int fadeDurationMs = Motion::quickFadeMs;

    // The segment views made so far (one per index ever shown; never fewer).
    int segmentSlotCount() const { return int(m_segments.size()); }
    QWidget* segmentAt(int index) const;
    QWidget* highlight() const { return m_highlight; }

    // Measured state: the selected segment's rectangle (none before the first
    // selection), whether the highlight shows, and whether changes slide.
    std::optional<QRectF> highlightRect() const { return m_highlightRect; }
    bool isHighlightVisible() const { return m_highlightVisible; }
    bool animatesMoves() const { return m_animateMoves; }
    // Where the highlight is drawn now, and its opacity.
    QRectF currentHighlightRect() const { return m_rect.value(); }
    qreal highlightOpacity() const { return m_opacity.value(); }

    // Runs the measurement now (it otherwise runs after the next layout).
    void measureNow();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void scheduleMeasure();
    void applyHighlight();

    int m_count;
    int m_selected;
    ItemBuilder m_itemBuilder;
    ItemUpdater m_itemUpdater;
    HighlightBuilder m_highlightBuilder;
    qreal m_gap;
    int m_moveMs;
    std::vector<QWidget*> m_segments;
    QWidget* m_highlight = nullptr;
    std::optional<QRectF> m_highlightRect;
    bool m_highlightVisible = false;
    bool m_animateMoves = false;
    bool m_measureQueued = false;
    Animated<QRectF> m_rect;
    Animated<qreal> m_opacity;
};
