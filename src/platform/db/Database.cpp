#include "platform/db/Database.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/Settings.h"
#include "platform/db/SqliteCheck.h"
#include "platform/db/oracle/Oracle.h"

#include <QList>

#include <sqlite3.h>

struct Database::Private
{
    QString name;
    QStringList params;
    sqlite3 *handle = nullptr;
    bool attached = false;      // handle belongs to the host
    QList<Query *> queries;
};

Database::Database(const QString &databaseName)
    : d(new Private)
{
    d->name = databaseName;
}

Database::~Database()
{
    try {
        close();
    } catch (...) {
        // Nothing sensible to do while destroying.
    }
    for (Query *q : std::as_const(d->queries))
        q->forgetDatabase();
    delete d;
}

QString Database::databaseName() const
{
    return d->name;
}

QStringList Database::params() const
{
    return d->params;
}

void Database::setParams(const QStringList &lines)
{
    d->params = lines;
}

QString Database::paramValue(const QString &name) const
{
    for (const QString &line : d->params) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        if (line.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return QString();
}

void Database::attach(sqlite3 *hostHandle)
{
    if (!hostHandle)
        throw DatabaseError(QStringLiteral("Invalid database handle"));
    if (d->handle == hostHandle && d->attached)
        return;
    oracle::install(hostHandle);
    if (d->handle)
        close();
    d->handle = hostHandle;
    d->attached = true;
}

void Database::detach()
{
    if (!d->attached)
        return;
    for (Query *q : std::as_const(d->queries))
        q->close();
    d->handle = nullptr;
    d->attached = false;
}

bool Database::isAttached() const
{
    return d->attached && d->handle;
}

bool Database::connected() const
{
    return d->handle != nullptr;
}

void Database::open()
{
    if (d->handle)
        return;
    const QString file = installationSetting(QStringLiteral("Database/ServerName")).toString();
    if (file.isEmpty())
        throw DatabaseError(QStringLiteral(
            "No database for a stand-alone login: set Database/ServerName in %1").arg(settingsFilePath()));
    sqlite3 *h = nullptr;
    const int rc = sqlite3_open_v2(file.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    try {
        dbdetail::check(h, rc);
        oracle::install(h);
        const QString user = installationSetting(QStringLiteral("Database/UserName")).toString();
        if (!user.isEmpty())
            oracle::setUser(h, user.toUpper());
    } catch (...) {
        sqlite3_close_v2(h);
        throw;
    }
    d->handle = h;
    d->attached = false;
    if (afterConnect) {
        try {
            afterConnect(*this);
        } catch (...) {
            // A login whose set-up failed is no login.
            close();
            throw;
        }
    }
}

void Database::close()
{
    for (Query *q : std::as_const(d->queries))
        q->close();
    if (!d->handle)
        return;
    if (!d->attached)
        sqlite3_close_v2(d->handle);
    d->handle = nullptr;
    d->attached = false;
}

sqlite3 *Database::handle()
{
    if (!d->handle)
        open();
    return d->handle;
}

void Database::registerQuery(Query *q)
{
    if (q && !d->queries.contains(q))
        d->queries.append(q);
}

void Database::unregisterQuery(Query *q)
{
    d->queries.removeAll(q);
}

QString Database::settingsFilePath()
{
    return dbdetail::settingsFilePath();
}

QVariant Database::installationSetting(const QString &key)
{
    return dbdetail::setting(key);
}
