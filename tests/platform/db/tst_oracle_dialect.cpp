// The Oracle dialect: the token rewrite, the rows of the semantics table that
// change numbers without an error, dates, SYSDATE and USER, blocks and roles.
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/oracle/Oracle.h"

#include <cmath>
#include <QtTest>

#include <sqlite3.h>

namespace {

// Host-side procedure used by the block tests: appends its argument to LOG.
void logCall(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // Taking the connection from the call context lets one function serve any handle it is
    // registered on, and the row goes into the database that runs the block.
    sqlite3 *db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO LOG(V) VALUES (?)", -1, &st, nullptr);
    // A call without arguments logs "()", so the test can tell it from a call that passed NULL.
    if (argc > 0)
        sqlite3_bind_value(st, 1, argv[0]);
    else
        sqlite3_bind_text(st, 1, "()", -1, SQLITE_STATIC);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    // A failed insert becomes an error of the SQL function, which makes the calling statement fail
    // too instead of losing a log entry.
    if (rc != SQLITE_DONE)
        sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
    else
        sqlite3_result_null(ctx);
}

// An SQLite function is a plain C callback without access to the test object, so the calls it sees
// are kept here. The test clears the list before its first use.
QStringList g_roleCalls;
// Plays the host's part of SET ROLE. It records the role and password it was given before checking
// them, so the test can see which values arrived as bound parameters.
void setRole(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const auto text = [](sqlite3_value *v) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)));
    };
    g_roleCalls << text(argv[0]) + "/" + text(argv[1]);
    // The error text leaves the password out, as the test requires of the whole message.
    if (text(argv[1]) != QLatin1String("s3cret"))
        sqlite3_result_error(ctx, "ORA-01979: missing or invalid password for role", -1);
    else
        sqlite3_result_null(ctx);
}

// The schemas these tests name; the dialect flattens only what a program registers.
const QStringList kSchemas = {QStringLiteral("NUVRA"), QStringLiteral("NUVRA_FIS"), QStringLiteral("NUVRA_VEN")};

} // namespace

// Checks the dialect at two levels: the rewritten text itself, through oracle::rewrite, and the
// rows that SQLite returns when a Query runs such text. Each test gets a new in-memory connection
// from init, with the schemas registered again, and cleanup takes it down. Tables are made with
// exec, which skips the dialect and so uses flattened names, while rows and Query go through it.
// Schemas are shared by the whole process, whereas the clock and the user are set on one handle.
class TestOracleDialect : public QObject
{
    Q_OBJECT

    sqlite3 *m_handle = nullptr;
    Database *m_db = nullptr;

    // Sends SQL straight to SQLite, so a table of a schema must be named as the rewrite names it,
    // for example NUVRA_VEN__LINHA. QFAIL only leaves this helper: the test is marked as failed,
    // but its caller goes on.
    void exec(const char *sql)
    {
        char *err = nullptr;
        if (sqlite3_exec(m_handle, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            // The message is copied before sqlite3_free, because the buffer comes from SQLite and
            // is gone afterwards.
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
        // A DatabaseError is not caught here. Tests of refused statements depend on it reaching
        // them.
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next()) {
            QStringList cells;
            // NULL needs its own mark, or it would look the same as an empty text in the joined
            // line.
            for (const QString &f : q.fieldNames())
                cells << (q.isNull(f) ? QStringLiteral("~") : q.asString(f));
            Q_ASSERT(cells.size() == q.fieldCount());
            out << cells.join(u'|');
        }
        return out;
    }

private slots:
    // Runs before every test, not once for all, so tables, functions, clock and user of one test
    // cannot reach the next.
    void init()
    {
        // The schema list outlives the connection, and some tests empty it. Without this line, the
        // result of a test would depend on which one ran before it.
        oracle::setSchemas(kSchemas);
        QCOMPARE(sqlite3_open(":memory:", &m_handle), SQLITE_OK);
        m_db = new Database;
        m_db->attach(m_handle);
    }
    void cleanup()
    {
        // The Database goes first and the handle after it, since attach leaves closing the handle
        // to the test.
        delete m_db;
        sqlite3_close(m_handle);
    }

    // The dialect knows no schema of its own: a dotted name stays alias.column
    // until the program names its first part, and a rewrite cached before
    // does not outlive the change.
    void onlyRegisteredSchemasAreFlattened()
    {
        const QString sql = QStringLiteral("SELECT * FROM NUVRA_VEN.LINHA");
        oracle::setSchemas({QStringLiteral("NUVRA")});
        // The same text is rewritten under three schema lists. This first call may leave a cached
        // result, and the later ones would show it if a change of the list did not make it
        // invalid.
        QCOMPARE(oracle::rewrite(sql).sql, sql);
        oracle::setSchemas(kSchemas);
        QCOMPARE(oracle::rewrite(sql).sql, QStringLiteral("SELECT * FROM NUVRA_VEN__LINHA"));
        oracle::setSchemas({});
        QCOMPARE(oracle::rewrite(sql).sql, sql);
        // With the list empty, even a name that was registered a moment ago must no longer be a
        // schema.
        QVERIFY(!oracle::isSchema(QStringLiteral("nuvra")));
    }

    // The host and the plug-in each add the schemas they name, in either
    // order: neither takes the other's away, and a rewrite cached before a
    // schema arrived does not outlive it.
    void addedSchemasJoinTheOthers()
    {
        const QString sql = QStringLiteral("SELECT * FROM NUVRA_VEN.LINHA");
        oracle::setSchemas({});
        oracle::addSchemas({QStringLiteral("NUVRA")});
        QCOMPARE(oracle::rewrite(sql).sql, sql);
        // Adds a name in lower case together with one that is already there. The table in the
        // unchanged statement must now be flattened, although the text was rewritten before.
        oracle::addSchemas({QStringLiteral("nuvra_ven"), QStringLiteral("NUVRA")});
        QCOMPARE(oracle::rewrite(sql).sql, QStringLiteral("SELECT * FROM NUVRA_VEN__LINHA"));
        oracle::addSchemas({QStringLiteral("Nuvra")});
        // Names are kept in upper case and compared that way, so NUVRA appears once after being
        // added three times in two spellings.
        QCOMPARE(oracle::schemas(), QStringList({QStringLiteral("NUVRA"), QStringLiteral("NUVRA_VEN")}));
        QCOMPARE(oracle::rewrite(sql).sql, QStringLiteral("SELECT * FROM NUVRA_VEN__LINHA"));
    }

    // Pairs of input and exact output text. Nothing is run, so tables and functions need not
    // exist, and a change of spacing or brackets in the rewrite fails a row even if the SQL means
    // the same.
    void rewrite_data()
    {
        QTest::addColumn<QString>("oracle");
        QTest::addColumn<QString>("sqlite");

        QTest::newRow("schema object") << "SELECT V.CODIGO FROM NUVRA.V_POSICAO_ETIQUETA V"
                                       << "SELECT V.CODIGO FROM NUVRA__V_POSICAO_ETIQUETA V";
        QTest::newRow("schema in any case") << "select * from nuvra_ven.linha li"
                                            << "select * from nuvra_ven__linha li";
        // Only the first part of a dotted name can be a schema. In TMP.NUVRA the schema's name is
        // a column, so the text stays.
        QTest::newRow("alias.column stays") << "SELECT V.CODIGO, TMP.NUVRA FROM T V"
                                            << "SELECT V.CODIGO, TMP.NUVRA FROM T V";
        // Oracle lets a function without arguments be called without brackets, and SQLite does
        // not, so () is added. FROM DUAL becomes a subquery with one row.
        QTest::newRow("package function without parentheses")
            << "select NUVRA.PKG_NUVRA.Get_Empresa EMPRESA from dual"
            << "select NUVRA__PKG_NUVRA__Get_Empresa() EMPRESA from (SELECT 'X' AS DUMMY) DUAL";
        QTest::newRow("package function in a condition")
            << "WHERE CODIGO_EMPRESA = NUVRA.PKG_NUVRA.GET_EMPRESA"
            << "WHERE CODIGO_EMPRESA = NUVRA__PKG_NUVRA__GET_EMPRESA()";
        QTest::newRow("schema function with arguments")
            << "SELECT NUVRA.SO_NUMERO(V.CODIGO_PRODUTO) N FROM T V"
            << "SELECT NUVRA__SO_NUMERO(V.CODIGO_PRODUTO) N FROM T V";
        QTest::newRow("literals and comments untouched")
            << "SELECT 'NUVRA.X || SYSDATE' A /* NUVRA.Y USER 1/2 it's */ FROM T -- NUVRA.Z ''\n"
            << "SELECT 'NUVRA.X || SYSDATE' A /* NUVRA.Y USER 1/2 it's */ FROM T -- NUVRA.Z ''\n";
        // USER and SYSDATE become parameters numbered in the order they appear. A quoted "USER" is
        // a name and must not be replaced.
        QTest::newRow("quoted alias untouched") << "SELECT USER \"USER\", SYSDATE \"Data\" FROM T"
                                                << "SELECT ?1 \"USER\", ?2 \"Data\" FROM T";
        // Placeholders in comments are no slots; the executor binds ours first.
        QTest::newRow("SYSDATE numbered above every placeholder")
            << "SELECT SYSDATE, ?2 /* ?3 */ FROM T WHERE USER = ?1 AND SYSDATE > ?2"
            << "SELECT ?3, ?2 /* ?3 */ FROM T WHERE ?4 = ?1 AND ?3 > ?2";
        // Counting the ?40000 inside the literal would push SYSDATE to ?40001. Only placeholders
        // in the code count, so it gets ?1.
        QTest::newRow("a literal's ?N is text") << "SELECT '?40000' A, SYSDATE FROM T"
                                               << "SELECT '?40000' A, ?1 FROM T";
        QTest::newRow("largest placeholder in a comment") << "SELECT SYSDATE /* ?2147483647 */ FROM T"
                                                         << "SELECT ?1 /* ?2147483647 */ FROM T";
        // Twenty digits do not fit a 64-bit integer. The placeholder is left as written, and
        // SYSDATE gets ?1000000000 and not a number that has wrapped around.
        QTest::newRow("placeholder beyond any limit") << "SELECT ?99999999999999999999, SYSDATE FROM T"
                                                     << "SELECT ?99999999999999999999, ?1000000000 FROM T";
        // The (+) is refused in code but has no meaning inside a comment, so the whole comment
        // passes through unchanged.
        QTest::newRow("old outer join inside a switched-off block")
            << "SELECT 1 FROM A /*P_X(R) AND A.X = B.X(+) P_X(R)*/"
            << "SELECT 1 FROM A /*P_X(R) AND A.X = B.X(+) P_X(R)*/";
        // Only a literal with nothing in it becomes NULL. The doubled quote in 'it''s' stands for
        // one apostrophe and must not be taken for an empty literal.
        QTest::newRow("empty literal is NULL") << "SELECT '' A, 'it''s' B FROM T"
                                               << "SELECT NULL A, 'it''s' B FROM T";
        QTest::newRow("empty blob stays a blob") << "SELECT x'' A, X'41' B FROM T"
                                                 << "SELECT x'' A, X'41' B FROM T";
        QTest::newRow("DUAL is a one-row subquery") << "SELECT DUMMY FROM DUAL"
                                                    << "SELECT DUMMY FROM (SELECT 'X' AS DUMMY) DUAL";
        QTest::newRow("DUAL with an alias") << "SELECT D.DUMMY FROM dual D, T"
                                            << "SELECT D.DUMMY FROM (SELECT 'X' AS DUMMY) D, T";
        // DUAL is replaced only where a table can stand. T.DUAL is a column and keeps its name.
        QTest::newRow("DUAL in a FROM list") << "SELECT 1 FROM T, DUAL WHERE T.DUAL = 1"
                                             << "SELECT 1 FROM T, (SELECT 'X' AS DUMMY) DUAL WHERE T.DUAL = 1";
        // A call is renamed only if its name stands alone and its arguments fit the builtin:
        // T.UPPER(A) and TRIM with two arguments stay as they are.
        QTest::newRow("builtins under our names")
            << "SELECT UPPER(A), LENGTH(A), SUBSTR(A, 2), T.UPPER(A), TRIM(A, 'x') FROM T"
            << "SELECT ORA_UPPER(A), ORA_LENGTH(A), ORA_SUBSTR(A, 2), T.UPPER(A), TRIM(A, 'x') FROM T";
        // Native where it reads each column once or tests constants only.
        QTest::newRow("NVL of a column is a call, of a builtin's value native")
            << "SELECT NVL(PESO,0), NVL(UPPER(A), 'x') FROM T"
            << "SELECT ORA_NVL(PESO,0), COALESCE(ORA_UPPER(A), 'x') FROM T";
        // COALESCE(ID_CAMARA, '') = '' holds for both NULL and stored empty text, the two values
        // that count as NULL, and reads the column once.
        QTest::newRow("DECODE on NULL, native")
            << "SELECT DECODE(ID_CAMARA,NULL,NULL,1) FROM T"
            << "SELECT (CASE WHEN COALESCE(ID_CAMARA, '') = '' THEN NULL ELSE 1 END) FROM T";
        QTest::newRow("DECODE of a column against a number is a call")
            << "SELECT DECODE(A, 0, 'a', 'b'), TRUNC(D), TO_NUMBER(C) FROM T"
            << "SELECT ORA_DECODE(A, 0, 'a', 'b'), ORA_TRUNC(D), ORA_TO_NUMBER(C) FROM T";
        // The type of a parameter is known only when the statement runs. SQLite sorts text after
        // all numbers, so a text value fails the upper limit and goes to ORA_DECODE. Numbers
        // strictly between -2^53 and 2^53, and NULL, take the native CASE.
        QTest::newRow("DECODE of a parameter, typed on each run")
            << "SELECT DECODE(?1, 0, 'a', 'b') FROM T"
            << "SELECT (CASE WHEN (+?1 > -9007199254740992 AND +?1 < 9007199254740992) OR ?1 IS NULL "
               "THEN CASE WHEN +?1 = 0 THEN 'a' ELSE 'b' END ELSE ORA_DECODE(?1, 0, 'a', 'b') END) FROM T";
        // % becomes * and _ becomes ?. The characters [, * and ? are special in GLOB only, so each
        // is put in brackets to stand for itself. With '!' as escape, 'x!%%' is x, a literal % and
        // then the wildcard. A bound pattern is translated when the statement runs.
        QTest::newRow("LIKE as a case-sensitive GLOB")
            << "WHERE A LIKE 'a%b_[*?]' AND B NOT LIKE ?1 AND C LIKE 'x!%%' ESCAPE '!'"
            << "WHERE A GLOB 'a*b?[[][*][?]]' AND B NOT GLOB ORA_LIKE_PATTERN(?1) AND C GLOB 'x%*'";
        // Division goes left to right, so the calls nest on the left: 1/2 is innermost, and the
        // product with 4 is the dividend of the last call.
        QTest::newRow("chained divisions") << "SELECT 1/2/3*4/5 FROM T"
                                           << "SELECT ORA_DIV(ORA_DIV(ORA_DIV(1, 2), 3) * 4, 5) FROM T";
        // || has the same rank as + and -, so the operators are grouped strictly from the left,
        // and brackets keep SQLite's own order of operators out of it.
        QTest::newRow("concatenation between sums") << "SELECT A || B + C || D - E FROM T"
                                                    << "SELECT (ORA_CONCAT((ORA_CONCAT(A, B) + C), D) - E) FROM T";
        QTest::newRow("anonymous block with arguments")
            << "BEGIN NUVRA.PKG_NUVRA.SET_EMPRESA(?1); END;"
            << "SELECT NUVRA__PKG_NUVRA__SET_EMPRESA(?1)";
        QTest::newRow("procedure without arguments") << "BEGIN NUVRA.SET_NLS_PARAMETERS; END;"
                                                     << "SELECT NUVRA__SET_NLS_PARAMETERS()";
        // A block becomes one SQLite statement per step, in the same order, and BEGIN and END
        // disappear. The short DELETE of Oracle gets the FROM that SQLite needs.
        QTest::newRow("block with a DELETE, no separators")
            << "BEGIN  NUVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE NUVRA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;"
            << "SELECT NUVRA_FIS__PKG_INCONSISTENCIA_CONTABIL__zera_inconsistencia();\nDELETE FROM NUVRA_FIS__INCONSISTENCIA_CONTABILIZACAO";
        QTest::newRow("DELETE without FROM") << "DELETE NUVRA.CLAUSULA_IN WHERE CHAVE = ?1"
                                             << "DELETE FROM NUVRA__CLAUSULA_IN WHERE CHAVE = ?1";
        QTest::newRow("DELETE FROM stays") << "DELETE FROM T WHERE A = 1" << "DELETE FROM T WHERE A = 1";
        QTest::newRow("concatenation") << "SELECT A || ' ' || B X FROM T"
                                       << "SELECT ORA_CONCAT(A, ' ', B) X FROM T";
        QTest::newRow("division") << "SELECT SUM(P) / COUNT(P) M FROM T"
                                  << "SELECT ORA_DIV(ORA_SUM(P), COUNT(P)) M FROM T";
        // Oracle puts NULLs last when ascending and first when descending; SQLite does the
        // opposite. Each term therefore gets its place written out, except D, which already has
        // one.
        QTest::newRow("ascending terms get NULLS LAST")
            << "SELECT A FROM T ORDER BY A, B DESC, C ASC, D NULLS FIRST"
            << "SELECT A FROM T ORDER BY A NULLS LAST, B DESC NULLS FIRST, C ASC NULLS LAST, D NULLS FIRST";
        QTest::newRow("window ORDER BY")
            << "SELECT SUM(X) OVER (PARTITION BY A ORDER BY B) S FROM T"
            << "SELECT ORA_SUM(X) OVER (PARTITION BY A ORDER BY B NULLS LAST) S FROM T";
        // NULLS LAST must follow the term directly. Placed at the end of the text, it would come
        // after the comment, and the ORDER BY inside the comment must not be changed.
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
        // The sensitive flag and the missing password are checked together: the secret has left
        // the SQL text and travels only as a bound value.
        QVERIFY(r.sensitive);
        QVERIFY(!r.sql.contains("s3cret"));
        QCOMPARE(r.sql, QStringLiteral("SELECT ORA_SET_ROLE(?1, ?2)"));

        // The rewrite only produces the call. The function itself comes from the host, so the test
        // registers it, with exactly two arguments: role and password.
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
        // A count of 2 shows that the bound form made a call of its own, so the entry checked next
        // is not the one left by the first form.
        QCOMPARE(g_roleCalls.size(), 2);
        QCOMPARE(g_roleCalls.last(), QStringLiteral("NUVRA_USER/s3cret"));
        q.setSqlText("SET ROLE NUVRA_USER IDENTIFIED BY wrongpass");
        try {
            q.execSql();
            QFAIL("a wrong password must fail");
        } catch (const DatabaseError &e) {
            // The password was written in the statement, so an error that quoted the original SQL
            // would show it. The ORA code must still get through.
            QVERIFY(!e.message().contains("wrongpass"));
            QVERIFY(e.message().contains("ORA-01979"));
        }
    }

    // The second column is only a part of the expected message, so the rest of the wording can
    // change without breaking a row.
    void rewriteRefusals_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");
        // Outside a comment the old join syntax is refused, and the message must point to LEFT
        // JOIN.
        QTest::newRow("old outer join") << "SELECT 1 FROM A, B WHERE A.X = B.X (+)" << "LEFT JOIN";
        QTest::newRow("unterminated literal") << "SELECT 'x FROM DUAL" << "ORA-01756";
        QTest::newRow("block without END") << "BEGIN NUVRA.SET_NLS_PARAMETERS;" << "END";
        // The NUL is added as a QChar because a C string literal would end at it. SQLite also
        // stops reading there, so the text behind it would be dropped without a word if the
        // rewrite let it through.
        QTest::newRow("NUL character") << QString("SELECT 1 FROM T") + QChar(0) + " DELETE FROM T" << "ORA-00911";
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
        // N is the row id, which SQLite fills with rising numbers here. Sorting by it gives back
        // the order of the calls.
        exec("CREATE TABLE LOG(N INTEGER PRIMARY KEY, V)");
        exec("CREATE TABLE NUVRA_FIS__INCONSISTENCIA_CONTABILIZACAO(X)");
        exec("INSERT INTO NUVRA_FIS__INCONSISTENCIA_CONTABILIZACAO VALUES (1), (2)");
        // SQLite tells functions apart by name and number of arguments, so both names are
        // registered with none and with one.
        for (const char *name : {"NUVRA__PKG_NUVRA__SET_EMPRESA", "NUVRA__SET_NLS_PARAMETERS"})
            for (int n : {0, 1})
                QCOMPARE(sqlite3_create_function_v2(m_handle, name, n, SQLITE_UTF8, nullptr, logCall,
                                                    nullptr, nullptr, nullptr), SQLITE_OK);
        Query q(*m_db);
        q.setSqlText("BEGIN NUVRA.SET_NLS_PARAMETERS; NUVRA.PKG_NUVRA.SET_EMPRESA(:empresa); "
                     "DELETE NUVRA_FIS.INCONSISTENCIA_CONTABILIZACAO; END;");
        // The parameter is a double and yet must be logged as "3" and not "3.0".
        q.setParam("empresa", 3.0);
        q.execSql();
        // "()" comes from the first procedure, which has no arguments, and "3" from the second, so
        // both the order and the binding are checked.
        QCOMPARE(rows("SELECT V FROM LOG ORDER BY N"), QStringList({"()", "3"}));
        QCOMPARE(rows("SELECT COUNT(*) FROM NUVRA_FIS.INCONSISTENCIA_CONTABILIZACAO"), QStringList{"0"});
    }

    void failingBlockLeavesNothingDone()
    {
        exec("CREATE TABLE T(X); INSERT INTO T VALUES (1)");
        Query q(*m_db);
        // The DELETE stands before the call that cannot succeed. If the steps were kept one by
        // one, the row would be gone when the error comes.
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
        // Not a literal this time: an empty QString given as a parameter has to be stored as NULL
        // as well, which the rewrite of the text cannot take care of.
        ins.setParam("V", QString(""));
        ins.execSql();
        ins.setParam("K", 2);
        ins.setParamNull("V");
        ins.execSql();
        QCOMPARE(rows("SELECT COUNT(*) FROM T WHERE V IS NULL"), QStringList{"2"});
        QCOMPARE(rows("SELECT COUNT(V), COUNT(*) FROM T"), QStringList{"0|2"});
        // Both rows fall into one group, so there is a single line with 2. A stored '' beside a
        // NULL would give two groups of 1.
        QCOMPARE(rows("SELECT COUNT(*) FROM T GROUP BY V"), QStringList{"2"});
        // The comparison becomes V = NULL, which is true for no row, so IS NULL is the way to find
        // these values.
        QCOMPARE(rows("SELECT COUNT(*) FROM T WHERE V = ''"), QStringList{"0"});
        QCOMPARE(rows("SELECT CASE WHEN '' IS NULL THEN 1 ELSE 0 END FROM DUAL"), QStringList{"1"});
        QCOMPARE(rows("SELECT TRIM('  ') IS NULL FROM DUAL"), QStringList{"1"});
    }

    void silentConcatenationWithNullDescription()
    {
        exec("CREATE TABLE NUVRA_VEN__LINHA(CODIGO_LINHA, DESCRICAO)");
        exec("INSERT INTO NUVRA_VEN__LINHA VALUES (10, NULL), (11, 'BOVINOS')");
        // The first line keeps its trailing blank: only the NULL part is skipped. SQLite's own ||
        // would turn the whole text into NULL.
        QCOMPARE(rows("SELECT CODIGO_LINHA||' '||DESCRICAO FROM NUVRA_VEN.LINHA ORDER BY CODIGO_LINHA"),
                 QStringList({"10 ", "11 BOVINOS"}));
    }

    void silentAverageIsRealDivision()
    {
        exec("CREATE TABLE T(PESO INTEGER)");
        exec("INSERT INTO T VALUES (3), (4), (NULL)");
        // With NVL the NULL counts as a row with 0, so this is 7 / 3. Integer division would give
        // 2 and look believable.
        QCOMPARE(rows("SELECT SUM(NVL(PESO,0)) / COUNT(NVL(PESO,0)) MEDIA FROM T"), QStringList{"2.33333333333333"});
        exec("DELETE FROM T WHERE PESO IS NULL");
        // After the NULL row is gone, 7 / 2 must be 3.5 and not 3.
        QCOMPARE(rows("SELECT SUM(NVL(PESO,0)) / COUNT(NVL(PESO,0)) MEDIA FROM T"), QStringList{"3.5"});
    }

    void silentNullsSortLastAscending()
    {
        exec("CREATE TABLE T(A, B)");
        exec("INSERT INTO T VALUES (2, 'x'), (NULL, 'y'), (1, 'z')");
        QCOMPARE(rows("SELECT A FROM T ORDER BY A"), QStringList({"1", "2", "~"}));
        QCOMPARE(rows("SELECT A FROM T ORDER BY A DESC"), QStringList({"~", "2", "1"}));
        // The row numbers follow the window's own order, where NULL comes last: z has A = 1, x has
        // 2 and y has NULL. The outer ORDER BY B sorts only the output.
        QCOMPARE(rows("SELECT B, ROW_NUMBER() OVER (ORDER BY A) R FROM T ORDER BY B"),
                 QStringList({"x|2", "y|3", "z|1"}));
    }

    void silentLikeIsCaseSensitive()
    {
        // SQLite's LIKE ignores case for ASCII letters and would return 1|1.
        QCOMPARE(rows("SELECT CASE WHEN 'abc' LIKE 'A%' THEN 1 ELSE 0 END A, "
                      "CASE WHEN 'Abc' LIKE 'A%' THEN 1 ELSE 0 END B FROM DUAL"),
                 QStringList{"0|1"});
    }

    void silentTextCodeAgainstNumber()
    {
        exec("CREATE TABLE V(CODIGO_PRODUTO TEXT)");
        exec("INSERT INTO V VALUES ('12'), ('13')");
        // A value of 0 means no filter: DECODE then returns the column itself, which equals itself
        // on every row. Any other number is returned as text, since the first result is a text
        // column, so 12.0 must become '12' to match the stored code.
        const QString sql = "SELECT COUNT(*) FROM V WHERE V.CODIGO_PRODUTO = "
                            "DECODE(:P_CODIGO_PRODUTO, 0, V.CODIGO_PRODUTO, :P_CODIGO_PRODUTO)";
        QCOMPARE(rows(sql, {{"P_CODIGO_PRODUTO", 12.0}}), QStringList{"1"});
        QCOMPARE(rows(sql, {{"P_CODIGO_PRODUTO", 0.0}}), QStringList{"2"});
        QCOMPARE(rows("SELECT COUNT(*) FROM V WHERE TO_NUMBER(CODIGO_PRODUTO) = :P", {{"P", 13.0}}),
                 QStringList{"1"});
    }

    void dateArithmetic()
    {
        // A fixed clock makes the expected numbers possible: 15 March at 10:30, a fraction of 10.5
        // / 24 = 0.4375 of a day.
        oracle::setClock(m_handle, QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
        // One and a half days earlier is 13 March at 22:30. Cut to midnight, the dates are 15 and
        // 13, so the difference is 2, where plain subtraction would give 1.5.
        QCOMPARE(rows("SELECT TRUNC(SYSDATE) - TRUNC(SYSDATE - 1.5) N FROM DUAL"), QStringList{"2"});
        QCOMPARE(rows("SELECT SYSDATE - TRUNC(SYSDATE) F FROM DUAL"), QStringList{"0.4375"});
        // BETWEEN is inclusive and the time counts.
        exec("CREATE TABLE E(D REAL)");
        Query ins(*m_db);
        ins.setSqlText("INSERT INTO E VALUES (:D)");
        ins.setParam("D", QDateTime(QDate(2024, 3, 10), QTime(10, 0)));
        ins.execSql();
        const QString between = "SELECT COUNT(*) FROM E WHERE D BETWEEN :A AND :B";
        // A date without a time is midnight, so an upper limit of 10 March lies before the stored
        // 10:00 of that day. The next line needs 11 March to find the row.
        QCOMPARE(rows(between, {{"A", QDate(2024, 3, 1)}, {"B", QDate(2024, 3, 10)}}), QStringList{"0"});
        QCOMPARE(rows(between, {{"A", QDate(2024, 3, 1)}, {"B", QDate(2024, 3, 11)}}), QStringList{"1"});
        QCOMPARE(rows("SELECT TRUNC(SYSDATE) - TRUNC(D) FROM E"), QStringList{"5"});
    }

    void sysdateAndUserComeFromTheConnection()
    {
        // The 999 milliseconds must be dropped and not rounded up, because SYSDATE counts whole
        // seconds: 10:30:15 is expected.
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
        // The query is opened again with the same text, so SYSDATE has to be read at each open and
        // not kept from the first. The limit of 5 seconds below leaves room for a slow run.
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
        // SYSDATE and USER stand between and before the parameters, and :D appears twice. If a
        // slot were shared, N would no longer be 20 - 9 = 11, or P would not be 0.
        q.setSqlText("SELECT TRUNC(SYSDATE) - TRUNC(:D) N, :P P, USER U, :D D FROM DUAL");
        q.setParam("D", QDate(2024, 3, 9));
        q.setParam("P", 0);
        q.open();
        QCOMPARE(q.asInteger("N"), 11);
        QCOMPARE(q.asInteger("P"), 0);
        QCOMPARE(q.asString("U"), QStringLiteral("ANA"));
        QCOMPARE(q.fieldNames(), QStringList({"N", "P", "U", "D"}));
        q.close();
        // Without aliases, a column takes its name from the expression. The names must be those
        // the caller wrote and not the ?N put in by the rewrite.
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
        // The whole part goes down to the day, and the time is added to it: -1 for 29 December
        // plus 0.25 for 06:00 is -0.75.
        QTest::newRow("before epoch") << QDateTime(QDate(1899, 12, 29), QTime(6, 0)) << -0.75;
    }
    void dayCounts()
    {
        QFETCH(QDateTime, when);
        QFETCH(double, days);
        // Both directions are checked with the same row, so the two conversions must undo each
        // other, before day zero too.
        QCOMPARE(oracle::toDayCount(when), days);
        QCOMPARE(oracle::fromDayCount(days), when);
    }

    // Rows repeat the same dates, interleaved: every count read again after
    // many others still gives its own date and time.
    void dayCountsReadAgain()
    {
        const QDate epoch(1899, 12, 30);
        // The second pass reads the same counts after hundreds of others, so a remembered result
        // stored under the wrong count would show up.
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < 500; ++i) {
                // Steps of a quarter day, with every seventh value moved by half a day, vary the
                // time along with the date. Quarters are exact in a double, so the milliseconds
                // worked out below lose nothing.
                const double days = 46000 + i * 0.25 + (i % 7 == 0 ? 0.5 : 0.0);
                const qint64 ms = qint64((days - std::floor(days)) * 86400000.0);
                const QDateTime expected(epoch.addDays(qint64(std::floor(days))),
                                         QTime::fromMSecsSinceStartOfDay(int(ms)));
                QCOMPARE(oracle::fromDayCount(days), expected);
                // For a negative count the floor lies below the value: -46000.25 is day -46001
                // plus 0.75, so the time is 18:00 and not 06:00.
                QCOMPARE(oracle::fromDayCount(-days), QDateTime(epoch.addDays(qint64(std::floor(-days))),
                                                                 QTime::fromMSecsSinceStartOfDay(int(
                                                                     (-days - std::floor(-days)) * 86400000.0))));
            }
        }
    }

    // LIKE becomes GLOB with a translated pattern: the rows must be those of
    // SQLite's LIKE made case-sensitive, for literal patterns (translated by
    // the rewrite) and bound ones (translated by ORA_LIKE_PATTERN).
    void likeIsCaseSensitiveLike_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("escape");    // empty: no ESCAPE clause
        QTest::newRow("case") << "abc" << "A%" << "";
        QTest::newRow("prefix") << "Abc" << "A%" << "";
        QTest::newRow("one character") << "Abc" << "A_c" << "";
        // *, ? and [ have a meaning in GLOB but none in LIKE. Each is tried with a value it must
        // match or must not match, since a pattern left untranslated would pass some rows by
        // chance.
        QTest::newRow("GLOB's star is a letter") << "a*c" << "a*c" << "";
        QTest::newRow("GLOB's star does not match others") << "abc" << "a*c" << "";
        QTest::newRow("GLOB's question mark") << "abc" << "a?c" << "";
        QTest::newRow("bracket") << "[x]" << "[x]" << "";
        QTest::newRow("bracket is no set") << "x" << "[x]" << "";
        QTest::newRow("accented characters") << "ação" << "a_ã%" << "";
        QTest::newRow("escaped percent") << "100%" << "100!%" << "!";
        QTest::newRow("escaped percent does not match others") << "1000" << "100!%" << "!";
        QTest::newRow("escaped underscore") << "a_b" << "a\\_b" << "\\";
        // The escape character is itself the wildcard. The first % makes the second a literal one,
        // so the pattern matches 'a%' only.
        QTest::newRow("percent as escape") << "a%" << "a%%" << "%";
        QTest::newRow("empty value") << "" << "%" << "";
    }
    void likeIsCaseSensitiveLike()
    {
        QFETCH(QString, value);
        QFETCH(QString, pattern);
        QFETCH(QString, escape);
        sqlite3 *ref = nullptr;
        QCOMPARE(sqlite3_open(":memory:", &ref), SQLITE_OK);
        sqlite3_exec(ref, "PRAGMA case_sensitive_like=ON", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        const QByteArray refSql = escape.isEmpty() ? "SELECT ?1 LIKE ?2" : "SELECT ?1 LIKE ?2 ESCAPE ?3";
        QCOMPARE(sqlite3_prepare_v2(ref, refSql.constData(), -1, &st, nullptr), SQLITE_OK);
        const QByteArray v = value.toUtf8(), p = pattern.toUtf8(), e = escape.toUtf8();
        sqlite3_bind_text(st, 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, p.constData(), int(p.size()), SQLITE_TRANSIENT);
        // Without an ESCAPE clause there is no third parameter. The bind is then refused as out of
        // range and leaves the statement as it was.
        sqlite3_bind_text(st, 3, e.constData(), int(e.size()), SQLITE_TRANSIENT);
        QCOMPARE(sqlite3_step(st), SQLITE_ROW);
        const QString expected = QString::number(sqlite3_column_int(st, 0));
        sqlite3_finalize(st);
        sqlite3_close(ref);

        exec("CREATE TABLE L(V)");
        Query ins(*m_db);
        ins.setSqlText("INSERT INTO L VALUES (:V)");
        ins.setParam("V", value);
        ins.execSql();
        // Doubles the apostrophes so that any pattern can stand in a literal. The argument is
        // taken by value because replace changes the string.
        const auto quote = [](QString s) { return "'" + s.replace("'", "''") + "'"; };
        const QString esc = escape.isEmpty() ? QString() : " ESCAPE " + quote(escape);
        // The pattern is tried both as a literal and as a parameter, because the two are
        // translated by different code. NVL keeps an empty value, stored as NULL, from dropping
        // out of the comparison.
        const QString byLiteral = "SELECT COUNT(*) FROM L WHERE NVL(V, 'x') LIKE " + quote(pattern) + esc;
        const QString bound = "SELECT COUNT(*) FROM L WHERE NVL(V, 'x') LIKE :P"
            + (escape.isEmpty() ? QString() : QStringLiteral(" ESCAPE :E"));
        QVariantMap params{{"P", pattern}};
        // E is passed only when the statement names :E.
        if (!escape.isEmpty())
            params.insert("E", escape);
        // '' is NULL (Oracle), so an empty value is matched as 'x' by both.
        const QString want = value.isEmpty() ? QStringLiteral("1") : expected;
        QCOMPARE(rows(byLiteral), QStringList{want});
        QCOMPARE(rows(bound, params), QStringList{want});
    }

    void likeRefusesABadEscape()
    {
        // The escape character ends the pattern with nothing after it to escape. The second case
        // has an escape of two characters beside a bound pattern.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, rows("SELECT 1 FROM DUAL WHERE 'a' LIKE 'a!' ESCAPE '!'"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, rows("SELECT 1 FROM DUAL WHERE 'a' LIKE :P ESCAPE 'xy'",
                                                     {{"P", QStringLiteral("a")}}));
    }

    // Texts that used to hang, overflow or lose parameters, as Query runs them.
    void craftedStatementTexts_data()
    {
        // Unlike the rewrite rows, these go through Query with parameters, so the numbering of
        // slots and the binding of values are checked together. The clock is fixed at 20 March
        // 2024, which gives the day differences.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QString>("expected");     // rows, or "error: <part of the message>"

        QTest::newRow("NUL in the text")
            << QString("SELECT 1 FROM DUAL") + QChar(0) + "SELECT 2 FROM DUAL" << QVariantMap{}
            << "error: ORA-00911";
        // Adding 1 to this number would overflow a 32-bit int. It stands in a comment and must not
        // count, and 20 - 19 gives 1.
        QTest::newRow("largest int placeholder in a comment")
            << "SELECT TRUNC(SYSDATE) - TRUNC(:D) N /* ?2147483647 */ FROM DUAL"
            << QVariantMap{{"D", QDate(2024, 3, 19)}} << "1";
        // An apostrophe in a comment opens no literal. If it did, :B and :C would be taken for
        // text and stay unbound.
        QTest::newRow("apostrophe in a comment")
            << "SELECT :A A /* it's */, :B B -- isn't\n , :C C FROM DUAL"
            << QVariantMap{{"A", 1}, {"B", 2}, {"C", 3}} << "1|2|3";
        // Z has a value but is named only in the comment. It must take no slot from SYSDATE, and
        // the result stays 20 - 18 = 2.
        QTest::newRow("name only in a comment keeps off SYSDATE's slot")
            << "SELECT :A A, TRUNC(SYSDATE) - TRUNC(:D) N /* :Z */ FROM DUAL"
            << QVariantMap{{"A", 5}, {"D", QDate(2024, 3, 18)}, {"Z", 99}} << "5|2";
        QTest::newRow("empty blob") << "SELECT typeof(x''), length(x'') FROM DUAL" << QVariantMap{} << "blob|0";
        QTest::newRow("LPAD with an empty blob fill")
            << "SELECT NVL(LPAD('ab', 5, x''), 'none') FROM DUAL" << QVariantMap{} << "none";

        // 15,000 distinct parameters (their speed is in bench_statement_texts).
        QStringList names;
        QVariantMap many;
        for (int i = 0; i < 15000; ++i) {
            names << QStringLiteral(":P%1").arg(i);
            many.insert(QStringLiteral("P%1").arg(i), i);
        }
        // The number searched for is the value of the last parameter, so the row is found only if
        // all 15,000 names are accepted and the last one gets its own value.
        QTest::newRow("15,000 parameters")
            << "SELECT COUNT(*) FROM DUAL WHERE 14999 IN (" + names.join(", ") + ")" << many << "1";
        // 25,000 chained divisions: rewritten at once; SQLite refuses the depth.
        QStringList numbers;
        for (int i = 1; i <= 25000; ++i)
            numbers << QString::number(i);
        // Each division adds a level of nested calls. The rewrite must get through all of them and
        // leave it to SQLite to refuse the depth with an ordinary error, without exhausting the
        // stack itself.
        QTest::newRow("25,000 chained divisions")
            << "SELECT " + numbers.join(u'/') + " FROM DUAL" << QVariantMap{} << "error: parser stack overflow";
        // 2^20 is 1048576, so dividing twenty times by 2 and multiplying back gives exactly 1.
        // Integer division would reach 0 at the first step.
        QTest::newRow("20 chained divisions")
            << "SELECT 1" + QString("/2").repeated(20) + " * 1048576 FROM DUAL" << QVariantMap{} << "1";
    }
    void craftedStatementTexts()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantMap, params);
        QFETCH(QString, expected);
        oracle::setClock(m_handle, QDateTime(QDate(2024, 3, 20), QTime(10, 0)));
        QString got;
        try {
            got = rows(sql, params).join(u'\n');
        } catch (const DatabaseError &e) {
            got = "error: " + e.message();
        }
        // The prefix "error: " has seven characters, so mid(7) leaves the part to look for. The
        // output is cut to 300 characters because some of the statements are huge.
        if (expected.startsWith("error: "))
            QVERIFY2(got.startsWith("error: ") && got.contains(expected.mid(7)), qPrintable(got.left(300)));
        else
            QCOMPARE(got, expected);
    }

    // The host's own statements on the connection mean what SQLite says,
    // before and after the dialect is installed and used.
    void installLeavesTheHostStatementsAlone()
    {
        // Each probe gives another answer under the dialect than in plain SQLite, so a replaced
        // builtin or an added DUAL table would change the list.
        const char *const probes[] = {
            "SELECT 'a' LIKE 'A'", "SELECT length(''), typeof('')", "SELECT upper('äb'), lower('ÄB')",
            "SELECT substr('ABCDEFG', 0, 3)", "SELECT trim('  ') IS NULL", "SELECT DUMMY FROM DUAL",
            "SELECT 7 / 2, 'a' || NULL",
        };
        const auto probe = [&](sqlite3 *db) {
            QStringList out;
            for (const char *sql : probes) {
                sqlite3_stmt *st = nullptr;
                if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
                    // An error is recorded like a result. The DUAL probe fails on a plain
                    // connection and must go on failing in the same way.
                    out << QString::fromUtf8(sqlite3_errmsg(db));
                    continue;
                }
                QStringList cells;
                if (sqlite3_step(st) == SQLITE_ROW)
                    for (int c = 0; c < sqlite3_column_count(st); ++c)
                        cells << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)));
                sqlite3_finalize(st);
                out << cells.join(u'|');
            }
            return out;
        };
        // A handle of its own, because init has already attached a Database to m_handle and no
        // plain state could be recorded there.
        sqlite3 *host = nullptr;
        QCOMPARE(sqlite3_open(":memory:", &host), SQLITE_OK);
        const QStringList before = probe(host);
        // Makes sure the starting point is SQLite's own LIKE, which ignores case. Otherwise equal
        // lists would prove little.
        QCOMPARE(before.first(), QStringLiteral("1"));
        {
            // The block ends the life of the Database before the last probe, while the handle
            // stays open for it.
            Database db;
            db.attach(host);
            Query q(db);
            // Under the dialect the LIKE is false and LENGTH('') is NULL, so the one row found
            // shows that Oracle's rules applied to this statement.
            q.setSqlText("SELECT DUMMY FROM DUAL WHERE 'a' LIKE 'A%' OR LENGTH('') IS NULL");
            q.open();
            QCOMPARE(q.recordCount(), 1);
            // Probed while the dialect's query is still open, and once more below after its
            // Database is gone.
            QCOMPARE(probe(host), before);
        }
        QCOMPARE(probe(host), before);
        sqlite3_close(host);
    }

    void installIsIdempotent()
    {
        // Attaching in init has already installed the dialect, so the explicit call and the second
        // Database are both repeats on the same handle.
        QVERIFY(oracle::isInstalled(m_handle));
        oracle::install(m_handle);
        Database second;
        second.attach(m_handle);
        // Run through m_db, the first Database, which must go on working after the repeats.
        QCOMPARE(rows("SELECT DUMMY FROM DUAL"), QStringList{"X"});
    }
};

// A test program of its own, without a GUI. The moc file has to follow the class, which is defined
// in this source file.
QTEST_GUILESS_MAIN(TestOracleDialect)
#include "tst_oracle_dialect.moc"
