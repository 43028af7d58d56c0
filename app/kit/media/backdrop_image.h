#pragma once
// A blurred, darkened full-bleed picture behind a page or a panel. Proxied
// pictures come blurred from the service (its 64-px variant); others are
// blurred here.
#include "kit/media/app_network_image.h"

#include <QImage>

class BackdropImageLayer : public PaintLayer
{
    Q_OBJECT
public:
    static constexpr qreal kScale = 1.15;
    static constexpr qreal kClientBlurSigma = 26;
    static constexpr qreal kDimAlpha = 0.45;

    BackdropImageLayer(const QString& url, const QColor& placeholderColor, QWidget* context, QObject* parent = nullptr);
    // Whether the service blurs the picture (a proxy address) or this layer does.
    bool isBlurredByService() const { return m_serviceBlur; }
    AppNetworkImage* picture() const { return m_picture; }
    void paint(QPainter& painter, const QRectF& rect) override;

private:
    void paintScaled(QPainter& painter, const QRectF& rect);

    bool m_serviceBlur;
    AppNetworkImage* m_picture;
    bool m_dirty = true;
    QImage m_blurred; // the client-blurred picture for the last box
    QSize m_blurredSize;
};

class BackdropImage : public PaintLayerView
{
    Q_OBJECT
public:
    BackdropImage(const QString& url, const QColor& placeholderColor, QWidget* parent = nullptr);
    BackdropImageLayer* backdrop() const { return m_layer; }

private:
    BackdropImageLayer* m_layer;
};
