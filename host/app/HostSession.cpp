/*
 * Prepares a SQLite host session for the library: it inserts the connection parameters as rows of
 * NUVRA__NUVRA_SESSION, then sets the current company through a package function.
 * serveEveryConnection acts on connections opened later, so it has to run before the host opens
 * its own.
 */
#include "HostSession.h"

#include "host/HostDatabase.h"
#include "platform/db/DatabaseError.h"

#include <sqlite3.h>

namespace
{
void check(sqlite3 *db, int rc)
{
    // DONE and ROW are normal answers of sqlite3_step, so they pass like OK.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)), rc);
}
}

namespace HostSession
{
void serveEveryConnection()
{
    HostDatabase::installPackagesOnEveryConnection();
}

void writeSessionRows(sqlite3 *db, const Parameters &p)
{
    const QList<QPair<QString, QString>> rows = {
        {QStringLiteral("*BDE*SERVER NAME"), p.serverName},
        {QStringLiteral("*BDE*USER NAME"), p.userName},
        {QStringLiteral("*BDE*LANGUAGE"), QString::number(p.language)},
        {QStringLiteral("*BDE*DEFAULT COMPANY"), QString::number(p.defaultCompany)},
    };
    sqlite3_stmt *st = nullptr;
    check(db, sqlite3_prepare_v2(db, "INSERT INTO NUVRA__NUVRA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (?, ?, ?)",
                                 -1, &st, nullptr));
    int order = 0;
    for (const auto &[name, value] : rows) {
        const QByteArray n = name.toUtf8(), v = value.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since n and v die at the end of each turn.
        sqlite3_bind_text(st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 3, ++order);
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE) {
            // Finalized before check, which throws and would otherwise leak the statement.
            sqlite3_finalize(st);
            check(db, rc);
        }
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);

    // The host's own session works in its default company.
    check(db, sqlite3_prepare_v2(db, "SELECT NUVRA__PKG_NUVRA__SET_EMPRESA(?)", -1, &st, nullptr));
    sqlite3_bind_int(st, 1, p.defaultCompany);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    check(db, rc);
}
}
