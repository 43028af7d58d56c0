#pragma once
#include <QString>
#include <QStringList>

// Registers the bundled font families (Vazirmatn, Lalezar, Sahel, Shabnam and
// Material Icons Round and Outlined) with the application: every face not
// registered yet. Safe to call more than once; later calls cost nothing.
void registerAppFonts();

// Registers the faces not registered yet one at a time, one per turn of the
// event loop, so that no turn waits long (the compressed ones take some
// milliseconds each). For the idle time after the first frame, which draws no
// text; registerAppFonts() still finishes the work at once when something
// needs the fonts before.
void registerAppFontsInIdleTime();

// Whether every bundled face has been registered.
bool appFontsRegistered();

// The bundled font files (resource paths), in the order they are registered.
QStringList appFontFiles();

// Family names as the font files declare them.
namespace FontFamily {
inline const QString vazirmatn = QStringLiteral("Vazirmatn");
inline const QString lalezar = QStringLiteral("Lalezar");
inline const QString sahel = QStringLiteral("Sahel");
inline const QString shabnam = QStringLiteral("Shabnam");
inline const QString materialIconsRound = QStringLiteral("Material Icons Round");
inline const QString materialIconsOutlined = QStringLiteral("Material Icons Outlined");
}
