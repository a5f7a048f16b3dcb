// The host's session on a PostgreSQL host database (est03-host --db postgresql://...).

#include "HostSession.h"

#include "platform/db/PgConnection.h"

namespace HostSession
{
void writeSessionRows(PGconn *conn, const Parameters &p)
{
    const QList<QPair<QString, QString>> rows = {
        {QStringLiteral("*BDE*SERVER NAME"), p.serverName},
        {QStringLiteral("*BDE*USER NAME"), p.userName},
        {QStringLiteral("*BDE*LANGUAGE"), QString::number(p.language)},
        {QStringLiteral("*BDE*DEFAULT COMPANY"), QString::number(p.defaultCompany)},
    };
    int order = 0;
    for (const auto &[name, value] : rows)
        dbdetail::pg::exec(conn, QStringLiteral("INSERT INTO nuvra.nuvra_session (name, c_value, n_value) VALUES ($1, $2, $3)"),
                           {name, value, ++order});
    // The host's own session works in its default company.
    dbdetail::pg::exec(conn, QStringLiteral("SELECT nuvra.pkg_nuvra__set_empresa($1)"), {p.defaultCompany});
}
}
