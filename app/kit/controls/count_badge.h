#pragma once
// A small pill with a count or short text on the feature colour's panel
// gradient; a new text scales in from the centre while the old one scales out.
#include "kit/motion/animation.h"
#include "kit/text/text_block.h"
#include "kit/tokens/tokens.h"

#include <QWidget>

class CountBadge : public QWidget
{
    Q_OBJECT
public:
    explicit CountBadge(const QString& text = QString(), const QColor& color = Palette::brandRed, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text.text(); }
    void setColor(const QColor& color);

    int switchDurationMs = Motion::hoverMs;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextBlock m_text;
    TextBlock m_old;
    QColor m_color;
    AnimationClock* m_switch;
};
