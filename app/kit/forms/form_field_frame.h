#pragma once
// The outlined frame of a form input: a faint fill, a rounded border that
// turns brand red while the input has focus, and the label, resting inside
// the frame while it is empty and floating into a gap of the top border
// once it has focus or holds something.
#include "kit/motion/animation.h"

#include <QPointer>
#include <QWidget>

class FormFieldFrame : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPadding = 16;          // inside the border, on every side
    static constexpr qreal kRestingLabelSize = 16;
    static constexpr qreal kFloatingLabelSize = 12;
    static constexpr qreal kInputTextSize = 16;

    FormFieldFrame(const QString& label, QWidget* parent = nullptr);

    // The input the frame holds; its focus and hover drive the frame's look.
    void setEditor(QWidget* editor);
    QWidget* editor() const { return m_editor; }

    QString label() const { return m_label; }
    // The label stays floating (a drop-down always shows a selection).
    void setAlwaysFloating(bool on);
    // Whether the input holds something (the label then floats).
    void setFilled(bool filled);
    bool isLabelFloating() const;
    bool hasEditorFocus() const;

    // The area inside the padding where the editor sits.
    QRect editorRect() const;
    // Room above the border for the upper half of the floating label.
    static int topInset();
    // The frame's height around an editor `editorHeight` high.
    static int heightFor(int editorHeight);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    QString m_label;
    QPointer<QWidget> m_editor;
    bool m_filled = false;
    bool m_alwaysFloating = false;
    bool m_hovered = false;
    Animated<qreal> m_float;   // 0 resting, 1 floating
};
