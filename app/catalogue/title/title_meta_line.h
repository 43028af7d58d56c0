#pragma once
// The title's meta line: rating, year, age rating, seasons or running time
// and the 4K badge, wrapping onto more lines when narrow; and its small
// badges, which the version rows and the detail table use as well.
#include "core/models/title.h"
#include "kit/text/text_block.h"

#include <QWidget>

// A text in a thin grey outline (age ratings, version labels).
class MetaChip : public QWidget
{
    Q_OBJECT
public:
    MetaChip(const QString& text, qreal fontSize, QWidget* parent = nullptr);
    QString text() const { return m_text.text(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextBlock m_text;
};

// An amber star and the rating.
class RatingBadge : public QWidget
{
    Q_OBJECT
public:
    RatingBadge(const QString& rating, qreal fontSize, QWidget* parent = nullptr);
    QString text() const { return m_text.text(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal starSize() const;
    TextBlock m_text;
    qreal m_fontSize;
};

// "4K" on a light translucent fill.
class UltraHdBadge : public QWidget
{
    Q_OBJECT
public:
    explicit UltraHdBadge(qreal fontSize, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextBlock m_text;
};

class TitleMetaLine : public QWidget
{
    Q_OBJECT
public:
    // fontSize: 15 on the wide title page, 13 on the compact one.
    TitleMetaLine(const Title& title, qreal fontSize, QWidget* parent = nullptr);

    // The items' texts in order (empty when the line is empty).
    QStringList itemTexts() const { return m_items; }
    bool isEmpty() const { return m_items.isEmpty(); }

private:
    QStringList m_items;
};
