#pragma once

#include <QString>

#include <functional>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

// Bounded waits on a PostgreSQL server: a server that accepts a connection
// and never answers, or freezes in the middle of a run, ends the wait with a
// message that names it instead of holding the program for good.
namespace dbdetail::pg {

// What a connection of our own gets unless its URI (or PGCONNECT_TIMEOUT)
// says otherwise: a connect timeout and TCP keepalives.
inline constexpr int kConnectTimeoutSeconds = 10;
inline constexpr int kKeepalivesIdleSeconds = 30;
inline constexpr int kKeepalivesIntervalSeconds = 10;
inline constexpr int kKeepalivesCount = 3;

// The longest the server may stay silent while a statement's answer is
// awaited: EST03_PG_ANSWER_TIMEOUT (whole seconds > 0), else 300 s, well
// above what a big report's statement takes.
inline constexpr int kAnswerTimeoutSeconds = 300;
int answerTimeoutSeconds();

// The server of a connection, for messages: "host:port" or the socket's path.
QString serverName(PGconn *conn);

// Sends a statement with send (a PQsend* call: 1 sent, 0 not) and waits for
// its results, never longer than the answer timeout of silence. Returns what
// PQexec would (the first error, else the last result; null when nothing
// could be sent). On a silent server the statement is cancelled and
// DatabaseError says which server gave no answer.
PGresult *answer(PGconn *conn, const std::function<int()> &send);

} // namespace dbdetail::pg
