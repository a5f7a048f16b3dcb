#include "platform/db/Snapshot.h"

#include "platform/db/Database.h"
#include "platform/db/PgConnection.h"
#include "platform/db/SqliteCheck.h"

#include <libpq-fe.h>
#include <sqlite3.h>

namespace
{
void sqliteExec(sqlite3 *h, const char *sql)
{
    dbdetail::check(h, sqlite3_exec(h, sql, nullptr, nullptr, nullptr));
}

bool pgInTransaction(PGconn *conn)
{
    const PGTransactionStatusType s = PQtransactionStatus(conn);
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR;
}
} // namespace

Snapshot::Snapshot(Database &db)
    : m_db(db)
{
    if (db.isPostgres()) {
        PGconn *conn = db.pgConnection();
        // A host's failed transaction refuses the savepoint with its own message.
        const bool host = pgInTransaction(conn);
        dbdetail::pg::execScript(conn, host ? QStringLiteral("SAVEPOINT est03_snapshot")
                                            : QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ"));
        m_kind = host ? Kind::Savepoint : Kind::Transaction;
        return;
    }
    sqlite3 *h = db.handle();
    const bool host = sqlite3_get_autocommit(h) == 0;
    sqliteExec(h, host ? "SAVEPOINT est03_snapshot" : "BEGIN");
    m_kind = host ? Kind::Savepoint : Kind::Transaction;
}

Snapshot::~Snapshot()
{
    end();
}

void Snapshot::readOnlyFromHere()
{
    // SQLite has no such mode short of query_only, which would also refuse
    // the connection's own temporary tables.
    if (m_kind != Kind::Transaction || !m_db.isPostgres())
        return;
    dbdetail::pg::execScript(m_db.pgConnection(), QStringLiteral("SET TRANSACTION READ ONLY"));
}

bool Snapshot::isBroken() const
{
    return m_kind != Kind::None && m_db.connected() && m_db.isPostgres()
        && PQtransactionStatus(m_db.pgConnection()) == PQTRANS_INERROR;
}

void Snapshot::end() noexcept
{
    const Kind kind = m_kind;
    m_kind = Kind::None;
    if (kind == Kind::None || !m_db.connected())
        return;
    try {
        if (m_db.isPostgres()) {
            PGconn *conn = m_db.pgConnection();
            if (PQstatus(conn) != CONNECTION_OK)
                return;
            const bool failed = PQtransactionStatus(conn) == PQTRANS_INERROR;
            if (kind == Kind::Transaction)
                dbdetail::pg::execScript(conn, failed ? QStringLiteral("ROLLBACK") : QStringLiteral("COMMIT"));
            else
                dbdetail::pg::execScript(conn, failed ? QStringLiteral("ROLLBACK TO SAVEPOINT est03_snapshot; "
                                                                       "RELEASE SAVEPOINT est03_snapshot")
                                                      : QStringLiteral("RELEASE SAVEPOINT est03_snapshot"));
            return;
        }
        sqlite3 *h = m_db.handle();
        // Some failures (a full disk, no memory) end a SQLite transaction by themselves.
        if (kind == Kind::Transaction && sqlite3_get_autocommit(h) == 0
            && sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        if (kind == Kind::Savepoint && sqlite3_get_autocommit(h) == 0)
            sqlite3_exec(h, "RELEASE est03_snapshot", nullptr, nullptr, nullptr);
    } catch (...) {
        // The connection is gone or refuses: nothing of the host's is at stake.
    }
}
