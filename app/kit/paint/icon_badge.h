#pragma once
// A rounded square on the feature colour's panel gradient with a soft glow,
// holding a white icon at half its size.
#include "kit/paint/icon.h"
#include "kit/tokens/tokens.h"

#include <QWidget>

class IconBadge : public QWidget
{
    Q_OBJECT
public:
    explicit IconBadge(const Icon& icon = Icon(), const QColor& color = Palette::brandRed, qreal size = 40,
                       QWidget* parent = nullptr);

    void setIcon(const Icon& icon);
    void setColor(const QColor& color);
    void setBadgeSize(qreal size);
    qreal badgeSize() const { return m_size; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateShadow();
    Icon m_icon;
    QColor m_color;
    qreal m_size;
};
