#pragma once
// A white pill 44 high with its label in black: the light secondary action.
#include "kit/controls/pressable.h"
#include "kit/text/text_block.h"

class TextLinkButton : public Pressable
{
    Q_OBJECT
public:
    explicit TextLinkButton(const QString& label = QString(), std::function<void()> onTap = {}, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    QString label() const { return m_label.text(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextBlock m_label;
};
