/*
 * Rebuilds a SQLite database on PostgreSQL. The SQLite catalogue is read into Table and Column
 * lists, which drive both the generated DDL and the COPY streams, so each part sees the same
 * names, types and column order. createFrom runs the sequence: drop and recreate the schemas,
 * create tables, load rows, then add indexes, views, session tables and package SQL. createSchema
 * and generateDemo each prepare an in-memory SQLite source and hand it to createFrom. openSession
 * and the settings functions need a database that createFrom has already filled.
 */
#include "host/PgHostDatabase.h"

#include "host/HostDatabase.h"
#include "host/SqliteUtil.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/PgConnection.h"
#include "platform/db/oracle/NumberText.h"
#include "platform/db/oracle/Oracle.h"
#include "platform/db/oracle/PgDialect.h"

#include "PgHostPackagesSql.h"

#include <QRegularExpression>
#include <QStringList>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

using dbdetail::pg::exec;
using dbdetail::pg::execScript;

struct Column
{
    QString name;
    QString type;       // PostgreSQL type
    bool notNull = false;
    QString defaultValue;
    int pk = 0;         // position in the primary key, 0 when not in it
};

// The columns stay in SQLite's declared order; copyRows relies on it to match them by index with
// SELECT *.
struct Table
{
    QString sqliteName;     // NUVRA_VEN__LINHA
    QString pgName;         // nuvra_ven.linha
    QList<Column> columns;
};

// NUVRA_VEN__LINHA -> nuvra_ven.linha
QString pgName(const QString &flattened)
{
    // Only the first double underscore separates the schema, so A__B__C becomes a.b__c. A name
    // without one is just lowercased and gets no schema.
    const qsizetype cut = flattened.indexOf(QStringLiteral("__"));
    if (cut < 0)
        return flattened.toLower();
    return flattened.left(cut).toLower() + u'.' + flattened.mid(cut + 2).toLower();
}

// Dates are day counts in the SQLite schema, declared DATE; a REAL column is
// a date when its name says so, apart from the other real numbers (weights,
// quantities).
bool isDateColumn(const QString &name)
{
    // The word must stand between underscores or at an end of the name: data_pedido and validade
    // match, database does not. Case is ignored because tablesOf passes names already in lower
    // case.
    static const QRegularExpression re(QStringLiteral("(^|_)(DATA|VALIDADE)(_|$)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch();
}

// Matches on parts of the declared type, as SQLite accepts free-form type names. DATETIME gives
// timestamp, INTEGER gives numeric, and REAL gives timestamp for data_pedido but numeric for peso.
// Whatever matches no test, an empty type included, becomes text.
QString pgType(const QString &name, const QString &sqliteType)
{
    const QString t = sqliteType.toUpper();
    if (t.startsWith(QLatin1String("DATE")) || t.startsWith(QLatin1String("TIMESTAMP")))
        return QStringLiteral("timestamp");
    if (t.contains(QLatin1String("INT")) || t.contains(QLatin1String("NUM")))
        return QStringLiteral("numeric");
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")))
        return isDateColumn(name) ? QStringLiteral("timestamp") : QStringLiteral("numeric");
    if (t.contains(QLatin1String("BLOB")))
        return QStringLiteral("bytea");
    return QStringLiteral("text");
}

QList<Table> tablesOf(sqlite3 *db, const char *schema)
{
    QList<Table> out;
    // A bare underscore is a LIKE wildcard, so both are escaped to demand a real double
    // underscore. That also keeps out SQLite's own tables such as sqlite_sequence.
    const QByteArray list = QByteArray("SELECT name FROM ") + schema
        + ".sqlite_master WHERE type = 'table' AND name LIKE '%\\_\\_%' ESCAPE '\\' ORDER BY name";
    sql::Statement st(db, list.constData());
    while (st.step()) {
        Table t;
        t.sqliteName = st.columnText(0);
        t.pgName = pgName(t.sqliteName);
        const QByteArray info = QByteArray("PRAGMA ") + schema + ".table_info(\"" + t.sqliteName.toUtf8() + "\")";
        sql::Statement cols(db, info.constData());
        while (cols.step()) {
            Column c;
            c.name = cols.columnText(1).toLower();
            c.type = pgType(c.name, cols.columnText(2));
            c.notNull = cols.columnInt(3) != 0;
            // This is the default's SQL text as declared, quotes included, and createTable pastes
            // it into the DDL unchanged. It must therefore be valid in PostgreSQL too.
            c.defaultValue = cols.columnIsNull(4) ? QString() : cols.columnText(4);
            c.pk = int(cols.columnInt(5));
            t.columns.append(c);
        }
        out.append(t);
    }
    return out;
}

// The extra text holds complete column definitions and goes before the table's own columns;
// sessionTables uses it to add its bookkeeping columns.
QString createTable(const Table &t, const QString &name, const QString &extra = QString())
{
    QStringList defs;
    if (!extra.isEmpty())
        defs << extra;
    QList<QPair<int, QString>> pk;
    for (const Column &c : t.columns) {
        QString d = c.name + u' ' + c.type;
        if (c.notNull)
            d += QStringLiteral(" NOT NULL");
        if (!c.defaultValue.isEmpty())
            d += QStringLiteral(" DEFAULT ") + c.defaultValue;
        defs << d;
        if (c.pk > 0)
            pk.append({c.pk, c.name});
    }
    // Key order can differ from column order: with a at key position 2 and b at position 1,
    // sorting the pairs gives PRIMARY KEY (b, a).
    std::sort(pk.begin(), pk.end());
    if (!pk.isEmpty()) {
        QStringList names;
        for (const auto &p : pk)
            names << p.second;
        defs << QStringLiteral("PRIMARY KEY (") + names.join(QStringLiteral(", ")) + u')';
    }
    return QStringLiteral("CREATE TABLE ") + name + QStringLiteral(" (\n  ") + defs.join(QStringLiteral(",\n  "))
        + QStringLiteral("\n);\n");
}

QString indexesOf(sqlite3 *db, const Table &t)
{
    QString out;
    const QByteArray list = "PRAGMA index_list(\"" + t.sqliteName.toUtf8() + "\")";
    sql::Statement st(db, list.constData());
    while (st.step()) {
        const QString origin = st.columnText(3);
        // The PRIMARY KEY clause written by createTable already makes this index.
        if (origin == u"pk")
            continue;
        const QString index = st.columnText(1);
        QStringList cols;
        const QByteArray info = "PRAGMA index_info(\"" + index.toUtf8() + "\")";
        sql::Statement ic(db, info.constData());
        while (ic.step())
            cols << ic.columnText(2).toLower();
        // Index names live in the table's schema.
        QString name = index.toLower();
        // SQLite names the indexes behind UNIQUE constraints itself, so they get a new name here.
        // The number is one more than the lines written so far for this table: after two indexes,
        // the next automatic one on nuvra_ven.linha is linha_u3. Other indexes only lose their
        // schema prefix, since CREATE INDEX takes no schema in the index name.
        if (name.startsWith(QStringLiteral("sqlite_autoindex_")))
            name = t.pgName.section(u'.', 1) + QStringLiteral("_u") + QString::number(out.count(u'\n') + 1);
        else
            name = pgName(index).section(u'.', 1);
        out += QStringLiteral("CREATE %1INDEX %2 ON %3 (%4);\n")
                   .arg(st.columnInt(2) ? QStringLiteral("UNIQUE ") : QString(), name, t.pgName,
                        cols.join(QStringLiteral(", ")));
    }
    return out;
}

// Reuses the stored CREATE VIEW text, changing only the table names, so the rest of each view must
// be SQL that both databases accept. Views are created in name order; one that reads another view
// must sort after it.
QString viewsOf(sqlite3 *db)
{
    QString out;
    sql::Statement st(db, "SELECT sql FROM sqlite_master WHERE type = 'view' AND name LIKE '%\\_\\_%' ESCAPE '\\' ORDER BY name");
    // Group 1 is the schema, NUVRA with at most one suffix of letters, and group 2 the object:
    // NUVRA_VEN__LINHA becomes NUVRA_VEN.LINHA, which PostgreSQL folds to lower case when
    // unquoted.
    static const QRegularExpression flat(QStringLiteral("\\b(NUVRA(?:_[A-Z]+)?)__([A-Z0-9_]+)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    while (st.step()) {
        QString text = st.columnText(0);
        text.replace(flat, QStringLiteral("\\1.\\2"));
        out += text + QStringLiteral(";\n");
    }
    return out;
}

// The session tables: rows kept with the session that wrote them (its
// server process and start), shown through a view of the session's own rows.
QString sessionTables(const QList<Table> &tables)
{
    // The process id alone is not enough to name a session, because the system reuses ids; the
    // start time tells two such sessions apart.
    QString out = QStringLiteral(R"SQL(
CREATE FUNCTION nuvra.sessao_atual() RETURNS text LANGUAGE sql STABLE AS
$$ SELECT pg_backend_pid()::text || '@' || (SELECT extract(epoch FROM backend_start)::text
                                             FROM pg_stat_get_activity(pg_backend_pid())) $$;
)SQL");
    QString cleanup;
    for (const Table &t : tables) {
        const QString base = t.pgName + QStringLiteral("__sessao");
        // The view made below does not show sessao, so a row inserted through it takes the default
        // and belongs to the inserting session. For nuvra.clausula_in the table is
        // nuvra.clausula_in__sessao and the view keeps the plain name.
        out += createTable(t, base, QStringLiteral("sessao text NOT NULL DEFAULT nuvra.sessao_atual(), ordem bigserial"));
        QStringList cols;
        for (const Column &c : t.columns)
            cols << c.name;
        out += QStringLiteral("CREATE INDEX %1__sessao_i1 ON %2 (sessao);\n").arg(t.pgName.section(u'.', 1), base);
        out += QStringLiteral("CREATE VIEW %1 AS SELECT %2 FROM %3 WHERE sessao = nuvra.sessao_atual();\n")
                   .arg(t.pgName, cols.join(QStringLiteral(", ")), base);
        // The key must be built exactly as in sessao_atual, or rows of live sessions would be
        // deleted. Null start times are left out because NOT IN against a list holding a null is
        // never true, and nothing would be removed.
        cleanup += QStringLiteral("  DELETE FROM %1 WHERE sessao NOT IN (SELECT pid::text || '@' || extract(epoch FROM "
                                  "backend_start)::text FROM pg_stat_activity WHERE backend_start IS NOT NULL);\n")
                       .arg(base);
    }
    // Comes after the tables, since PostgreSQL checks the body of an SQL function when it is
    // created.
    out += QStringLiteral("CREATE FUNCTION nuvra.limpa_sessoes() RETURNS void LANGUAGE sql AS $$\n") + cleanup
        + QStringLiteral("$$;\n");
    return out;
}

// Gives one field in COPY's text format. The choice goes by the storage class of the value itself,
// because SQLite lets a column hold values of other types than the declared one.
QByteArray copyField(const Column &c, sqlite3_stmt *st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL:
        return "\\N";
    case SQLITE_INTEGER:
        // A column declared DATE has numeric affinity, so SQLite stores a whole day count such as
        // 45000.0 as an integer. Without this test a date with no time part would be sent as a
        // bare number.
        if (c.type == u"timestamp")
            return oracle::fromDayCount(double(sqlite3_column_int64(st, i)))
                .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
        return QByteArray::number(sqlite3_column_int64(st, i));
    case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(st, i);
        if (c.type == u"timestamp")
            return oracle::fromDayCount(d).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
        return oracle::text::plainNumber(d).toLatin1();
    }
    case SQLITE_BLOB: {
        const QByteArray b(static_cast<const char *>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i));
        // COPY removes one level of backslashes, so two are sent for the one that starts bytea's
        // hex form: bytes 0A FF go out as \\x0aff. An empty blob leaves just the prefix, which
        // reads as an empty bytea and not as null.
        return "\\\\x" + b.toHex();
    }
    default: {
        QByteArray t(reinterpret_cast<const char *>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
        if (c.type == u"bytea")
            return "\\\\x" + t.toHex();
        // Backslashes are doubled first; done later, that step would also double those added for
        // tabs and line breaks, and a tab would arrive as a backslash and a t.
        t.replace('\\', "\\\\").replace('\t', "\\t").replace('\n', "\\n").replace('\r', "\\r");
        return t;
    }
    }
}

// Streams one table through COPY. Once the server has entered copy mode, the copy must be ended
// and its results read to the end before the connection can take another command, so errors while
// reading rows are held back until then.
void copyRows(sqlite3 *source, PGconn *target, const Table &t)
{
    QStringList cols;
    for (const Column &c : t.columns)
        cols << c.name;
    const QString copy = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(t.pgName, cols.join(QStringLiteral(", ")));
    PGresult *r = PQexec(target, copy.toUtf8().constData());
    const bool ready = r && PQresultStatus(r) == PGRES_COPY_IN;
    const QString startError = QString::fromUtf8(PQerrorMessage(target)).trimmed();
    PQclear(r);
    if (!ready)
        throw DatabaseError(startError);

    const QByteArray select = "SELECT * FROM \"" + t.sqliteName.toUtf8() + "\"";
    QByteArray buffer;
    QString failure;
    try {
        sql::Statement st(source, select.constData());
        while (st.step()) {
            // Field i of SELECT * pairs with column i of the list that also named the COPY
            // columns.
            for (int i = 0; i < t.columns.size(); ++i) {
                if (i)
                    buffer += '\t';
                buffer += copyField(t.columns.at(i), st.handle(), i);
            }
            buffer += '\n';
            // Sends about 1 MiB at a time, which bounds memory on large tables; the remainder goes
            // out after the loop.
            if (buffer.size() > (1 << 20)) {
                if (PQputCopyData(target, buffer.constData(), int(buffer.size())) != 1)
                    throw DatabaseError(QString::fromUtf8(PQerrorMessage(target)).trimmed());
                buffer.clear();
            }
        }
        if (!buffer.isEmpty() && PQputCopyData(target, buffer.constData(), int(buffer.size())) != 1)
            throw DatabaseError(QString::fromUtf8(PQerrorMessage(target)).trimmed());
    } catch (const DatabaseError &e) {
        failure = e.message();
    }
    // A message in place of null makes the server abort the COPY, so a failed read leaves none of
    // this table's rows behind.
    if (PQputCopyEnd(target, failure.isEmpty() ? nullptr : failure.toUtf8().constData()) != 1)
        throw DatabaseError(QString::fromUtf8(PQerrorMessage(target)).trimmed());
    QString endError;
    // PQgetResult must be called until it returns null, even after an error. The first error is
    // kept.
    while (PGresult *res = PQgetResult(target)) {
        if (PQresultStatus(res) != PGRES_COMMAND_OK && endError.isEmpty())
            endError = QString::fromUtf8(PQresultErrorMessage(res)).trimmed();
        PQclear(res);
    }
    // The local failure goes first, since the server's error in that case only reports the abort
    // requested above.
    if (!failure.isEmpty())
        throw DatabaseError(failure);
    if (!endError.isEmpty())
        throw DatabaseError(QStringLiteral("%1: %2").arg(t.pgName, endError));
}

// Numbers the messages from 1 in list order. The list must not be empty, as VALUES without rows is
// a syntax error.
QString errorMessagesTable()
{
    QString out = QStringLiteral("INSERT INTO nuvra.mensagem_erro_conhecida (ordem, chave, mensagem) VALUES\n");
    const auto known = HostDatabase::knownErrorMessages();
    QStringList rows;
    const auto quote = [](QString s) { return u'\'' + s.replace(u'\'', QStringLiteral("''")) + u'\''; };
    // Both texts go into a single arg call; chained calls would treat a %3 inside the first text
    // as a placeholder.
    for (int i = 0; i < known.size(); ++i)
        rows << QStringLiteral("(%1, %2, %3)").arg(i + 1).arg(quote(known[i].first), quote(known[i].second));
    return out + rows.join(QStringLiteral(",\n")) + QStringLiteral(";\n");
}

} // namespace

namespace PgHostDatabase {

void createFrom(sqlite3 *source, PGconn *target, bool withRows)
{
    dbdetail::pg::checkUsable(target);
    // The warning level silences the notices of the DROP statements and stays set on this
    // connection. ora_set_role is dropped by name because it lives in public, which dropping the
    // host schemas does not touch.
    QString ddl = QStringLiteral("SET client_min_messages = warning;\n"
                                 "CREATE EXTENSION IF NOT EXISTS orafce;\n"
                                 "CREATE EXTENSION IF NOT EXISTS pgcrypto;\n"
                                 "DROP FUNCTION IF EXISTS public.ora_set_role(text, text);\n");
    for (const QString &schema : HostDatabase::schemas())
        ddl += QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE;\nCREATE SCHEMA %1;\n").arg(schema.toLower());
    const QList<Table> tables = tablesOf(source, "main");
    for (const Table &t : tables)
        ddl += createTable(t, t.pgName);
    execScript(target, ddl);

    // Rows go in before the secondary indexes exist, so each index is built once over the full
    // table instead of being updated per row.
    if (withRows) {
        for (const Table &t : tables)
            copyRows(source, target, t);
    }

    QString rest;
    for (const Table &t : tables)
        rest += indexesOf(source, t);
    rest += viewsOf(source);

    // The connection's own objects of the SQLite host, as session tables.
    sqlite3 *scratch = nullptr;
    // sqlite3_open usually returns a handle even when it fails, so it is closed on that path too;
    // closing null does nothing.
    if (sqlite3_open(":memory:", &scratch) != SQLITE_OK) {
        sqlite3_close(scratch);
        throw DatabaseError(QStringLiteral("out of memory"));
    }
    try {
        // The packages create their temporary tables on this connection only, so they are read
        // from its temp schema before it is closed.
        HostDatabase::installPackages(scratch);
        rest += sessionTables(tablesOf(scratch, "temp"));
    } catch (...) {
        sqlite3_close(scratch);
        throw;
    }
    sqlite3_close(scratch);

    // Follows the tables, views and session objects so that its SQL can refer to them.
    rest += QString::fromUtf8(kPgHostPackagesSql);
    rest += errorMessagesTable();
    // Gives the planner statistics on the loaded rows at once, without waiting for autovacuum.
    rest += QStringLiteral("ANALYZE;\n");
    execScript(target, rest);
}

// Derives the schema from an empty in-memory SQLite database, so the table definitions are kept in
// one place. The label indexes must be made before createFrom, which copies only what it finds in
// the catalogue.
void createSchema(PGconn *target)
{
    sqlite3 *empty = nullptr;
    if (sqlite3_open(":memory:", &empty) != SQLITE_OK) {
        sqlite3_close(empty);
        throw DatabaseError(QStringLiteral("out of memory"));
    }
    try {
        HostDatabase::createSchema(empty);
        HostDatabase::createLabelIndexes(empty);
        createFrom(empty, target, false);
    } catch (...) {
        sqlite3_close(empty);
        throw;
    }
    sqlite3_close(empty);
}

DemoData::Summary generateDemo(const QString &uri, const DemoData::Options &options)
{
    // One generator: the plant is made in SQLite and copied row for row.
    sqlite3 *plant = nullptr;
    if (sqlite3_open(":memory:", &plant) != SQLITE_OK) {
        sqlite3_close(plant);
        throw DatabaseError(QStringLiteral("out of memory"));
    }
    PGconn *conn = nullptr;
    try {
        // The rows are generated before connecting, so a failure here leaves the target database
        // as it was.
        const DemoData::Summary summary = DemoData::generate(plant, options);
        conn = dbdetail::pg::connect(uri);
        createFrom(plant, conn, true);
        dbdetail::pg::disconnect(conn);
        sqlite3_close(plant);
        return summary;
    } catch (...) {
        // Still null when generate or connect threw, in which case there is nothing to disconnect.
        if (conn)
            dbdetail::pg::disconnect(conn);
        sqlite3_close(plant);
        throw;
    }
}

void openSession(PGconn *conn)
{
    oracle::addSchemas(HostDatabase::schemas());
    oracle::pg::install(conn);
    // Both functions are created by createFrom, so this fails on a database without the host
    // schemas. The clean-up is needed because session rows sit in permanent tables and outlast
    // their connection.
    execScript(conn, QStringLiteral("SELECT nuvra.set_nls_parameters(); SELECT nuvra.limpa_sessoes();"));
}

void setSetting(PGconn *conn, const QString &name, const QString &value)
{
    // ON CONFLICT needs a unique constraint or index on nome; with it, setting a name again
    // replaces its value.
    exec(conn, QStringLiteral("INSERT INTO nuvra.parametro_host (nome, valor) VALUES ($1, $2) "
                              "ON CONFLICT (nome) DO UPDATE SET valor = EXCLUDED.valor"),
         {name, value});
}

QString setting(PGconn *conn, const QString &name)
{
    return dbdetail::pg::scalar(conn, QStringLiteral("SELECT valor FROM nuvra.parametro_host WHERE nome = $1"), {name});
}

} // namespace PgHostDatabase
