#pragma once

#include <QString>
#include <QVariant>

namespace dbdetail {

// Installation settings of a stand-alone login: an INI file named by the
// environment variable EST03_SETTINGS, else "est03.ini" beside the executable.
// Keys used by the database layer: Database/ServerName (the database file),
// Database/UserName (the session user). Values are never logged.
QString settingsFilePath();
QVariant setting(const QString &key);

} // namespace dbdetail
