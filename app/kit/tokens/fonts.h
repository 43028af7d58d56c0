#pragma once
#include <QString>

// Registers the bundled font families (Vazirmatn, Lalezar, Sahel, Shabnam and
// Material Icons Round and Outlined) with the application. Safe to call more
// than once.
void registerAppFonts();

// Family names as the font files declare them.
namespace FontFamily {
inline const QString vazirmatn = QStringLiteral("Vazirmatn");
inline const QString lalezar = QStringLiteral("Lalezar");
inline const QString sahel = QStringLiteral("Sahel");
inline const QString shabnam = QStringLiteral("Shabnam");
inline const QString materialIconsRound = QStringLiteral("Material Icons Round");
inline const QString materialIconsOutlined = QStringLiteral("Material Icons Outlined");
}
