#pragma once
// Names the device behind a session from its User-Agent text: the system, the
// browser, or this program's own HTTP client, with a fitting icon.
#include <QString>

struct DeviceDescription
{
    QString icon;   // Material Icons ligature name
    QString name;   // Persian device name
    bool operator==(const DeviceDescription&) const = default;
};

// Whether `userAgent` is what this program's own HTTP client sends: its
// product token at the start, or its library mark inside.
bool isOwnClientUserAgent(const QString& userAgent);

// The icon and Persian name of the device that sent `userAgent`. All tests
// are case-sensitive; the first matching system and browser win.
DeviceDescription describeDevice(const QString& userAgent);

// Icons used by describeDevice.
namespace DeviceIcon {
inline const QString unknown = QStringLiteral("devices_other");
inline const QString iphone = QStringLiteral("phone_iphone");
inline const QString android = QStringLiteral("phone_android");
inline const QString tablet = QStringLiteral("tablet_mac");
inline const QString browser = QStringLiteral("language");
inline const QString laptop = QStringLiteral("laptop_mac");
inline const QString desktop = QStringLiteral("desktop_windows");
inline const QString ownClient = QStringLiteral("apps");
} // namespace DeviceIcon
