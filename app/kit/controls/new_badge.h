#pragma once
// The red "تازه" pill of new titles.
#include "kit/text/text_block.h"

#include <QWidget>

// The text every badge shows, whatever the caller passes.
extern const QString kNewBadgeText;

class NewBadgePainter
{
public:
    NewBadgePainter();
    QSizeF size() const;
    // How far the glow reaches beyond the pill.
    static qreal glowExtent();
    // withGlow false leaves the glow to the caller (a widget draws it outside its box).
    void paint(QPainter& painter, const QPointF& topLeft, Qt::LayoutDirection direction, bool withGlow = true) const;
    static QColor glowColor();
    static qreal glowBlur();

private:
    TextBlock m_text;
};

class NewBadge : public QWidget
{
    Q_OBJECT
public:
    // Every caller passes "تازه"; the pill reads "تازه" whatever it is given.
    explicit NewBadge(const QString& text = kNewBadgeText, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    NewBadgePainter m_badge;
};
