// bench_statement_texts: the dialect on statement texts of unusual size, and
// what case-sensitive LIKE costs without the connection-wide pragma.
//
//   bench_statement_texts [--runs N]
//
// Sizes (each through Query: parameter parsing, rewrite, prepare, run):
//   N distinct parameters   SELECT COUNT(*) FROM DUAL WHERE 1 IN (:P0, ..., :PN-1)
//   N chained divisions     SELECT 1/2/.../N FROM DUAL (rewritten; SQLite refuses the depth)
// printed for two sizes each, so that the growth shows (linear: twice the time
// for twice the size). SQLite's own code generation looks each numbered
// parameter up in a list, so the largest sizes grow faster inside SQLite.
//
// LIKE: rows of a 200,000-row table matched by a literal and by a bound
// pattern, the dialect's GLOB form next to SQLite's LIKE made case-sensitive
// by PRAGMA case_sensitive_like on a second connection.

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/oracle/Oracle.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <sqlite3.h>

#include <cstdio>
#include <functional>

namespace
{
double bestMs(int runs, const std::function<void()> &f)
{
    double b = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        b = std::min(b, t.nsecsElapsed() / 1e6);
    }
    return b;
}

void parameters(Database &db, int n, int runs)
{
    QStringList names;
    for (int i = 0; i < n; ++i)
        names << QStringLiteral(":P%1").arg(i);
    const QString sql = "SELECT COUNT(*) N FROM DUAL WHERE 1 IN (" + names.join(", ") + ")";
    qint64 found = 0;
    int run = 0;
    const double ms = bestMs(runs, [&] {
        Query q(db);
        // A text of its own per run: the rewrite caches per text.
        q.setSqlText(sql + QStringLiteral(" -- run %1").arg(++run));
        for (int i = 0; i < n; ++i)
            q.setParam(QStringLiteral("P%1").arg(i), i);
        q.open();
        found = q.asInteger("N");
    });
    std::printf("  %6d distinct parameters  %9.1f ms  (row found: %lld)\n", n, ms, static_cast<long long>(found));
}

void divisions(Database &db, int n, int runs)
{
    QStringList numbers;
    for (int i = 1; i <= n; ++i)
        numbers << QString::number(i);
    const QString sql = "SELECT " + numbers.join(u'/') + " FROM DUAL";
    QString outcome;
    int run = 0;
    const double ms = bestMs(runs, [&] {
        Query q(db);
        q.setSqlText(sql + QStringLiteral(" -- run %1").arg(++run));
        try {
            q.open();
            outcome = q.asString(q.fieldNames().value(0));
        } catch (const DatabaseError &e) {
            outcome = e.message();
        }
    });
    const double rewriteMs = bestMs(runs, [&] { oracle::rewrite(sql + QStringLiteral(" -- rewrite %1").arg(++run)); });
    std::printf("  %6d chained divisions    %9.1f ms  (rewrite alone %.1f ms; %s)\n", n, ms, rewriteMs,
                qPrintable(outcome.left(40)));
}

void like(int runs)
{
    sqlite3 *dialect = nullptr;
    sqlite3 *pragma = nullptr;
    sqlite3_open(":memory:", &dialect);
    sqlite3_open(":memory:", &pragma);
    const char *fill = "CREATE TABLE T(NOME TEXT);"
                       "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 200000)"
                       " INSERT INTO T SELECT printf('%s PRODUTO %d', CASE I % 3 WHEN 0 THEN 'Carne' WHEN 1"
                       " THEN 'carne' ELSE 'Miudo' END, I) FROM N";
    sqlite3_exec(dialect, fill, nullptr, nullptr, nullptr);
    sqlite3_exec(pragma, fill, nullptr, nullptr, nullptr);
    sqlite3_exec(pragma, "PRAGMA case_sensitive_like=ON", nullptr, nullptr, nullptr);
    Database db;
    db.attach(dialect);

    const auto count = [&](const QString &sql, const QVariant &pattern) {
        Query q(db);
        q.setSqlText(sql);
        if (pattern.isValid())
            q.setParam("P", pattern);
        q.open();
        return q.asInteger("N");
    };
    const auto raw = [&](const char *sql, const char *pattern) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(pragma, sql, -1, &st, nullptr);
        if (pattern)
            sqlite3_bind_text(st, 1, pattern, -1, SQLITE_STATIC);
        sqlite3_step(st);
        const qint64 n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return n;
    };
    qint64 a = 0, b = 0, c = 0, d = 0;
    const double literal = bestMs(runs, [&] { a = count("SELECT COUNT(*) N FROM T WHERE NOME LIKE 'Carne%1%'", {}); });
    const double bound = bestMs(runs, [&] {
        b = count("SELECT COUNT(*) N FROM T WHERE NOME LIKE :P", QStringLiteral("Carne%1%"));
    });
    const double rawLiteral = bestMs(runs, [&] { c = raw("SELECT COUNT(*) FROM T WHERE NOME LIKE 'Carne%1%'", nullptr); });
    const double rawBound = bestMs(runs, [&] { d = raw("SELECT COUNT(*) FROM T WHERE NOME LIKE ?1", "Carne%1%"); });
    std::printf("  LIKE over 200000 rows      literal pattern %7.1f ms (pragma LIKE %7.1f ms, %.2fx)  rows %lld/%lld\n",
                literal, rawLiteral, literal / rawLiteral, static_cast<long long>(a), static_cast<long long>(c));
    std::printf("                             bound pattern   %7.1f ms (pragma LIKE %7.1f ms, %.2fx)  rows %lld/%lld\n",
                bound, rawBound, bound / rawBound, static_cast<long long>(b), static_cast<long long>(d));
    db.detach();
    sqlite3_close(dialect);
    sqlite3_close(pragma);
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption runs("runs", "Timed runs per case (best is kept).", "n", "3");
    parser.addHelpOption();
    parser.addOption(runs);
    parser.process(app);
    const int n = std::max(1, parser.value(runs).toInt());

    sqlite3 *handle = nullptr;
    sqlite3_open(":memory:", &handle);
    {
        Database db;
        db.attach(handle);
        std::printf("statement texts:\n");
        for (int size : {7500, 15000})
            parameters(db, size, n);
        for (int size : {12500, 25000})
            divisions(db, size, n);
        db.detach();
    }
    sqlite3_close(handle);
    like(n);
    return 0;
}
