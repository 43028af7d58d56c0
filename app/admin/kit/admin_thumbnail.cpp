#include "admin/kit/admin_thumbnail.h"

#include "kit/media/app_network_image.h"
#include "kit/tokens/tokens.h"

#include <QPainter>
#include <QPainterPath>

AdminThumbnail::AdminThumbnail(const QString& url, int width, int height, qreal radius, const QString& seed,
                               QWidget* parent)
    : QWidget(parent), m_radius(radius)
{
    setFixedSize(width, height);
    AppNetworkImageSpec spec;
    spec.url = url;
    spec.fit = ImageFit::cover;
    spec.width = 2.0 * width;
    spec.placeholderColor = colorForText(seed);
    spec.label = seed;
    m_image = new AppNetworkImage(std::move(spec), this, this);
    connect(m_image, &PaintLayer::changed, this, qOverload<>(&QWidget::update));
}

void AdminThumbnail::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    p.setClipPath(clip);
    m_image->paint(p, QRectF(rect()));
}
