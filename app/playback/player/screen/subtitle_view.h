#pragma once
// Subtitle text over the video, at the bottom centre: either the media's own
// subtitle lines or the cues of a loaded file at the position. It ignores
// the pointer and draws nothing for an empty text.
#include "kit/motion/animation.h"
#include "kit/text/text_block.h"

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <optional>
#include <utility>

class PlayerController;

class SubtitleView : public QWidget
{
    Q_OBJECT
public:
    enum class Source { media, cues };

    SubtitleView(PlayerController* controller, Source source, QWidget* parent = nullptr);

    // The media's lines (Source::media), shown until they change or the
    // controller moves to another episode.
    void setMediaLines(const QString& text, Qt::LayoutDirection direction);
    // Bottom padding: 140 while the controls show, 48 otherwise, so a line
    // never sits under the control bar.
    void setControlsVisible(bool visible);
    // What the line keeps clear of, in the view's coordinates: it never rises
    // above `top` (the top controls while they show), never comes down past
    // `lowest` from the bottom (the seek bar while the controls show), and
    // moves above `keepClear` (the skip-intro button, the next-episode card)
    // or, where the view is too short for that, beside them.
    struct Clearance
    {
        qreal top = 0;
        qreal lowest = 48;
        QList<QRectF> keepClear;
        bool operator==(const Clearance&) const = default;
    };
    void setClearance(const Clearance& clearance);
    // The brightness veil's black (0 .. 1): the layer lies over the controls'
    // gradient, above the veil, so it dims by itself as the picture does.
    void setDimming(qreal alpha);
    qreal dimming() const { return m_dimming; }
    // Reads the controller's style, scale and cues again.
    void refresh();
    QString shownText() const { return m_block.text(); }
    // The share of its size the text is drawn at (below 1 in a video too short for it).
    qreal fit() const { return m_fit; }
    // Where the text is drawn now (an empty text: an empty box at its place).
    QRectF textBox() const;
    // The part of that box its lines take, centred in it.
    QRectF inkBox() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QColor dimmed(const QColor& colour) const;
    // Where the text goes: its column and the bottom padding it moves to.
    struct Place
    {
        qreal left = 0;
        qreal width = 0;
        qreal bottom = 0;
    };
    // A place clear of everything, at the present text size, its bottom
    // padding not below `lowestAllowed` nor the clearance's (none: there is none).
    std::optional<Place> placeClear(qreal lowestAllowed) const;
    // Places the text again, at the largest size that finds a clear place.
    void relayout(bool animate = true);
    // The text at `fit` times its size.
    void setFit(qreal fit);
    qreal columnWidth() const;
    qreal side() const; // the padding at either side

    QPointer<PlayerController> m_controller;
    Source m_source;
    TextBlock m_block;
    std::optional<QColor> m_background;
    Animated<qreal> m_bottom; // the bottom padding the text sits at
    qreal m_base = 140;       // 140 with the controls, 48 without
    Clearance m_clearance;
    qreal m_left = 0;         // the text column's left edge and width
    qreal m_width = 0;
    TextStyle m_style;        // the text's style at its full size
    qreal m_fit = 1;          // the size it is drawn at, a short video's smaller one
    qreal m_dimming = 0;
    std::pair<int, int> m_linesEpisode; // the season and episode of the media's lines
};
