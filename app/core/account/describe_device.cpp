/*
 * Turns a User-Agent text into an icon and a name by plain substring tests. describeDevice settles
 * blank input and the program's own client first, then asks systemOf and browserOf separately and
 * combines their answers. An empty string from either means "not recognised", and both the icon
 * and the name choice rely on that. The order of the tests matters throughout, because many
 * User-Agents also carry the marks of other systems and browsers.
 */
#include "core/account/describe_device.h"

#include "core/service/api_client.h"

namespace {

const QString kUnknownDevice = QStringLiteral("دستگاه ناشناس");
const QString kOwnClientName = QStringLiteral("برنامه‌ی Quorvane");

// The product token of the client's own User-Agent ("Name/version"), and the
// mark of the HTTP library it names in its comment.
QString ownProductToken()
{
    const QString agent = QString::fromLatin1(kClientUserAgent);
    const int slash = agent.indexOf(QLatin1Char('/'));
    // Keeps the slash and drops the version: "Name/1.2" gives "Name/", so a new version still
    // matches but "NameX/1.2" does not. Without a slash past the first character the whole text is
    // the token.
    return slash > 0 ? agent.left(slash + 1) : agent;
}
const QString kOwnLibraryMark = QStringLiteral("(Qt;");

QString systemOf(const QString& ua)
{
    // iPhone must be tested before the Mac marks, since its User-Agent says "like Mac OS X";
    // likewise Android comes before Linux, which Android browsers also name.
    if (ua.contains(QLatin1String("iPhone")))
        return QStringLiteral("iOS");
    if (ua.contains(QLatin1String("iPad")))
        return QStringLiteral("iPadOS");
    if (ua.contains(QLatin1String("Android")))
        return QStringLiteral("Android");
    if (ua.contains(QLatin1String("CrOS")))
        return QStringLiteral("ChromeOS");
    if (ua.contains(QLatin1String("Windows")))
        return QStringLiteral("Windows");
    if (ua.contains(QLatin1String("Mac OS X")) || ua.contains(QLatin1String("Macintosh")))
        return QStringLiteral("macOS");
    if (ua.contains(QLatin1String("Linux")))
        return QStringLiteral("Linux");
    return QString();
}

QString browserOf(const QString& ua)
{
    // Edge, Opera and Samsung Internet also send "Chrome/" and "Safari/", so they must be ruled
    // out before Chrome, and Chrome before Safari.
    if (ua.contains(QLatin1String("Edg/")) || ua.contains(QLatin1String("Edge/")))
        return QStringLiteral("Edge");
    if (ua.contains(QLatin1String("OPR/")) || ua.contains(QLatin1String("Opera")))
        return QStringLiteral("Opera");
    if (ua.contains(QLatin1String("Firefox/")) || ua.contains(QLatin1String("FxiOS")))
        return QStringLiteral("Firefox");
    if (ua.contains(QLatin1String("SamsungBrowser")))
        return QStringLiteral("Samsung Internet");
    if (ua.contains(QLatin1String("Chrome/")) || ua.contains(QLatin1String("CriOS")))
        return QStringLiteral("Chrome");
    if (ua.contains(QLatin1String("Safari/")) && ua.contains(QLatin1String("Version/")))
        return QStringLiteral("Safari");
    return QString();
}

} // namespace

bool isOwnClientUserAgent(const QString& userAgent)
{
    return userAgent.startsWith(ownProductToken()) || userAgent.contains(kOwnLibraryMark);
}

DeviceDescription describeDevice(const QString& userAgent)
{
    if (userAgent.trimmed().isEmpty())
        return {DeviceIcon::unknown, kUnknownDevice};

    // The client's own User-Agent names the platform it was built for in its
    // comment; that is no fact about the device, so the own client is
    // recognised before any system or browser is looked for.
    if (isOwnClientUserAgent(userAgent))
        return {DeviceIcon::ownClient, kOwnClientName};

    const QString system = systemOf(userAgent);
    const QString browser = browserOf(userAgent);

    // Phones and tablets keep their own icon even with a browser, while on other systems a browser
    // wins: Chrome on Windows gets the browser icon, Windows alone the desktop one.
    QString icon;
    if (system == QLatin1String("iOS"))
        icon = DeviceIcon::iphone;
    else if (system == QLatin1String("Android"))
        icon = DeviceIcon::android;
    else if (system == QLatin1String("iPadOS"))
        icon = DeviceIcon::tablet;
    else if (!browser.isEmpty())
        icon = DeviceIcon::browser;
    else if (system == QLatin1String("macOS"))
        icon = DeviceIcon::laptop;
    else if (!system.isEmpty())
        icon = DeviceIcon::desktop;
    else
        icon = DeviceIcon::unknown;

    QString name;
    // A phone system without a known browser is named as an app on that system; other systems
    // stand alone. "Linux; Android 14 … Chrome/120.0 … Safari/537.36" yields Android and Chrome,
    // joined with the browser first.
    if (browser.isEmpty() && system.isEmpty())
        name = kUnknownDevice;
    else if (browser.isEmpty())
        name = (system == QLatin1String("iOS") || system == QLatin1String("Android"))
                   ? QStringLiteral("برنامه روی ") + system
                   : system;
    else if (system.isEmpty())
        name = browser;
    else
        name = browser + QStringLiteral(" روی ") + system;
    return {icon, name};
}
