#pragma once
// A small fact on a dark pill (a year, a kind, a genre).
#include "kit/text/text_block.h"

#include <QWidget>

class InfoPillPainter
{
public:
    explicit InfoPillPainter(const QString& text = QString());
    const QString& text() const { return m_text.text(); }
    QSizeF size() const;
    void paint(QPainter& painter, const QPointF& topLeft) const;

private:
    TextBlock m_text;
};

class InfoPill : public QWidget
{
    Q_OBJECT
public:
    explicit InfoPill(const QString& text, QWidget* parent = nullptr);
    QString text() const { return m_pill.text(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    InfoPillPainter m_pill;
};
