#include "platform/db/SqliteCheck.h"

#include "platform/db/DatabaseError.h"
#include "platform/system/SystemCause.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace dbdetail {

namespace {

// The folder SQLite's unix VFS puts its temporary files in (sorts, temporary
// tables, statement journals), chosen as SQLite chooses it.
QString sqliteTempFolder()
{
    const char *candidates[] = {sqlite3_temp_directory, std::getenv("SQLITE_TMPDIR"), std::getenv("TMPDIR"),
                                "/var/tmp", "/usr/tmp", "/tmp", "."};
    for (const char *dir : candidates) {
        struct stat st {};
        if (dir && *dir && ::stat(dir, &st) == 0 && S_ISDIR(st.st_mode) && ::access(dir, W_OK | X_OK) == 0)
            return QFileInfo(QFile::decodeName(dir)).absoluteFilePath();
    }
    return QStringLiteral(".");
}

// A write SQLite could not make, named by the place that is full or by the
// file-size limit; SQLite's own text stays at the end. The temporary files
// are gone once the statement has failed, so only the database's disk can
// still be seen full: when it is not, the temporary folder was.
QString noRoom(sqlite3 *db, int systemError, const QString &sqliteText)
{
    const char *main = sqlite3_db_filename(db, "main");
    const QString database = main ? QFile::decodeName(main) : QString();
    const QString temp = sqliteTempFolder();
    if (systemError == EFBIG) {
        // A write stops at the limit: a database of exactly that size was
        // refused; one already larger than the limit may or may not have been.
        const qint64 size = database.isEmpty() ? -1 : QFileInfo(database).size();
        const QString cause = system_cause::fileSizeLimit();
        if (system_cause::atFileSizeLimit(size) && !system_cause::atFileSizeLimit(size - 1))
            return QStringLiteral("Não foi possível gravar o banco de dados %1: %2 (%3).").arg(database, cause, sqliteText);
        if (system_cause::atFileSizeLimit(size))
            return QStringLiteral("Não foi possível gravar o banco de dados %1 ou um arquivo temporário na pasta %2: %3 (%4).")
                .arg(database, temp, cause, sqliteText);
        return QStringLiteral("Não foi possível gravar um arquivo temporário do banco de dados na pasta %1: %2 (%3).")
            .arg(temp, cause, sqliteText);
    }
    if (!database.isEmpty() && system_cause::isFull(database))
        return QStringLiteral("Não foi possível gravar o banco de dados %1: %2 (%3).")
            .arg(database, system_cause::full(database), sqliteText);
    return QStringLiteral("A pasta temporária %1, onde o banco de dados guarda os resultados intermediários das consultas, "
                          "está cheia (%2).")
        .arg(temp, sqliteText);
}

} // namespace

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
    // What ran out, in words a user can act on.
    const int primary = rc & 0xff;
    const int systemError = db ? sqlite3_system_errno(db) : 0;
    if (primary == SQLITE_NOMEM)
        message = system_cause::outOfMemory();
    else if (db && (primary == SQLITE_FULL || (primary == SQLITE_IOERR && (systemError == ENOSPC || systemError == EFBIG))))
        message = noRoom(db, primary == SQLITE_FULL ? ENOSPC : systemError, message);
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
