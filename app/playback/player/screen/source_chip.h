#pragma once
// The overlay's pill naming the current source (and its quality) with a small
// expand icon; a tap opens the sources panel. Empty without a current source.
#include "kit/controls/pressable.h"
#include "kit/text/text_block.h"

class SourceChip : public Pressable
{
    Q_OBJECT
public:
    explicit SourceChip(std::function<void()> onTap, QWidget* parent = nullptr);

    // "" hides the chip.
    void setText(const QString& text);
    QString text() const { return m_text.text(); }
    // The chip's size with its text kept within `maxWidth`.
    QSize sizeFor(int maxWidth) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextBlock m_text;
};
