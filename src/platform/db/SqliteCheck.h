#pragma once

#include <QDeadlineTimer>

struct sqlite3;
struct sqlite3_stmt;

namespace dbdetail {

// The one place where SQLite result codes become exceptions: anything but
// SQLITE_OK, SQLITE_ROW and SQLITE_DONE throws DatabaseError carrying the
// connection's message and the extended result code. A full disk, the
// file-size limit and exhausted memory are said in words a user can act on:
// which folder or file, and what ran out.
int check(sqlite3 *db, int rc);

// How long the library's statements wait for a lock that another connection
// holds (a writer committing) before "database is locked" is reported.
constexpr int kLockWaitMs = 5000;

// SQLite answers SQLITE_BUSY at once when another connection holds the lock a
// statement needs, unless the connection has a busy handler. The library's
// statements wait for such a lock themselves instead of installing a handler
// on a connection that may be the host's: a handler the host set
// (sqlite3_busy_handler) cannot be read back to be restored, so the
// connection's handler and timeout stay exactly as the host left them, and a
// handler or timeout of the host's is waited out first.
class LockWait
{
public:
    // After a SQLITE_BUSY: true once the statement may try again (it waited a
    // little), false when the time is up.
    bool again();

private:
    QDeadlineTimer m_deadline;
    int m_delayMs = 1;
    bool m_started = false;
};

// sqlite3_prepare_v2 and sqlite3_step that wait for a lock as LockWait says.
// A statement is tried again only before it has given a row.
int prepareWaiting(sqlite3 *db, const char *sql, int bytes, sqlite3_stmt **stmt, const char **tail);
int stepWaiting(sqlite3_stmt *stmt, bool gaveRows, LockWait &wait);

} // namespace dbdetail
