#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

// The PostgreSQL driver behind Database and Query (libpq). Every libpq
// result is checked here; failures become DatabaseError carrying the
// server's text (with the Oracle code in front where Oracle has one, so that
// the host's error messages apply).
namespace dbdetail::pg {

struct ResultDeleter
{
    void operator()(PGresult *r) const;
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// True for "postgresql://..." and "postgres://..." (libpq connection URIs).
bool isUri(const QString &text);
// Opens a connection of our own: the URI, and when not empty the user and
// the password (no secret appears in a message: see maskSecrets). Client
// encoding UTF8; a connect timeout and TCP keepalives unless the URI sets
// them (PgWait.h). Throws DatabaseError.
PGconn *connect(const QString &uri, const QString &user = QString(), const QString &password = QString());
void disconnect(PGconn *conn);

// Checks that a connection handed over by a host is open and speaks UTF-8.
void checkUsable(PGconn *conn);

// One statement, parameters as texts ($1, $2 ...; a null QVariant is NULL;
// QByteArray values go as bytea). Returns the checked result. Every
// statement waits for its answer within a bound (PgWait.h).
Result exec(PGconn *conn, const QString &sql, const QList<QVariant> &params = {}, bool binaryRows = false);
// Several statements without parameters (simple query protocol).
void execScript(PGconn *conn, const QString &sql);
// The first column of the first row as text ("" when NULL or no row).
QString scalar(PGconn *conn, const QString &sql, const QList<QVariant> &params = {});

// What Query runs: an Oracle-dialect statement with "?N" placeholders and
// the values of its parameters (in order of N). Rows of the last statement
// that returns columns go to fields/rows when keepRows.
void run(PGconn *conn, const QString &positionalSql, const QStringList &paramNames, const QList<QVariant> &values,
         bool keepRows, QStringList *fields, QList<QVariantList> *rows, int *changes);

// The text form of a bound value (numbers as Oracle writes them, dates ISO).
QByteArray textOf(const QVariant &value);

} // namespace dbdetail::pg
