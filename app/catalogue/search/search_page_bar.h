#pragma once
// The search tab's bar: a pill with the search icon, the text field and the
// clear button. Focused, it turns lighter with a red border and glow and the
// icon turns red and grows; the clear button shows only while there is
// text. It never submits: every change of the text, the caret or the
// selection is reported through onEdited, and the page debounces it.
#include "kit/motion/animation.h"

#include <QWidget>
#include <functional>

class IconView;
class QLineEdit;
class Pressable;

class SearchPageBar : public QWidget
{
    Q_OBJECT
public:
    static const QString kHint;
    static const QString kClearTooltip;
    static constexpr int kHeight = 62;
    static constexpr int kCompactHeight = 50;

    explicit SearchPageBar(QWidget* parent = nullptr);

    QLineEdit* editor() const { return m_edit; }
    Pressable* clearButton() const { return m_clear; }
    bool isFocused() const { return m_focused; }
    // The compact look (below 640 px): 50 high, smaller icon and text.
    void setCompact(bool compact);

    // A change of the text, the caret or the selection.
    std::function<void()> onEdited;
    // The clear button's tap.
    std::function<void()> onClear;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setFocusedLook(bool focused);
    void textChanged();
    void layoutParts();
    void updateShadow();
    void edited();

    bool m_compact = false;
    bool m_focused = false;
    QLineEdit* m_edit;
    IconView* m_icon;
    Pressable* m_clear;
    Animated<qreal> m_focus;     // 0 unfocused .. 1 focused (the bar)
    Animated<qreal> m_iconFocus; // 0 .. 1 (the icon)
    Animated<qreal> m_clearShown;
    Animated<qreal> m_clearScale;
};
