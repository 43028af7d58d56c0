#pragma once
// The heading that opens a page's lower sections (on the title page: the
// episodes, related titles and comments): the text in the display font with
// a short brand-red underline that grows once, the first time it is shown.
#include "kit/motion/animation.h"

#include <QWidget>

class TextView;

class AccentHeading : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kBarWidth = 40;
    static constexpr qreal kBarHeight = 3;
    static constexpr int kBarGap = 6;
    static constexpr int kGrowMs = 900;

    explicit AccentHeading(const QString& text, QWidget* parent = nullptr);

    QString text() const;
    // The underline's growth, 0 to 1.
    qreal growth() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TextView* m_text;
    AnimationClock* m_grow;
    bool m_started = false;
};
