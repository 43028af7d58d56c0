#pragma once
// Rows of choices the panels share, generic over the value type:
// SegmentedPicker (equal-width pills in a rounded strip, the selected one
// white) and PanelChipRow (a horizontally scrolling row of chips, the
// selected one white with black text). A tap on any entry, the selected one
// included, calls the select action with its value; a selected value that is
// none of the values selects nothing. A change of the selection made in place
// animates over 280 ms (the segmented highlight slides, the chips' colours
// cross-fade).
#include "kit/motion/animation.h"
#include "kit/text/text_block.h"

#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

// The index-based strip both draw.
class ChoiceStrip : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { segmented, chips };

    ChoiceStrip(Kind kind, QStringList labels, int selected, std::function<void(int)> onSelect,
                QWidget* parent = nullptr);

    int selectedIndex() const { return m_selected; }
    // Selects entry `index` (-1: none), animating the change.
    void setSelectedIndex(int index);
    // How far the last change has gone (1 at rest).
    qreal changeProgress() const { return m_change.value(); }
    QStringList labels() const;
    // Index of the entry at x (in the strip's own coordinates), -1 between entries.
    int indexAt(qreal x) const;
    // The entries' rectangles (chips laid from the start side).
    QList<QRectF> entryRects() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    Kind m_kind;
    std::vector<TextBlock> m_labels;
    int m_selected;
    int m_previous = -1; // the selection before the last change
    Animated<qreal> m_change;
    int m_pressed = -1;
    qreal m_scroll = 0; // chips: how far the row is scrolled
    std::function<void(int)> m_onSelect;
    // How selected entry i looks now, 0 .. 1.
    qreal selectedness(int i) const;
};

// The index of `selected` among `values`, -1 when none of them.
template <typename T>
int choiceIndexOf(const QList<T>& values, const T* selected)
{
    for (int i = 0; selected && i < values.size(); ++i)
        if (values[i] == *selected)
            return i;
    return -1;
}

template <typename T>
ChoiceStrip* makeChoiceStrip(ChoiceStrip::Kind kind, const QList<T>& values, const T* selected,
                             std::function<QString(const T&)> label, std::function<void(const T&)> onSelect,
                             QWidget* parent)
{
    QStringList labels;
    for (const T& value : values)
        labels << label(value);
    return new ChoiceStrip(kind, labels, choiceIndexOf(values, selected),
                           [values, onSelect](int i) {
                               if (i >= 0 && i < values.size() && onSelect)
                                   onSelect(values[i]);
                           },
                           parent);
}

// SegmentedPicker(values, selected, label, select).
template <typename T>
ChoiceStrip* makeSegmentedPicker(const QList<T>& values, const T* selected, std::function<QString(const T&)> label,
                                 std::function<void(const T&)> onSelect, QWidget* parent = nullptr)
{
    return makeChoiceStrip(ChoiceStrip::Kind::segmented, values, selected, std::move(label), std::move(onSelect),
                           parent);
}

// PanelChipRow(values, selected, label, select).
template <typename T>
ChoiceStrip* makePanelChipRow(const QList<T>& values, const T* selected, std::function<QString(const T&)> label,
                              std::function<void(const T&)> onSelect, QWidget* parent = nullptr)
{
    return makeChoiceStrip(ChoiceStrip::Kind::chips, values, selected, std::move(label), std::move(onSelect), parent);
}
