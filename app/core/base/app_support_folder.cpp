/*
 * Asks Qt for the per-user data folder without creating it.
 */
#include "core/base/app_support_folder.h"

#include <QStandardPaths>

QString appSupportFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}
