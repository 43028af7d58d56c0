#include "core/state/local_download_store.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <stdexcept>

QCoro::Task<std::optional<qint64>> LocalDownloadStore::readDownloadLimit()
{
    const std::shared_ptr<LocalStore> store = m_store;
    co_return co_await store->readDownloadLimit();
}

QCoro::Task<std::optional<QString>> LocalDownloadStore::readDownloadItems()
{
    const std::shared_ptr<LocalStore> store = m_store;
    PreferencesStore* prefs = co_await store->openPreferences();
    if (!prefs)
        co_return std::nullopt;
    if (std::optional<QString> text = prefs->readString(PrefKey::downloadItems))
        co_return text;
    // A value of another kind (an array written in place of the text, a
    // number) is not the list either: it comes back as one JSON text string
    // holding that value's JSON, which no reading takes for a list, so it is
    // kept aside whole before any save writes the key again.
    if (const std::optional<QByteArray> other = prefs->readJsonText(PrefKey::downloadItems))
        co_return QString::fromUtf8(jsonBytes(Json(other->toStdString())));
    co_return std::nullopt;
}

QCoro::Task<> LocalDownloadStore::writeDownloadItems(QString text)
{
    const std::shared_ptr<LocalStore> store = m_store;
    PreferencesStore* prefs = co_await store->openPreferences();
    if (!prefs)
        throw std::runtime_error("the preferences file cannot be opened");
    if (!co_await prefs->writeLargeString(PrefKey::downloadItems, toStd(text)))
        throw std::runtime_error("the preferences file could not be written");
}

QCoro::Task<> LocalDownloadStore::writeDownloadLimit(qint64 limit)
{
    const std::shared_ptr<LocalStore> store = m_store;
    co_await store->writeInt(PrefKey::downloadLimit, limit);
}

QCoro::Task<bool> LocalDownloadStore::keepUnreadableItems(QString text)
{
    const std::shared_ptr<LocalStore> store = m_store;
    PreferencesStore* prefs = co_await store->openPreferences();
    if (!prefs)
        co_return false;
    const QByteArray bytes = text.toUtf8();
    const QString base = QFileInfo(prefs->filePath()).absolutePath() + QLatin1Char('/') + PrefKey::downloadItems
        + QStringLiteral(".unreadable");
    QString path = base;
    for (int n = 2; QFileInfo::exists(path); ++n) {
        QFile earlier(path);
        if (earlier.open(QIODevice::ReadOnly) && earlier.readAll() == bytes)
            co_return true; // kept at an earlier start
        path = base + QLatin1Char('-') + QString::number(n);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qDebug().noquote() << "The unreadable stored downloads could not be kept:" << file.errorString();
        co_return false;
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    qDebug().noquote() << "The stored downloads were unreadable; their text is kept in" << path;
    co_return true;
}
