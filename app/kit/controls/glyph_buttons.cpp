/*
 * Turns a painted icon into a QIcon with a normal and a fainter disabled picture, and builds push
 * buttons that carry one. The colour is fixed when the icon is drawn, so another colour needs a
 * new icon.
 */
#include "kit/controls/glyph_buttons.h"

#include <QPainter>
#include <QPixmap>
#include <QPushButton>

QIcon glyphIcon(const Icon& icon, qreal size, const QColor& colour, Qt::LayoutDirection direction)
{
    constexpr qreal kRatio = 2;
    QIcon out;
    for (const auto& [mode, c] : {std::pair{QIcon::Normal, colour}, std::pair{QIcon::Disabled, withAlpha(colour, 0.38)}}) {
        // Holds twice the pixels: size 20 gives a 40 x 40 pixmap. With its ratio set before
        // painting, the drawing below still works in 0 to 20.
        QPixmap pixmap(QSize(int(std::ceil(size * kRatio)), int(std::ceil(size * kRatio))));
        pixmap.setDevicePixelRatio(kRatio);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        paintIcon(p, QRectF(0, 0, size, size), icon, size, c, direction);
        // The painter must let go of the pixmap before it is handed to the icon.
        p.end();
        out.addPixmap(pixmap, mode);
    }
    return out;
}

QPushButton* makeIconButton(const Icon& icon, const QString& label, ButtonVariant variant,
                            std::function<void()> onClick, qreal iconSize, const QColor& iconColour)
{
    auto* button = new QPushButton(label);
    setButtonVariant(button, variant);
    button->setIcon(glyphIcon(icon, iconSize, iconColour));
    button->setIconSize(QSize(int(iconSize), int(iconSize)));
    button->setCursor(Qt::PointingHandCursor);
    // The theme gives push buttons their own font when it polishes them; do
    // it now, so the first size the button reports is already its own.
    button->ensurePolished();
    // An empty function is not connected, as calling it would throw. With the button as context,
    // the connection ends with it.
    if (onClick)
        QObject::connect(button, &QPushButton::clicked, button, [fn = std::move(onClick)] { fn(); });
    return button;
}
