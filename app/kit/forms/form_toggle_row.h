#pragma once
// The row of a toggle field: the field's label and a switch at the end, on a
// faint rounded panel. A click anywhere on the row, or Space while it has
// focus, flips it; Enter is left to the form around it.
#include "kit/motion/animation.h"

#include <QWidget>

class TextView;

class FormToggleRow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kStartPadding = 16;
    static constexpr int kEndPadding = 8;
    static constexpr int kHeight = 56;
    static constexpr qreal kTrackWidth = 52;
    static constexpr qreal kTrackHeight = 32;

    FormToggleRow(const QString& label, bool on, QWidget* parent = nullptr);

    bool isOn() const { return m_on; }
    void setOn(bool on);
    void toggle() { setOn(!m_on); }
    QString label() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void toggled(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QRectF trackRect() const;

    TextView* m_label;
    bool m_on;
    Animated<qreal> m_position;   // 0 off, 1 on
};
