#pragma once

// One connection of the test's own to either engine, adopted by a Database:
// a SQLite file (or ":memory:") or a postgresql:// URI (a PgCluster's).
// Statements go through Query, in the library's dialect.

#include "platform/db/Database.h"
#include "platform/db/PgConnection.h"
#include "platform/db/Query.h"

#include <QString>
#include <QVariantMap>

#include <libpq-fe.h>
#include <sqlite3.h>

struct Connection
{
    sqlite3 *lite = nullptr;
    PGconn *pg = nullptr;
    int openStatus = SQLITE_OK;   // sqlite3_open's, on SQLite
    Database db;

    explicit Connection(const QString &where)
    {
        if (dbdetail::pg::isUri(where)) {
            pg = dbdetail::pg::connect(where);
            db.attach(pg);
        } else {
            openStatus = sqlite3_open(where.toUtf8().constData(), &lite);
            db.attach(lite);
        }
    }
    ~Connection()
    {
        db.detach();
        sqlite3_close(lite);
        if (pg)
            dbdetail::pg::disconnect(pg);
    }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void exec(const QString &sql, const QVariantMap &params = {})
    {
        Query q(db);
        q.setSqlText(sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.execSql();
    }
    bool inTransaction() const
    {
        return pg ? PQtransactionStatus(pg) != PQTRANS_IDLE : sqlite3_get_autocommit(lite) == 0;
    }
};
