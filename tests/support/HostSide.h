#pragma once

// The host's side of the connection it hands to the library, for tests that
// drive the EST03 window in the process and act as the host on the same
// connection meanwhile: the host's database opened as the host opens it
// (HostConnection), the library's Database attached to it, the session's
// company set, and the host's own statements.

#include "host/HostConnection.h"
#include "platform/db/Database.h"
#include "platform/db/PgConnection.h"
#include "platform/db/Query.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <stdexcept>

struct HostSide
{
    HostConnection connection;
    Database db;

    explicit HostSide(const QString &where, const QString &user = QStringLiteral("NUVRA"), int company = 1)
        : connection(where, optionsFor(user))
    {
        connection.attach(db);
        Query q(db);
        q.setSql({QStringLiteral("SELECT NUVRA.PKG_NUVRA.SET_EMPRESA(:E) FROM DUAL")});
        q.setParam(QStringLiteral("E"), double(company));
        q.open();
    }
    ~HostSide() { db.detach(); }
    HostSide(const HostSide &) = delete;
    HostSide &operator=(const HostSide &) = delete;

    sqlite3 *lite() const { return connection.file(); }
    PGconn *pg() const { return connection.server(); }

    // A statement of the host's own (its dialect, not the library's); throws.
    void exec(const QString &sql)
    {
        if (pg()) {
            dbdetail::pg::execScript(pg(), sql);
            return;
        }
        char *err = nullptr;
        if (sqlite3_exec(lite(), sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            const std::string m = err ? err : "error";
            sqlite3_free(err);
            throw std::runtime_error(m);
        }
    }
    // The host has a transaction open; it has failed (PostgreSQL refuses the rest of it).
    bool inTransaction() const
    {
        return pg() ? PQtransactionStatus(pg()) == PQTRANS_INTRANS || PQtransactionStatus(pg()) == PQTRANS_INERROR
                    : sqlite3_get_autocommit(lite()) == 0;
    }
    bool transactionFailed() const { return pg() && PQtransactionStatus(pg()) == PQTRANS_INERROR; }

private:
    static HostConnection::Options optionsFor(const QString &user)
    {
        HostConnection::Options o;
        o.user = user;
        return o;
    }
};
