#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;
typedef struct pg_conn PGconn;

// What the ERP does for a plug-in: its own open connection with the host
// packages installed, logged in as a user, and the session rows that hand the
// library the connection parameters.
namespace HostSession
{
struct Parameters
{
    int language = 1;          // 1 Portuguese, 2 Spanish, 3 English
    int defaultCompany = 1;
    QString serverName;        // the database file
    QString userName;
};

// The host's server has its objects in every session: from now on every
// connection this process opens gets the host packages, the library's own
// stand-alone login included.
void serveEveryConnection();

// Opens (or, with createIfMissing, generates) the demo database, installs
// the Oracle dialect and host packages on the connection and logs in as
// `user` (the session's USER). Throws DatabaseError.
sqlite3 *open(const QString &path, const QString &user, bool createIfMissing, qint64 labels, quint64 seed);

// Writes the "*BDE*" rows the library reads and deletes at DBSync, and makes
// the company current in the host's session.
void writeSessionRows(sqlite3 *db, const Parameters &p);

// The same on a PostgreSQL host database: a session of the host's own (the
// dialect's helpers and the host's conventions in place) working as the
// user, and its rows.
PGconn *openServer(const QString &uri, const QString &user);
void writeSessionRows(PGconn *conn, const Parameters &p);
}
