// The Oracle dialect: the token rewrite, the rows of the semantics table that
// change numbers without an error, dates, SYSDATE and USER, blocks and roles.
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/oracle/Oracle.h"

#include <QtTest>

#include <sqlite3.h>

namespace {

// Host-side procedure used by the block tests: appends its argument to LOG.
void logCall(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    sqlite3 *db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO LOG(V) VALUES (?)", -1, &st, nullptr);
    if (argc > 0)
        sqlite3_bind_value(st, 1, argv[0]);
    else
        sqlite3_bind_text(st, 1, "()", -1, SQLITE_STATIC);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
    else
        sqlite3_result_null(ctx);
}

QStringList g_roleCalls;
void setRole(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const auto text = [](sqlite3_value *v) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)));
    };
    g_roleCalls << text(argv[0]) + "/" + text(argv[1]);
    if (text(argv[1]) != QLatin1String("s3cret"))
        sqlite3_result_error(ctx, "ORA-01979: missing or invalid password for role", -1);
    else
        sqlite3_result_null(ctx);
}

} // namespace

class TestOracleDialect : public QObject
{
    Q_OBJECT

    sqlite3 *m_handle = nullptr;
    Database *m_db = nullptr;

    void exec(const char *sql)
    {
        char *err = nullptr;
        if (sqlite3_exec(m_handle, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            const QString msg = QString::fromUtf8(err);
            sqlite3_free(err);
            QFAIL(qPrintable(msg));
        }
    }

    // Rows of a statement as "a|b" lines; NULL shown as "~".
    QStringList rows(const QString &sql, const QVariantMap &params = {})
    {
        Query q(*m_db);
        q.setSqlText(sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next()) {
            QStringList cells;
            for (const QString &f : q.fieldNames())
                cells << (q.isNull(f) ? QStringLiteral("~") : q.asString(f));
            Q_ASSERT(cells.size() == q.fieldCount());
            out << cells.join(u'|');
        }
        return out;
    }

private slots:
    void init()
    {
        QCOMPARE(sqlite3_open(":memory:", &m_handle), SQLITE_OK);
        m_db = new Database;
        m_db->attach(m_handle);
    }
    void cleanup()
    {
        delete m_db;
        sqlite3_close(m_handle);
    }

    void rewrite_data()
    {
        QTest::addColumn<QString>("oracle");
        QTest::addColumn<QString>("sqlite");

        QTest::newRow("schema object") << "SELECT V.CODIGO FROM NUVRA.V_POSICAO_ETIQUETA V"
                                       << "SELECT V.CODIGO FROM NUVRA__V_POSICAO_ETIQUETA V";
        QTest::newRow("schema in any case") << "select * from nuvra_ven.linha li"
                                            << "select * from nuvra_ven__linha li";
        QTest::newRow("alias.column stays") << "SELECT V.CODIGO, TMP.NUVRA FROM T V"
                                            << "SELECT V.CODIGO, TMP.NUVRA FROM T V";
        QTest::newRow("package function without parentheses")
            << "select NUVRA.PKG_NUVRA.Get_Empresa EMPRESA from dual"
            << "select NUVRA__PKG_NUVRA__Get_Empresa() EMPRESA from dual";
        QTest::newRow("package function in a condition")
            << "WHERE CODIGO_EMPRESA = NUVRA.PKG_NUVRA.GET_EMPRESA"
            << "WHERE CODIGO_EMPRESA = NUVRA__PKG_NUVRA__GET_EMPRESA()";
        QTest::newRow("schema function with arguments")
            << "SELECT NUVRA.SO_NUMERO(V.CODIGO_PRODUTO) N FROM T V"
            << "SELECT NUVRA__SO_NUMERO(V.CODIGO_PRODUTO) N FROM T V";
        QTest::newRow("literals and comments untouched")
            << "SELECT 'NUVRA.X || SYSDATE' A /* NUVRA.Y USER 1/2 */ FROM DUAL -- NUVRA.Z ''\n"
            << "SELECT 'NUVRA.X || SYSDATE' A /* NUVRA.Y USER 1/2 */ FROM DUAL -- NUVRA.Z ''\n";
        QTest::newRow("quoted alias untouched") << "SELECT USER \"USER\", SYSDATE \"Data\" FROM DUAL"
                                                << "SELECT ?1 \"USER\", ?2 \"Data\" FROM DUAL";
        QTest::newRow("SYSDATE numbered above every parameter")
            << "SELECT SYSDATE, ?2 /* ?3 */ FROM DUAL WHERE USER = ?1 AND SYSDATE > ?2"
            << "SELECT ?4, ?2 /* ?3 */ FROM DUAL WHERE ?5 = ?1 AND ?4 > ?2";
        QTest::newRow("a literal's ?N is text") << "SELECT '?40000' A, SYSDATE FROM DUAL"
                                               << "SELECT '?40000' A, ?1 FROM DUAL";
        QTest::newRow("old outer join inside a switched-off block")
            << "SELECT 1 FROM A /*P_X(R) AND A.X = B.X(+) P_X(R)*/"
            << "SELECT 1 FROM A /*P_X(R) AND A.X = B.X(+) P_X(R)*/";
        QTest::newRow("empty literal is NULL") << "SELECT '' A, 'it''s' B FROM DUAL"
                                               << "SELECT NULL A, 'it''s' B FROM DUAL";
        QTest::newRow("anonymous block with arguments")
            << "BEGIN NUVRA.PKG_NUVRA.SET_EMPRESA(?1); END;"
            << "SELECT NUVRA__PKG_NUVRA__SET_EMPRESA(?1)";
        QTest::newRow("procedure without arguments") << "BEGIN NUVRA.SET_NLS_PARAMETERS; END;"
                                                     << "SELECT NUVRA__SET_NLS_PARAMETERS()";
        QTest::newRow("block with a DELETE, no separators")
            << "BEGIN  NUVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE NUVRA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;"
            << "SELECT NUVRA_FIS__PKG_INCONSISTENCIA_CONTABIL__zera_inconsistencia();\nDELETE FROM NUVRA_FIS__INCONSISTENCIA_CONTABILIZACAO";
        QTest::newRow("DELETE without FROM") << "DELETE NUVRA.CLAUSULA_IN WHERE CHAVE = ?1"
                                             << "DELETE FROM NUVRA__CLAUSULA_IN WHERE CHAVE = ?1";
        QTest::newRow("DELETE FROM stays") << "DELETE FROM T WHERE A = 1" << "DELETE FROM T WHERE A = 1";
        QTest::newRow("concatenation") << "SELECT A || ' ' || B X FROM T"
                                       << "SELECT ORA_CONCAT(A, ' ', B) X FROM T";
        QTest::newRow("division") << "SELECT SUM(P) / COUNT(P) M FROM T"
                                  << "SELECT ORA_DIV(SUM(P), COUNT(P)) M FROM T";
        QTest::newRow("ascending terms get NULLS LAST")
            << "SELECT A FROM T ORDER BY A, B DESC, C ASC, D NULLS FIRST"
            << "SELECT A FROM T ORDER BY A NULLS LAST, B DESC NULLS FIRST, C ASC NULLS LAST, D NULLS FIRST";
        QTest::newRow("window ORDER BY")
            << "SELECT SUM(X) OVER (PARTITION BY A ORDER BY B) S FROM T"
            << "SELECT SUM(X) OVER (PARTITION BY A ORDER BY B NULLS LAST) S FROM T";
        QTest::newRow("ORDER BY before a switched-off block")
            << "SELECT A FROM T ORDER BY TMP.A /*P_X(R) ORDER BY B P_X(R)*/"
            << "SELECT A FROM T ORDER BY TMP.A NULLS LAST /*P_X(R) ORDER BY B P_X(R)*/";
        QTest::newRow("subquery ORDER BY inside parentheses")
            << "SELECT * FROM (SELECT A FROM T ORDER BY A) X"
            << "SELECT * FROM (SELECT A FROM T ORDER BY A NULLS LAST) X";
    }
    void rewrite()
    {
        QFETCH(QString, oracle);
        QFETCH(QString, sqlite);
        QCOMPARE(oracle::rewrite(oracle).sql, sqlite);
    }

    void setRoleBindsTheSecret()
    {
        const auto r = oracle::rewrite("SET ROLE NUVRA_USER IDENTIFIED BY s3cret");
        QVERIFY(r.sensitive);
        QVERIFY(!r.sql.contains("s3cret"));
        QCOMPARE(r.sql, QStringLiteral("SELECT ORA_SET_ROLE(?1, ?2)"));

        QCOMPARE(sqlite3_create_function_v2(m_handle, "ORA_SET_ROLE", 2, SQLITE_UTF8, nullptr, setRole,
                                            nullptr, nullptr, nullptr), SQLITE_OK);
        g_roleCalls.clear();
        Query q(*m_db);
        q.setSqlText("SET ROLE NUVRA_USER IDENTIFIED BY s3cret");
        q.execSql();
        QCOMPARE(g_roleCalls, QStringList{"NUVRA_USER/s3cret"});
        // The safe form: the password as a bound value, whatever it holds.
        q.setSqlText("SET ROLE NUVRA_USER IDENTIFIED BY :PWD");
        q.setParam("PWD", QStringLiteral("s3cret"));
        q.execSql();
        QCOMPARE(g_roleCalls.size(), 2);
        QCOMPARE(g_roleCalls.last(), QStringLiteral("NUVRA_USER/s3cret"));
        q.setSqlText("SET ROLE NUVRA_USER IDENTIFIED BY wrongpass");
        try {
            q.execSql();
            QFAIL("a wrong password must fail");
        } catch (const DatabaseError &e) {
            QVERIFY(!e.message().contains("wrongpass"));
            QVERIFY(e.message().contains("ORA-01979"));
        }
    }

    void rewriteRefusals_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");
        QTest::newRow("old outer join") << "SELECT 1 FROM A, B WHERE A.X = B.X (+)" << "LEFT JOIN";
        QTest::newRow("unterminated literal") << "SELECT 'x FROM DUAL" << "ORA-01756";
        QTest::newRow("block without END") << "BEGIN NUVRA.SET_NLS_PARAMETERS;" << "END";
    }
    void rewriteRefusals()
    {
        QFETCH(QString, sql);
        QFETCH(QString, message);
        try {
            oracle::rewrite(sql);
            QFAIL("accepted");
        } catch (const DatabaseError &e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }

    void blockRunsCallsInOrder()
    {
        exec("CREATE TABLE LOG(N INTEGER PRIMARY KEY, V)");
        exec("CREATE TABLE NUVRA_FIS__INCONSISTENCIA_CONTABILIZACAO(X)");
        exec("INSERT INTO NUVRA_FIS__INCONSISTENCIA_CONTABILIZACAO VALUES (1), (2)");
        for (const char *name : {"NUVRA__PKG_NUVRA__SET_EMPRESA", "NUVRA__SET_NLS_PARAMETERS"})
            for (int n : {0, 1})
                QCOMPARE(sqlite3_create_function_v2(m_handle, name, n, SQLITE_UTF8, nullptr, logCall,
                                                    nullptr, nullptr, nullptr), SQLITE_OK);
        Query q(*m_db);
        q.setSqlText("BEGIN NUVRA.SET_NLS_PARAMETERS; NUVRA.PKG_NUVRA.SET_EMPRESA(:empresa); "
                     "DELETE NUVRA_FIS.INCONSISTENCIA_CONTABILIZACAO; END;");
        q.setParam("empresa", 3.0);
        q.execSql();
        QCOMPARE(rows("SELECT V FROM LOG ORDER BY N"), QStringList({"()", "3"}));
        QCOMPARE(rows("SELECT COUNT(*) FROM NUVRA_FIS.INCONSISTENCIA_CONTABILIZACAO"), QStringList{"0"});
    }

    void failingBlockLeavesNothingDone()
    {
        exec("CREATE TABLE T(X); INSERT INTO T VALUES (1)");
        Query q(*m_db);
        q.setSqlText("BEGIN DELETE T; NUVRA.NO_SUCH_PROCEDURE; END;");
        QVERIFY_THROWS_EXCEPTION(DatabaseError, q.execSql());
        QCOMPARE(rows("SELECT COUNT(*) FROM T"), QStringList{"1"});
    }

    // Rows marked silent: each changes numbers without an error if missed.

    void silentEmptyStringIsNull()
    {
        exec("CREATE TABLE T(K, V)");
        Query ins(*m_db);
        ins.setSqlText("INSERT INTO T VALUES (:K, :V)");
        ins.setParam("K", 1);
        ins.setParam("V", QString(""));
        ins.execSql();
        ins.setParam("K", 2);
        ins.setParamNull("V");
        ins.execSql();
        QCOMPARE(rows("SELECT COUNT(*) FROM T WHERE V IS NULL"), QStringList{"2"});
        QCOMPARE(rows("SELECT COUNT(V), COUNT(*) FROM T"), QStringList{"0|2"});
        QCOMPARE(rows("SELECT COUNT(*) FROM T GROUP BY V"), QStringList{"2"});
        QCOMPARE(rows("SELECT COUNT(*) FROM T WHERE V = ''"), QStringList{"0"});
        QCOMPARE(rows("SELECT CASE WHEN '' IS NULL THEN 1 ELSE 0 END FROM DUAL"), QStringList{"1"});
        QCOMPARE(rows("SELECT TRIM('  ') IS NULL FROM DUAL"), QStringList{"1"});
    }

    void silentConcatenationWithNullDescription()
    {
        exec("CREATE TABLE NUVRA_VEN__LINHA(CODIGO_LINHA, DESCRICAO)");
        exec("INSERT INTO NUVRA_VEN__LINHA VALUES (10, NULL), (11, 'BOVINOS')");
        QCOMPARE(rows("SELECT CODIGO_LINHA||' '||DESCRICAO FROM NUVRA_VEN.LINHA ORDER BY CODIGO_LINHA"),
                 QStringList({"10 ", "11 BOVINOS"}));
    }

    void silentAverageIsRealDivision()
    {
        exec("CREATE TABLE T(PESO INTEGER)");
        exec("INSERT INTO T VALUES (3), (4), (NULL)");
        QCOMPARE(rows("SELECT SUM(NVL(PESO,0)) / COUNT(NVL(PESO,0)) MEDIA FROM T"), QStringList{"2.33333333333333"});
        exec("DELETE FROM T WHERE PESO IS NULL");
        QCOMPARE(rows("SELECT SUM(NVL(PESO,0)) / COUNT(NVL(PESO,0)) MEDIA FROM T"), QStringList{"3.5"});
    }

    void silentNullsSortLastAscending()
    {
        exec("CREATE TABLE T(A, B)");
        exec("INSERT INTO T VALUES (2, 'x'), (NULL, 'y'), (1, 'z')");
        QCOMPARE(rows("SELECT A FROM T ORDER BY A"), QStringList({"1", "2", "~"}));
        QCOMPARE(rows("SELECT A FROM T ORDER BY A DESC"), QStringList({"~", "2", "1"}));
        QCOMPARE(rows("SELECT B, ROW_NUMBER() OVER (ORDER BY A) R FROM T ORDER BY B"),
                 QStringList({"x|2", "y|3", "z|1"}));
    }

    void silentLikeIsCaseSensitive()
    {
        QCOMPARE(rows("SELECT CASE WHEN 'abc' LIKE 'A%' THEN 1 ELSE 0 END A, "
                      "CASE WHEN 'Abc' LIKE 'A%' THEN 1 ELSE 0 END B FROM DUAL"),
                 QStringList{"0|1"});
    }

    void silentTextCodeAgainstNumber()
    {
        exec("CREATE TABLE V(CODIGO_PRODUTO TEXT)");
        exec("INSERT INTO V VALUES ('12'), ('13')");
        const QString sql = "SELECT COUNT(*) FROM V WHERE V.CODIGO_PRODUTO = "
                            "DECODE(:P_CODIGO_PRODUTO, 0, V.CODIGO_PRODUTO, :P_CODIGO_PRODUTO)";
        QCOMPARE(rows(sql, {{"P_CODIGO_PRODUTO", 12.0}}), QStringList{"1"});
        QCOMPARE(rows(sql, {{"P_CODIGO_PRODUTO", 0.0}}), QStringList{"2"});
        QCOMPARE(rows("SELECT COUNT(*) FROM V WHERE TO_NUMBER(CODIGO_PRODUTO) = :P", {{"P", 13.0}}),
                 QStringList{"1"});
    }

    void dateArithmetic()
    {
        oracle::setClock(m_handle, QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
        QCOMPARE(rows("SELECT TRUNC(SYSDATE) - TRUNC(SYSDATE - 1.5) N FROM DUAL"), QStringList{"2"});
        QCOMPARE(rows("SELECT SYSDATE - TRUNC(SYSDATE) F FROM DUAL"), QStringList{"0.4375"});
        // BETWEEN is inclusive and the time counts.
        exec("CREATE TABLE E(D REAL)");
        Query ins(*m_db);
        ins.setSqlText("INSERT INTO E VALUES (:D)");
        ins.setParam("D", QDateTime(QDate(2024, 3, 10), QTime(10, 0)));
        ins.execSql();
        const QString between = "SELECT COUNT(*) FROM E WHERE D BETWEEN :A AND :B";
        QCOMPARE(rows(between, {{"A", QDate(2024, 3, 1)}, {"B", QDate(2024, 3, 10)}}), QStringList{"0"});
        QCOMPARE(rows(between, {{"A", QDate(2024, 3, 1)}, {"B", QDate(2024, 3, 11)}}), QStringList{"1"});
        QCOMPARE(rows("SELECT TRUNC(SYSDATE) - TRUNC(D) FROM E"), QStringList{"5"});
    }

    void sysdateAndUserComeFromTheConnection()
    {
        const QDateTime clock(QDate(2024, 3, 15), QTime(10, 30, 15, 999));
        oracle::setClock(m_handle, clock);
        oracle::setUser(m_handle, "JOAO");
        Query q(*m_db);
        q.setSqlText("SELECT SYSDATE, USER, TRIM(USER) USUARIO FROM DUAL");
        q.open();
        QCOMPARE(q.asDateTime("SYSDATE"), QDateTime(QDate(2024, 3, 15), QTime(10, 30, 15)));
        QCOMPARE(q.asString("USER"), QStringLiteral("JOAO"));
        QCOMPARE(q.asString("USUARIO"), QStringLiteral("JOAO"));
        // Back to the real clock.
        oracle::setClock(m_handle, QDateTime());
        q.close();
        q.open();
        QVERIFY(qAbs(q.asDateTime("SYSDATE").secsTo(QDateTime::currentDateTime())) < 5);
    }

    // Regression: SYSDATE placed before the parameters used to share slot 1.
    void sysdateDoesNotTakeAParameterSlot()
    {
        oracle::setClock(m_handle, QDateTime(QDate(2024, 3, 20), QTime(10, 0)));
        oracle::setUser(m_handle, "ANA");
        Query q(*m_db);
        q.setSqlText("SELECT TRUNC(SYSDATE) - TRUNC(:D) N, :P P, USER U, :D D FROM DUAL");
        q.setParam("D", QDate(2024, 3, 9));
        q.setParam("P", 0);
        q.open();
        QCOMPARE(q.asInteger("N"), 11);
        QCOMPARE(q.asInteger("P"), 0);
        QCOMPARE(q.asString("U"), QStringLiteral("ANA"));
        QCOMPARE(q.fieldNames(), QStringList({"N", "P", "U", "D"}));
        q.close();
        q.setSqlText("SELECT SYSDATE, USER, :P FROM DUAL");
        q.open();
        QCOMPARE(q.fieldNames(), QStringList({"SYSDATE", "USER", ":P"}));
    }

    void dayCounts_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<double>("days");
        QTest::newRow("epoch") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << 0.0;
        QTest::newRow("noon") << QDateTime(QDate(2024, 3, 15), QTime(12, 0)) << 45366.5;
        QTest::newRow("before epoch") << QDateTime(QDate(1899, 12, 29), QTime(6, 0)) << -0.75;
    }
    void dayCounts()
    {
        QFETCH(QDateTime, when);
        QFETCH(double, days);
        QCOMPARE(oracle::toDayCount(when), days);
        QCOMPARE(oracle::fromDayCount(days), when);
    }

    void installIsIdempotent()
    {
        QVERIFY(oracle::isInstalled(m_handle));
        oracle::install(m_handle);
        Database second;
        second.attach(m_handle);
        QCOMPARE(rows("SELECT DUMMY FROM DUAL"), QStringList{"X"});
    }
};

QTEST_GUILESS_MAIN(TestOracleDialect)
#include "tst_oracle_dialect.moc"
