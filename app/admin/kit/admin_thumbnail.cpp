/*
 * Paints a network image clipped to a rounded box, with a colour and initials from the seed passed
 * along for its placeholder. The image reports changes through a signal that triggers a repaint,
 * and paintEvent() draws whatever it holds at that time.
 */
#include "admin/kit/admin_thumbnail.h"

#include "admin/kit/admin_accessible.h"
#include "kit/media/app_network_image.h"
#include "kit/tokens/tokens.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

QString thumbnailInitials(const QString& seed, int count)
{
    QStringList initials;
    for (const QString& word : seed.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        // Only words that yield an initial count: "the -- dark knight" with a count of 2 gives T
        // and D, because "--" adds nothing.
        if (int(initials.size()) >= count)
            break;
        for (const QChar c : word) {
            if (c.isLetterOrNumber()) {
                initials << QString(c.toUpper());
                break;
            }
        }
    }
    // U+200C, the zero-width non-joiner, stops neighbouring Persian letters from connecting.
    return initials.join(QChar(0x200C));
}

AdminThumbnail::AdminThumbnail(const QString& url, int width, int height, qreal radius, const QString& seed,
                               QWidget* parent)
    : QWidget(parent), m_radius(radius)
{
    setFixedSize(width, height);
    setAccessibleNameAndRole(this, seed, QAccessible::Graphic);
    AppNetworkImageSpec spec;
    spec.url = url;
    spec.fit = ImageFit::cover;
    spec.width = 2.0 * width;
    spec.placeholderColor = colorForText(seed);
    spec.label = thumbnailInitials(seed, initialsFor(width));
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
