#include "platform/db/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace dbdetail {

QString settingsFilePath()
{
    const QString fromEnv = qEnvironmentVariable("EST03_SETTINGS");
    if (!fromEnv.isEmpty())
        return fromEnv;
    QString dir;
    if (QCoreApplication::instance())
        dir = QCoreApplication::applicationDirPath();
    else
        dir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    if (dir.isEmpty())
        dir = QDir::currentPath();
    return QDir(dir).filePath(QStringLiteral("est03.ini"));
}

QVariant setting(const QString &key)
{
    const QString path = settingsFilePath();
    if (!QFileInfo::exists(path))
        return QVariant();
    QSettings settings(path, QSettings::IniFormat);
    return settings.value(key);
}

} // namespace dbdetail
