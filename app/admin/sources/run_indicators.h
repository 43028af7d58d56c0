#pragma once
// The two indicators under a run's row (a synchronisation or a crawler job):
// the moving bar while it runs and the box with its error text.
#include <QColor>
#include <QWidget>

class AnimationClock;
class TextView;

// An indeterminate bar 4 high with rounded ends: the moving bar in the
// colour over a track of the colour at 12 %.
class RunProgressBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kHeight = 4;

    explicit RunProgressBar(const QColor& color, QWidget* parent = nullptr);
    QColor color() const { return m_color; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    AnimationClock* m_clock;
};

// A full-width rose box (radius 10) with the error text in a monospace face,
// left to right, at most 4 lines.
class RunErrorBox : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxLines = 4;

    explicit RunErrorBox(const QString& text, QWidget* parent = nullptr);
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};
