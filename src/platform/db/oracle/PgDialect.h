#pragma once

#include <QDateTime>
#include <QString>

typedef struct pg_conn PGconn;

// Oracle dialect on a PostgreSQL session (PostgreSQL 15 with orafce).
//
// install() checks that the database has the orafce extension (its schema
// "oracle" gives DUAL, TO_DATE, INSTR ...) and creates the helpers of the
// rewrite (PgRewrite.h) in the session's own schema pg_temp: they vanish with
// the session, and the session's search path, settings and the host's own
// statements stay as they were. A second call on the same session does
// nothing.
//
// The server clock (SYSDATE) and the user (USER) of the session are settings
// of the session itself (est03.clock, est03.user), so every copy of this code
// and the server functions see the same values.
namespace oracle::pg {

void install(PGconn *conn);
bool isInstalled(PGconn *conn);

// SYSDATE is this moment (whole seconds) when valid, the server's clock in
// the session's time zone when invalid (the default).
void setClock(PGconn *conn, const QDateTime &now);
QDateTime sysdate(PGconn *conn);

// USER: this name when set, else the session's login role in upper case.
void setUser(PGconn *conn, const QString &user);
QString user(PGconn *conn);

} // namespace oracle::pg
