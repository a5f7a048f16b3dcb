/*
 * Opens a host database, either an SQLite file or a PostgreSQL server, and sets the session's user
 * on it. The constructor chooses by the form of the location, attach passes the open handle to a
 * Database, and the destructor closes it. Both open functions close their handle before passing on
 * an error, because the destructor does not run when the constructor throws.
 */
#include "host/HostConnection.h"

#include "host/DemoData.h"
#include "host/HostDatabase.h"
#include "host/PgHostDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/PgConnection.h"
#include "platform/db/Secrets.h"
#include "platform/db/oracle/Oracle.h"
#include "platform/db/oracle/PgDialect.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace
{
QString userOf(const HostConnection::Options &o)
{
    // " demo " and "DEMO" log in as the same user.
    const QString user = o.user.trimmed().toUpper();
    if (user.isEmpty())
        throw DatabaseError(QStringLiteral("No user to log in as"));
    return user;
}
}

sqlite3 *HostConnection::openFile(const QString &path, const Options &options)
{
    // Checked first, so that a missing user name does not leave a newly generated file behind.
    const QString user = userOf(options);
    if (!QFileInfo(path).isFile()) {
        // Opening a missing file would create an empty database and hide a typo.
        if (!options.createIfMissing)
            throw DatabaseError(dbdetail::maskSecrets(QStringLiteral("No database file %1").arg(path)));
        // The other options keep their defaults: the data runs back from the current date and no
        // role password is stored.
        DemoData::Options demo;
        demo.labels = options.labels;
        demo.seed = options.seed;
        DemoData::generateFile(path, demo);
    }
    sqlite3 *db = nullptr;
    // Without SQLITE_OPEN_CREATE, a file that vanished after the check above gives an error, not
    // an empty database.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        const QString m = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        // SQLite usually returns a handle even when opening fails, and it must be closed. The
        // message is copied first because it belongs to that handle.
        sqlite3_close(db);
        throw DatabaseError(dbdetail::maskSecrets(QStringLiteral("Cannot open %1: %2").arg(path, m)), rc);
    }
    try {
        sqlite3_busy_timeout(db, options.busyTimeoutMs);
        HostDatabase::installPackages(db);
        oracle::setUser(db, user);
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    return db;
}

PGconn *HostConnection::openServer(const QString &uri, const Options &options)
{
    const QString user = userOf(options);
    PGconn *conn = dbdetail::pg::connect(uri);
    try {
        PgHostDatabase::openSession(conn);
        oracle::pg::setUser(conn, user);
    } catch (...) {
        dbdetail::pg::disconnect(conn);
        throw;
    }
    return conn;
}

QString HostConnection::nameOf(const QString &where)
{
    return dbdetail::pg::isUri(where) ? dbdetail::maskSecrets(where) : QFileInfo(where).absoluteFilePath();
}

HostConnection::HostConnection(const QString &where, const Options &options)
    : m_name(nameOf(where))
{
    if (dbdetail::pg::isUri(where))
        m_server = openServer(where, options);
    else
        m_file = openFile(where, options);
}

HostConnection::~HostConnection()
{
    // Accepts null, and with statements still unfinalized it delays the closing instead of
    // refusing it.
    sqlite3_close_v2(m_file);
    if (m_server)
        dbdetail::pg::disconnect(m_server);
}

void HostConnection::attach(Database &db) const
{
    if (m_server)
        db.attach(m_server);
    else
        db.attach(m_file);
}
