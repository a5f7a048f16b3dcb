#include "platform/db/SqliteCheck.h"

#include "platform/db/DatabaseError.h"

#include <QThread>

#include <sqlite3.h>

#include <algorithm>

namespace dbdetail {

int check(sqlite3 *db, int rc)
{
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE)
        return rc;
    QString message;
    if (db) {
        message = QString::fromUtf8(sqlite3_errmsg(db));
        const int extended = sqlite3_extended_errcode(db);
        if ((extended & 0xff) == (rc & 0xff))
            rc = extended;
    }
    if (message.isEmpty())
        message = QString::fromUtf8(sqlite3_errstr(rc));
    throw DatabaseError(message, rc);
}

bool LockWait::again()
{
    if (!m_started) {
        m_started = true;
        m_deadline.setRemainingTime(kLockWaitMs);
    }
    if (m_deadline.hasExpired())
        return false;
    // Short sleeps first, as SQLite's own handler: most writers commit in a few milliseconds.
    QThread::msleep(std::min<qint64>(m_delayMs, std::max<qint64>(1, m_deadline.remainingTime())));
    m_delayMs = std::min(m_delayMs * 2, 50);
    return true;
}

int prepareWaiting(sqlite3 *db, const char *sql, int bytes, sqlite3_stmt **stmt, const char **tail)
{
    LockWait wait;
    for (;;) {
        const int rc = sqlite3_prepare_v2(db, sql, bytes, stmt, tail);
        if ((rc & 0xff) != SQLITE_BUSY || !wait.again())
            return rc;
    }
}

int stepWaiting(sqlite3_stmt *stmt, bool gaveRows, LockWait &wait)
{
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if ((rc & 0xff) != SQLITE_BUSY || gaveRows || !wait.again())
            return rc;
        sqlite3_reset(stmt);
    }
}

} // namespace dbdetail
