/*
 * Builds the name of a download's files and checks names and paths before they are used. A name
 * the item already carries wins if it passes isDownloadFileName; otherwise it is computed again
 * from the item's fields. freeFileName then settles clashes by number, and downloadFilePath joins
 * a name to the folder only after liesDirectlyInside agrees.
 */
#include "library/downloads/download_file_name.h"
#include "core/models/models_json.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>

namespace {
// Compares code units because QChar's own letter and digit tests also accept other scripts.
bool isAsciiAlnum(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
}

// Every run of anything but A-Z, a-z and 0-9 becomes one "-"; "-" at both
// ends is removed.
QString dashed(const QString& text)
{
    QString out;
    out.reserve(text.size());
    bool inRun = false;
    for (const QChar c : text) {
        if (isAsciiAlnum(c)) {
            out.append(c);
            inRun = false;
        } else if (!inRun) {
            // Only the first character of a run writes a dash, so ": " in "Road: Part" gives
            // "Road-Part". Text without an ASCII letter or digit shrinks to "-" and is then
            // trimmed to nothing, which makes the caller drop that part.
            out.append(QLatin1Char('-'));
            inRun = true;
        }
    }
    while (out.startsWith(QLatin1Char('-')))
        out.remove(0, 1);
    while (out.endsWith(QLatin1Char('-')))
        out.chop(1);
    return out;
}

QString lettersAndDigits(const QString& text)
{
    QString out;
    for (const QChar c : text)
        if (isAsciiAlnum(c))
            out.append(c);
    return out;
}

QString twoDigits(int n)
{
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

constexpr int kTitleUnits = 60;
constexpr int kQualityUnits = 40;
constexpr int kShortIdUnits = 8;
constexpr int kLongIdUnits = 40;
} // namespace

QString downloadFileName(const DownloadItem& item)
{
    QStringList parts;
    if (const std::optional<QString> titleEn = textValue(memberOf(item.title, "title_en"))) {
        const QString title = dashed(*titleEn);
        if (!title.isEmpty())
            parts << title.left(kTitleUnits);
    }
    if (item.season > 0 && item.episode > 0)
        parts << QStringLiteral("S") + twoDigits(item.season) + QStringLiteral("E") + twoDigits(item.episode);
    const QString quality = dashed(item.quality);
    if (!quality.isEmpty())
        parts << quality.left(kQualityUnits);
    const QString id = lettersAndDigits(item.id);
    // An empty id becomes "00000000", so the finished name is never empty.
    if (id.size() <= kShortIdUnits)
        parts << id.leftJustified(kShortIdUnits, QLatin1Char('0'));
    else
        parts << id.left(kLongIdUnits);
    return parts.join(QLatin1Char('-'));
}

bool isDownloadFileName(const QString& name)
{
    // The longest name built above is 60 + 22 + 40 + 40 units plus 3 dashes, 165 in all, which
    // leaves room for a number from freeFileName.
    constexpr int kMaxUnits = 200;
    if (name.isEmpty() || name.size() > kMaxUnits)
        return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) { return isAsciiAlnum(c) || c == QLatin1Char('-'); });
}

QString itemFileName(const DownloadItem& item)
{
    return isDownloadFileName(item.fileName) ? item.fileName : downloadFileName(item);
}

QString freeFileName(const QString& base, const QSet<QString>& takenLower)
{
    QString name = base;
    // The set must already hold lower-case names. With "film" and "film-2" taken, "Film" becomes
    // "Film-3"; the case of the base is kept.
    for (int n = 2; takenLower.contains(name.toLower()); ++n)
        name = base + QLatin1Char('-') + QString::number(n);
    return name;
}

bool liesDirectlyInside(const QString& folder, const QString& filePath)
{
    if (folder.isEmpty() || filePath.isEmpty())
        return false;
    const QString dir = QDir::cleanPath(QDir(folder).absolutePath());
    // Cleaning resolves ".." in the text before the parents are compared, so "../x" and "sub/x"
    // both fail.
    const QFileInfo file(QDir::cleanPath(QDir(folder).absoluteFilePath(filePath)));
    const QString name = file.fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return QDir::cleanPath(file.absolutePath()) == dir;
}

std::optional<QString> downloadFilePath(const QString& folder, const QString& fileName)
{
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'))
        || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        return std::nullopt;
    const QString path = folder + QLatin1Char('/') + fileName;
    if (!liesDirectlyInside(folder, path))
        return std::nullopt;
    return path;
}
