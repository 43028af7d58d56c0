#pragma once
// The tinted message box: a rounded panel in the tone's colour, its icon at
// the row's start and the message laid out in the message's own direction.
// Two tones: the service's informational notices (any colour and icon: fill
// at 10 %, border at 30 %, text in the colour moved most of the way to white)
// and errors (`ErrorBanner`: the danger colour, the error icon).
#include "kit/paint/icon.h"
#include "kit/text/text_block.h"

#include <QWidget>

struct NoticeLook
{
    Icon icon;
    QColor colour;
    qreal fillAlpha = 0.10;
    qreal borderAlpha = 0.30;
    qreal radius = 14;
    TextStyle text;

    // A notice in `colour` with `icon`.
    static NoticeLook notice(const Icon& icon, const QColor& colour);
    // The inline error of a failed request.
    static NoticeLook error();
};

class NoticeBox : public QWidget
{
    Q_OBJECT
public:
    NoticeBox(const QString& text, const Icon& icon, const QColor& colour, QWidget* parent = nullptr);
    NoticeBox(const QString& text, NoticeLook look, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text.text(); }
    QColor colour() const { return m_look.colour; }
    // The text's own direction, taken from its content.
    Qt::LayoutDirection textDirection() const { return m_text.direction(); }
    // A notice's text colour: the box colour moved 65 % of the way to white.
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
    NoticeLook m_look;
    TextBlock m_text;
};

// The inline error box of a failed request.
class ErrorBanner : public NoticeBox
{
    Q_OBJECT
public:
    explicit ErrorBanner(const QString& message, QWidget* parent = nullptr)
        : NoticeBox(message, NoticeLook::error(), parent)
    {
    }
    void setMessage(const QString& message) { setText(message); }
    QString message() const { return text(); }
    Qt::LayoutDirection messageDirection() const { return textDirection(); }
};
