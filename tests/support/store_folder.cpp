/*
 * Turns JSON from test literals and the preferences file into values.
 */
#include "support/store_folder.h"

#include <QDir>
#include <QFile>

Json js(const char* text)
{
    // Every single quote is replaced, so the text cannot hold an apostrophe.
    return Json::parse(QString::fromUtf8(text).replace(QLatin1Char('\''), QLatin1Char('"')).toStdString());
}

Json preferencesFileJson(const QString& folder)
{
    QFile f(QDir(folder).filePath(QStringLiteral("preferences.json")));
    if (!f.open(QIODevice::ReadOnly))
        return Json(Json::value_t::discarded);
    return parseJsonBytes(f.readAll());
}

Json storedValue(const QString& folder, const char* key)
{
    const Json all = preferencesFileJson(folder);
    if (!all.is_object() || !all.contains(key) || !all[key].is_string())
        return Json();
    // Values are JSON texts inside JSON strings, hence this second parse.
    return Json::parse(all[key].get<std::string>());
}
