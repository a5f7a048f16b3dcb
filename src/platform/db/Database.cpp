/*
 * Keeps one connection, SQLite or PostgreSQL, and lends it to the queries registered with it. A
 * connection comes in through attach(), where the host stays its owner, or through open(), which
 * reads the installation settings; both install the dialect before they store the connection.
 * handle() and pgConnection() call open() when nothing is there yet. detach() and close() close
 * the registered queries before they let go of the connection those queries run on.
 */
#include "platform/db/Database.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/PgConnection.h"
#include "platform/db/Query.h"
#include "platform/db/Settings.h"
#include "platform/db/SqliteCheck.h"
#include "platform/db/oracle/Oracle.h"
#include "platform/db/oracle/PgDialect.h"

#include <QList>

#include <sqlite3.h>

// At most one of handle and pg is set, and attached decides whether close() really closes it or
// only forgets it. The queries are not owned; the list serves to reach them.
struct Database::Private
{
    QString name;
    QStringList params;
    sqlite3 *handle = nullptr;
    PGconn *pg = nullptr;       // instead of handle on PostgreSQL
    bool attached = false;      // the connection belongs to the host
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
    // The queries are not deleted here, so those still registered can outlive this object and have
    // to be told before d goes.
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
    // The first line whose name matches wins. Each line is split at its first '=' and nothing is
    // trimmed: with "Role=a=b", asking for "ROLE" gives "a=b".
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
    // Done before the old connection is closed: if this throws, the previous connection and its
    // queries stay as they were.
    oracle::install(hostHandle);
    if (d->handle || d->pg)
        close();
    d->handle = hostHandle;
    d->attached = true;
}

void Database::attach(std::nullptr_t)
{
    throw DatabaseError(QStringLiteral("Invalid database handle"));
}

void Database::attach(PGconn *hostConnection)
{
    if (!hostConnection)
        throw DatabaseError(QStringLiteral("Invalid database handle"));
    if (d->pg == hostConnection && d->attached)
        return;
    oracle::pg::install(hostConnection);
    if (d->handle || d->pg)
        close();
    d->pg = hostConnection;
    d->attached = true;
}

void Database::detach()
{
    // A connection made by open() is left alone here; close() is what ends it.
    if (!d->attached)
        return;
    for (Query *q : std::as_const(d->queries))
        q->close();
    d->handle = nullptr;
    d->pg = nullptr;
    d->attached = false;
}

bool Database::isAttached() const
{
    return d->attached && (d->handle || d->pg);
}

bool Database::connected() const
{
    return d->handle != nullptr || d->pg != nullptr;
}

bool Database::isPostgres() const
{
    if (d->pg)
        return true;
    if (d->handle)
        return false;
    // Not connected yet: the answer is the kind open() would choose, found without logging in.
    return dbdetail::pg::isUri(installationSetting(QStringLiteral("Database/ServerName")).toString());
}

void Database::open()
{
    if (d->handle || d->pg)
        return;
    const QString file = installationSetting(QStringLiteral("Database/ServerName")).toString();
    if (file.isEmpty())
        throw DatabaseError(QStringLiteral(
            "No database for a stand-alone login: set Database/ServerName in %1").arg(settingsFilePath()));
    if (dbdetail::pg::isUri(file)) {
        PGconn *conn = dbdetail::pg::connect(file, installationSetting(QStringLiteral("Database/UserName")).toString(),
                                             installationSetting(QStringLiteral("Database/Password")).toString());
        try {
            oracle::pg::install(conn);
        } catch (...) {
            // Not stored in d yet, so close() could not reach this connection later.
            dbdetail::pg::disconnect(conn);
            throw;
        }
        // Stored before the hook runs, so that a query made in afterConnect finds this connection
        // instead of starting another login.
        d->pg = conn;
        d->attached = false;
        runAfterConnect();
        return;
    }
    sqlite3 *h = nullptr;
    // Without SQLITE_OPEN_CREATE a wrong file name is an error, not a new empty database.
    const int rc = sqlite3_open_v2(file.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    try {
        dbdetail::check(h, rc);
        oracle::install(h);
        const QString user = installationSetting(QStringLiteral("Database/UserName")).toString();
        if (!user.isEmpty())
            oracle::setUser(h, user.toUpper());
    } catch (...) {
        // SQLite usually hands out a handle even when opening fails, so it must be closed on this
        // path too; closing a null one does nothing.
        sqlite3_close_v2(h);
        throw;
    }
    d->handle = h;
    d->attached = false;
    runAfterConnect();
}

void Database::runAfterConnect()
{
    if (!afterConnect)
        return;
    try {
        afterConnect(*this);
    } catch (...) {
        // A login whose set-up failed is no login.
        close();
        throw;
    }
}

void Database::close()
{
    for (Query *q : std::as_const(d->queries))
        q->close();
    if (!d->handle && !d->pg)
        return;
    if (!d->attached && d->handle)
        sqlite3_close_v2(d->handle);
    if (!d->attached && d->pg)
        dbdetail::pg::disconnect(d->pg);
    d->handle = nullptr;
    d->pg = nullptr;
    d->attached = false;
}

sqlite3 *Database::handle()
{
    if (!d->handle && !d->pg)
        open();
    // Also reached after open(), since the settings may have led to a PostgreSQL server.
    if (!d->handle)
        throw DatabaseError(QStringLiteral("The connection is a PostgreSQL one, not SQLite"));
    return d->handle;
}

PGconn *Database::pgConnection()
{
    if (!d->handle && !d->pg)
        open();
    if (!d->pg)
        throw DatabaseError(QStringLiteral("The connection is a SQLite one, not PostgreSQL"));
    return d->pg;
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
