#pragma once
// The inline error box: a danger-tinted panel with the error icon and the
// failed request's message, laid out in the message's own direction.
#include "kit/text_block.h"

#include <QWidget>

class ErrorBanner : public QWidget
{
    Q_OBJECT
public:
    explicit ErrorBanner(const QString& message, QWidget* parent = nullptr);
    void setMessage(const QString& message);
    QString message() const { return m_text.text(); }
    // The message's own direction, taken from its text.
    Qt::LayoutDirection messageDirection() const { return m_text.direction(); }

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
};
