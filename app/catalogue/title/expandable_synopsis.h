#pragma once
// The synopsis of compact title pages: folded to three lines with an
// ellipsis, and, only when the text needs more, a "بیشتر" / "کمتر" label
// under it; a tap on the text or the label unfolds or folds it while its
// height follows over 280 ms, anchored at the top.
#include "kit/controls/pressable.h"
#include "kit/text/text_block.h"

class ExpandableSynopsis : public Pressable
{
    Q_OBJECT
public:
    static constexpr int kFoldedLines = 3;
    static constexpr int kLabelGap = 4;

    explicit ExpandableSynopsis(const QString& text, QWidget* parent = nullptr);

    // The synopsis' style: 14 px with a line height of 1.6.
    static TextStyle textStyle();

    QString text() const { return m_full.text(); }
    // Replaces the text; the fold state stays.
    void setText(const QString& text);
    // Whether the text needs more than three lines at `width` (the view's width when negative).
    bool overflows(int width = -1) const;
    bool isUnfolded() const { return m_unfolded; }
    // "بیشتر" while folded, "کمتر" while unfolded; "" when the text fits.
    QString toggleLabel() const;
    // Flips the state; nothing when the text fits.
    void toggle();

    // The duration of the height change (shortenable in tests).
    int durationMs = 280;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    qreal textHeight(int width) const;
    void refreshTap();

    TextBlock m_full;
    TextBlock m_folded;
    TextBlock m_label;
    bool m_unfolded = false;
    Animated<qreal> m_open; // 0 folded, 1 unfolded
};
