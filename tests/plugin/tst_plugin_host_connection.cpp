// A host's own statements on the connection it hands to the library give the
// same results before DBSync, while the library works on it, and after
// LibExit: the Oracle dialect is the library's business, not the host's.

#include "host/HostDatabase.h"
#include "plugin/EST03.h"

#include <QApplication>
#include <QLibrary>
#include <QtTest>
#include <sqlite3.h>

namespace
{
// Statements whose results SQLite's own meaning decides and the Oracle
// dialect would change: LIKE's case, '' and its length, text functions,
// integer division, concatenation with NULL, a table named DUAL.
const char *const kProbes[] = {
    "SELECT 'a' LIKE 'A', 'abc' LIKE 'A%', 'a_c' LIKE 'abc'",
    "SELECT length(''), length('ação'), typeof('')",
    "SELECT '' IS NULL, coalesce('', 'x'), nullif('', '') IS NULL",
    "SELECT upper('äbc'), lower('ÄBC')",
    "SELECT substr('ABCDEFG', 0, 3), substr('ABC', 2, 0)",
    "SELECT trim('   '), ltrim('  x'), rtrim('x  ') || '|'",
    "SELECT 7 / 2, 'a' || NULL",
    "SELECT DUMMY FROM DUAL",
    "SELECT decode(1, 1, 'a')",
    "SELECT nvl(NULL, 1)",
};

// Each probe's first row as "a|b|c", or its error.
QStringList probe(sqlite3 *db)
{
    QStringList out;
    for (const char *sql : kProbes) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
            out << QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
            continue;
        }
        QStringList cells;
        if (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
                cells << (t ? QString::fromUtf8(t) : QStringLiteral("NULL"));
            }
        }
        sqlite3_finalize(st);
        out << cells.join(u'|');
    }
    return out;
}
}

class TstPluginHostConnection : public QObject
{
    Q_OBJECT

private slots:
    void hostStatementsAreUnchanged()
    {
        QLibrary lib(qEnvironmentVariable("EST03_BIN_DIR") + QStringLiteral("/libEST03.so"));
        QVERIFY2(lib.load(), qPrintable(lib.errorString()));
        auto DBSync = reinterpret_cast<EST03_DBSync_t>(lib.resolve("DBSync"));
        auto Ex_F_REstoqueGeral = reinterpret_cast<EST03_Ex_F_REstoqueGeral_t>(lib.resolve("Ex_F_REstoqueGeral"));
        auto LibExit = reinterpret_cast<EST03_LibExit_t>(lib.resolve("LibExit"));
        QVERIFY(DBSync && Ex_F_REstoqueGeral && LibExit);

        sqlite3 *host = nullptr;
        QCOMPARE(sqlite3_open(":memory:", &host), SQLITE_OK);
        const QStringList plain = probe(host);
        // Sanity: the probes do see SQLite's own meaning.
        QCOMPARE(plain.first(), QStringLiteral("1|1|0"));
        QVERIFY(plain.at(7).startsWith("error: no such table"));

        HostDatabase::createSchema(host);
        HostDatabase::installPackages(host);
        QCOMPARE(probe(host), plain);

        QCOMPARE(DBSync(0, host, 0), 0);
        QCOMPARE(probe(host), plain);

        // The EST03 window reads the database as it opens (Oracle text: DUAL,
        // DECODE, NVL ...); the host's statements still mean what they meant.
        QCOMPARE(Ex_F_REstoqueGeral(0, 0), 0);
        QCOMPARE(probe(host), plain);
        for (QWidget *w : QApplication::topLevelWidgets())
            w->hide();

        QCOMPARE(LibExit(), 0);
        QCOMPARE(probe(host), plain);
        sqlite3_close(host);
    }
};

QTEST_MAIN(TstPluginHostConnection)
#include "tst_plugin_host_connection.moc"
