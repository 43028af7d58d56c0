#pragma once
// Subtitle text over the video, at the bottom centre: either the media's own
// subtitle lines or the cues of a loaded file at the position. It ignores
// the pointer and draws nothing for an empty text.
#include "kit/motion/animation.h"
#include "kit/text/text_block.h"

#include <QPointer>
#include <QWidget>

class PlayerController;

class SubtitleView : public QWidget
{
    Q_OBJECT
public:
    enum class Source { media, cues };

    SubtitleView(PlayerController* controller, Source source, QWidget* parent = nullptr);

    // The media's lines (Source::media).
    void setMediaLines(const QString& text, Qt::LayoutDirection direction);
    // Bottom padding: 140 while the controls show, 48 otherwise, so a line
    // never sits under the control bar.
    void setControlsVisible(bool visible);
    // The brightness veil's black (0 .. 1): the layer lies over the controls'
    // gradient, above the veil, so it dims by itself as the picture does.
    void setDimming(qreal alpha);
    qreal dimming() const { return m_dimming; }
    // Reads the controller's style, scale and cues again.
    void refresh();
    QString shownText() const { return m_block.text(); }
    // Where the text is drawn now (an empty text: an empty box at its place).
    QRectF textBox() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor dimmed(const QColor& colour) const;

    QPointer<PlayerController> m_controller;
    Source m_source;
    TextBlock m_block;
    std::optional<QColor> m_background;
    Animated<qreal> m_bottom;
    qreal m_dimming = 0;
};
