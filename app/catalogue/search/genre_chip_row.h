#pragma once
// The search page's row of genre chips, which scrolls sideways: where more
// chips lie beyond an edge, the row fades out into the page there, so a cut
// chip reads as "more this way".
#include <QScrollArea>

class GenreChipRow : public QScrollArea
{
    Q_OBJECT
public:
    static constexpr int kFadeWidth = 40;

    explicit GenreChipRow(int height, QWidget* parent = nullptr);

    // Puts `chips` in place of the row's current chips (deleted), shown and
    // see-through, whether or not the row is on screen already.
    void setChips(QWidget* chips);

    // Whether chips lie beyond the start (reading direction) or the end edge.
    bool fadesAtStart() const;
    bool fadesAtEnd() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    class Fade;
    Fade* m_fade;
};
