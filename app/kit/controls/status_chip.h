#pragma once
// A small status pill in the colour of its tone: a glowing dot (or an icon)
// and the text.
#include "kit/paint/icon.h"
#include "kit/text/text_block.h"
#include "kit/tokens/tokens.h"

#include <QWidget>

class StatusChip : public QWidget
{
    Q_OBJECT
public:
    explicit StatusChip(const QString& text = QString(), Tone tone = Tone::neutral, const Icon& icon = Icon(),
                        QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text.text(); }
    void setTone(Tone tone);
    Tone tone() const { return m_tone; }
    void setIcon(const Icon& icon);

    // The colour of the text: 35 % of the way from the tone's colour to white.
    QColor textColour() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextBlock m_text;
    Tone m_tone;
    Icon m_icon;
};
