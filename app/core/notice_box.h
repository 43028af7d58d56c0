#pragma once
// The tinted notice box for the service's informational messages: a panel
// in the colour at 10 % with a border at 30 %, the icon in the colour and the
// text in the colour moved most of the way to white, laid out in the text's
// own direction.
#include "kit/icon.h"
#include "kit/text_block.h"

#include <QWidget>

class NoticeBox : public QWidget
{
    Q_OBJECT
public:
    NoticeBox(const QString& text, const Icon& icon, const QColor& colour, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text.text(); }
    QColor colour() const { return m_colour; }
    // The text's colour: the box colour moved 65 % of the way to white.
    static QColor textColourFor(const QColor& colour);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    qreal textWidthFor(qreal width) const;
    TextBlock m_text;
    Icon m_icon;
    QColor m_colour;
};
