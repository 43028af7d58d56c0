#pragma once
// A playlist's generated cover: up to three pictures side by side (each an
// equal share of the width, the full height, cropped to fill from the top
// centre, 2 px apart), or, with none, a monogram of the title's first
// character on a gradient of the title's colour. Its corners are rounded
// by the radius its holder gives (the top ones only, or all).
#include "kit/paint/paint_cache.h"

#include <QStringList>
#include <QWidget>

class AppNetworkImage;

class PlaylistCover : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kGap = 2;

    PlaylistCover(const QString& seed, const QStringList& images, QWidget* parent = nullptr);

    void setCornerRadius(qreal radius, bool bottomToo);
    QString monogram() const;
    bool showsMonogram() const { return m_images.isEmpty(); }
    const QList<AppNetworkImage*>& images() const { return m_images; }
    // The box of picture i in the cover.
    QRectF imageBox(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void paintCover(QPainter& p);

    QString m_seed;
    QList<AppNetworkImage*> m_images;
    qreal m_radius = 0;
    bool m_bottomToo = true;
    // The composed picture, painted again only when a picture arrives or
    // the box changes: scrolling a grid of covers is one copy per cover.
    PaintCache m_cache;
};
