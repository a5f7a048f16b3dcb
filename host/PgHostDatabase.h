#pragma once

#include "host/DemoData.h"

#include <QString>

struct sqlite3;
typedef struct pg_conn PGconn;

// The demo host database on PostgreSQL (15, with orafce).
//
// The host objects are real schemas and tables (NUVRA_VEN.LINHA is the table
// linha of schema nuvra_ven), with the columns of the SQLite host schema
// (HostDatabase.h): numbers numeric, texts text, dates timestamp. The host
// packages are server functions named SCHEMA.PACKAGE__FUNCTION
// (NUVRA.PKG_NUVRA.GET_EMPRESA is nuvra.pkg_nuvra__get_empresa()); the
// session's state (current company, date conventions, role) lives in
// settings of the session. The session tables (NUVRA.CLAUSULA_IN,
// NUVRA.NUVRA_SESSION, the pending accounting inconsistencies) are views
// that show each session only its own rows.
//
// Every function throws DatabaseError with the server's message.
namespace PgHostDatabase
{
// Replaces the host schemas of the database by the objects of a SQLite host
// database (its tables, indexes and views), with their rows when withRows,
// and adds the session tables and the host packages. An empty host database:
// pass a SQLite database made by HostDatabase::createSchema.
void createFrom(sqlite3 *source, PGconn *target, bool withRows);

// An empty host database (schema, indexes, packages, no rows).
void createSchema(PGconn *target);

// The demo plant of DemoData for these options (the same rows as in a
// SQLite file made with the same options), written into the database of a
// postgresql:// URI. Replaces the host schemas there.
DemoData::Summary generateDemo(const QString &uri, const DemoData::Options &options);

// What the host does for each of its sessions: the Oracle dialect's helpers,
// the host's date conventions, and session rows of ended sessions removed.
void openSession(PGconn *conn);

// Host settings (table NUVRA.PARAMETRO_HOST).
void setSetting(PGconn *conn, const QString &name, const QString &value);
QString setting(PGconn *conn, const QString &name);
}
