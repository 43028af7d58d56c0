#pragma once
// A local store over its own temporary folder, and reading what it wrote.
#include "core/base/json.h"
#include "core/state/local_store.h"
#include "core/service/secret_store.h"

#include <QTemporaryDir>
#include <memory>

// JSON written with single quotes for double quotes.
Json js(const char* text);

// A temporary folder for the store and an in-memory secret store.
struct StoreFolder
{
    QTemporaryDir dir;
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();

    QString folder() const { return dir.filePath(QStringLiteral("app")); }
    std::unique_ptr<LocalStore> store() const { return std::make_unique<LocalStore>(secrets, folder()); }
};

// The preferences file in `folder`, parsed; a discarded value when there is none.
Json preferencesFileJson(const QString& folder);

// The JSON text stored under `key` in the preferences file, parsed; null when
// the key is missing or not a text.
Json storedValue(const QString& folder, const char* key);
