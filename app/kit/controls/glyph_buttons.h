#pragma once
// Standard buttons with an icon of the icon font, as the account, avatar
// maker and ticket screens use them: outlined or text buttons of the theme
// whose icon is drawn from its glyph.
#include "kit/style/app_theme.h"
#include "kit/paint/icon.h"

#include <QIcon>
#include <functional>

class QPushButton;

// The glyph as a QIcon of `size` in `colour` (and dimmed when disabled),
// mirrored under right-to-left when the icon is directional.
QIcon glyphIcon(const Icon& icon, qreal size, const QColor& colour,
                Qt::LayoutDirection direction = QGuiApplication::layoutDirection());

// A themed push button with `icon` before `label`; `onClick` runs on a click.
QPushButton* makeIconButton(const Icon& icon, const QString& label, ButtonVariant variant,
                            std::function<void()> onClick, qreal iconSize = 18,
                            const QColor& iconColour = Palette::textPrimary);
