#pragma once
// One line of text whose every change cross-fades: the old text fades out
// while the new one fades in, both in the same place, over 280 ms. While
// they overlap the view is as wide as the wider of the two; an empty text
// fades the old one out and then hides the view (it takes no room).
#include "kit/motion/animation.h"
#include "kit/text/text_block.h"

#include <QWidget>

class CrossFadeText : public QWidget
{
    Q_OBJECT
public:
    explicit CrossFadeText(const TextStyle& style, QWidget* parent = nullptr);

    // The text now shown (the newest one).
    QString text() const { return m_text.text(); }
    // Changes the text; `animate` false jumps.
    void setText(const QString& text, bool animate = true);
    // Opacity of the newest text (1 at rest).
    qreal fadeValue() const { return m_fade->value(); }
    bool isFading() const { return m_fade->isRunning(); }
    // The text fading out ("" when none).
    QString leavingText() const { return m_fade->value() < 1 ? m_old.text() : QString(); }

    int durationMs = Motion::hoverMs;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void settle();

    TextBlock m_text;
    TextBlock m_old;
    AnimationClock* m_fade;
};
