#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;
typedef struct pg_conn PGconn;

// What the ERP does for a plug-in once its connection is open (the host
// opens it through HostConnection): the session rows that hand the library
// the connection parameters.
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

// Writes the "*BDE*" rows the library reads and deletes at DBSync, and makes
// the company current in the host's session.
void writeSessionRows(sqlite3 *db, const Parameters &p);

// The same on a PostgreSQL host database.
void writeSessionRows(PGconn *conn, const Parameters &p);
}
