// The rows of the Oracle semantics table that change numbers without an
// error, run through Database and Query on both engines: SQLite with our
// Oracle layer, and PostgreSQL 15 with orafce (a throw-away cluster of this
// test). Same statement texts, same parameters, same answers.

#include "platform/db/DatabaseError.h"
#include "platform/db/oracle/Oracle.h"
#include "platform/db/oracle/PgDialect.h"
#include "support/Connection.h"
#include "support/PgCluster.h"

#include <QtTest>

#include <memory>

// Runs each test slot once per engine: initTestCase_data() supplies the two global rows, init()
// opens a new Connection for the current one and cleanup() drops it. A slot builds its tables with
// table(), fills them with exec() and compares the text lines from rows() with one expected list,
// so an engine that differs fails under its own row name. The tables are temporary and go with the
// connection, which lets the slots reuse names such as T. Only table(), setClock() and setUser()
// choose by engine; the statements in the slots are the same for both.
class TestDialectEngines : public QObject
{
    Q_OBJECT

    PgCluster m_cluster;
    // Set by init() from the global row; table() reads it to pick the type of date columns.
    QString m_engine;
    // Valid only between init() and cleanup(), so the helpers below must not be called from
    // initTestCase().
    std::unique_ptr<Connection> m_c;

    // A table with columns of kinds n (number), t (text), d (date), in the
    // types each engine keeps them in.
    void table(const QString &name, const QList<QPair<QString, char>> &columns)
    {
        QStringList defs;
        for (const auto &[column, kind] : columns) {
            // Any kind other than 'n' and 't' ends up as a date. For {"D", 'd'} the definition is
            // "D TIMESTAMP" on PostgreSQL and "D REAL" on SQLite, where a date is kept as a
            // number.
            const bool pg = m_engine == u"postgresql";
            const QString type = kind == 'n' ? QStringLiteral("NUMERIC")
                : kind == 't'                ? QStringLiteral("TEXT")
                : pg                         ? QStringLiteral("TIMESTAMP")
                                             : QStringLiteral("REAL");
            defs << column + u' ' + type;
        }
        exec("CREATE TEMP TABLE " + name + " (" + defs.join(", ") + ")");
    }
    void exec(const QString &sql, const QVariantMap &params = {}) { m_c->exec(sql, params); }
    // Rows as "a|b" lines; NULL shown as "~".
    QStringList rows(const QString &sql, const QVariantMap &params = {})
    {
        Query q(m_c->db);
        q.setSqlText(sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next()) {
            QStringList cells;
            // Cells follow the field order of the statement. The null test comes before asString()
            // so that NULL shows up in the expected text instead of as a blank cell. A statement
            // without rows gives an empty list, not a list with one empty line.
            for (const QString &f : q.fieldNames())
                cells << (q.isNull(f) ? QStringLiteral("~") : q.asString(f));
            out << cells.join(u'|');
        }
        return out;
    }
    void setClock(const QDateTime &t)
    {
        // The PostgreSQL handle is null on a SQLite connection, so it serves as the engine test
        // here and in setUser().
        if (m_c->pg)
            oracle::pg::setClock(m_c->pg, t);
        else
            oracle::setClock(m_c->lite, t);
    }
    void setUser(const QString &u)
    {
        if (m_c->pg)
            oracle::pg::setUser(m_c->pg, u);
        else
            oracle::setUser(m_c->lite, u);
    }

private slots:
    void initTestCase()
    {
        EST03_START_CLUSTER(m_cluster);
    }

    void initTestCase_data()
    {
        // Qt Test treats the data of initTestCase as global: every slot is repeated for each row,
        // and init() reads the row with QFETCH_GLOBAL.
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgresql") << QStringLiteral("postgresql");
    }

    void init()
    {
        QFETCH_GLOBAL(QString, engine);
        m_engine = engine;
        // Each SQLite slot gets a private in-memory database, while the PostgreSQL slots connect
        // one after the other to the same cluster.
        m_c = std::make_unique<Connection>(engine == u"sqlite" ? QStringLiteral(":memory:") : m_cluster.uri());
        // The status uses SQLite's code on both engines.
        QCOMPARE(m_c->openStatus, SQLITE_OK);
    }
    void cleanup() { m_c.reset(); }

    void emptyStringIsNull()
    {
        table("T", {{"K", 'n'}, {"V", 't'}});
        // Row 1 binds an empty string and row 2 a real NULL; the counts below must not tell them
        // apart.
        exec("INSERT INTO T VALUES (:K, :V)", {{"K", 1}, {"V", QString("")}});
        exec("INSERT INTO T VALUES (:K, :V)", {{"K", 2}, {"V", QVariant()}});
        QCOMPARE(rows("SELECT COUNT(*) FROM T WHERE V IS NULL"), QStringList{"2"});
        QCOMPARE(rows("SELECT COUNT(V), COUNT(*) FROM T"), QStringList{"0|2"});
        // Zero, not two: '' is itself NULL, and a comparison with NULL is never true.
        QCOMPARE(rows("SELECT COUNT(*) FROM T WHERE V = ''"), QStringList{"0"});
        QCOMPARE(rows("SELECT CASE WHEN '' IS NULL THEN 1 ELSE 0 END A FROM DUAL"), QStringList{"1"});
        // TRIM leaves nothing of the two blanks, that nothing is NULL, and so NVL steps in with
        // 'vazio'.
        QCOMPARE(rows("SELECT NVL(TRIM('  '), 'vazio') A, NVL('', 'x') B FROM DUAL"), QStringList{"vazio|x"});
    }

    void concatenationSkipsNull()
    {
        table("LINHA", {{"CODIGO_LINHA", 't'}, {"DESCRICAO", 't'}, {"PESO", 'n'}});
        exec("INSERT INTO LINHA VALUES ('10', NULL, 2.5)");
        exec("INSERT INTO LINHA VALUES ('11', 'BOVINOS', 0.25)");
        // A NULL operand counts as empty text, so '10'||' '||NULL keeps its trailing blank as "10
        // ". Only when both sides are NULL is the result NULL, shown as "~". A number below one
        // loses its leading zero when turned into text: 0.25 becomes ".25".
        QCOMPARE(rows("SELECT CODIGO_LINHA||' '||DESCRICAO A, DESCRICAO || NULL B, 'P=' || PESO C "
                      "FROM LINHA ORDER BY CODIGO_LINHA"),
                 QStringList({"10 |~|P=2.5", "11 BOVINOS|BOVINOS|P=.25"}));
        // "||" sits at the level of + and -, left to right.
        QCOMPARE(rows("SELECT 1 + 2 || 3 A, 2 * 3 || 'x' B FROM DUAL"), QStringList{"33|6x"});
    }

    void divisionIsReal()
    {
        table("T", {{"PESO", 'n'}});
        exec("INSERT INTO T VALUES (3)");
        exec("INSERT INTO T VALUES (4)");
        exec("INSERT INTO T VALUES (NULL)");
        // NVL brings the NULL row into both sum and count: (3 + 4 + 0) / 3 = 2.33333333333333,
        // with 15 significant digits. 7/2 and COUNT(*)/2 divide two integers, which both engines
        // would cut to 3 and 1 by their own rules.
        QCOMPARE(rows("SELECT SUM(NVL(PESO,0)) / COUNT(NVL(PESO,0)) MEDIA, 7/2 M2, COUNT(*)/2 M3 FROM T"),
                 QStringList{"2.33333333333333|3.5|1.5"});
        // Multiplication and division go left to right before the subtraction: 4 / 2 * 3 = 6 and
        // 10 - 6 = 4. Whole results print without a decimal point.
        QCOMPARE(rows("SELECT 10 - 4 / 2 * 3 A, (10 - 4) / 2 B FROM DUAL"), QStringList{"4|3"});
    }

    // Oracle lets a subquery in FROM go unnamed (the lookup dialogs wrap
    // their caller's statement so); PostgreSQL 15 wants a name.
    void unnamedSubqueryInFrom()
    {
        table("T", {{"A", 'n'}});
        exec("INSERT INTO T VALUES (2)");
        exec("INSERT INTO T VALUES (1)");
        // These statements vary what follows the closing parenthesis: ORDER, WHERE, a comma or the
        // end, and ON. None of those words may be taken for the subquery's name.
        QCOMPARE(rows("SELECT * FROM (SELECT A FROM T UNION ALL SELECT 0 FROM DUAL) ORDER BY A"),
                 QStringList({"0", "1", "2"}));
        QCOMPARE(rows("SELECT COUNT(*) N FROM (SELECT A FROM T) WHERE 1 = 1"), QStringList{"2"});
        // A name that is already there must stay, since X.A refers to it, while the unnamed
        // neighbour still delivers B.
        QCOMPARE(rows("SELECT X.A, B FROM (SELECT A FROM T WHERE A = 1) X, (SELECT 5 B FROM DUAL)"),
                 QStringList{"1|5"});
        // Only A = 1 finds a partner; the left join keeps 2 as well.
        QCOMPARE(rows("SELECT A FROM T LEFT JOIN (SELECT 1 K FROM DUAL) ON K = A ORDER BY A"), QStringList({"1", "2"}));
    }

    void nullsSortLastAscending()
    {
        table("T", {{"A", 'n'}, {"B", 't'}});
        exec("INSERT INTO T VALUES (2, 'x')");
        exec("INSERT INTO T VALUES (NULL, 'y')");
        exec("INSERT INTO T VALUES (1, 'z')");
        // NULL ranks above every value, so it comes last ascending and first descending. SQLite's
        // own order is the reverse, with NULL as the smallest.
        QCOMPARE(rows("SELECT A FROM T ORDER BY A"), QStringList({"1", "2", "~"}));
        QCOMPARE(rows("SELECT A FROM T ORDER BY A DESC"), QStringList({"~", "2", "1"}));
    }

    void likeIsCaseSensitive()
    {
        // SQLite's LIKE ignores the case of ASCII letters by default and would answer 1 for both.
        QCOMPARE(rows("SELECT CASE WHEN 'abc' LIKE 'A%' THEN 1 ELSE 0 END A, "
                      "CASE WHEN 'Abc' LIKE 'A%' THEN 1 ELSE 0 END B FROM DUAL"),
                 QStringList{"0|1"});
    }

    void textCodeAgainstNumber()
    {
        table("V", {{"CODIGO_PRODUTO", 't'}});
        exec("INSERT INTO V VALUES ('12')");
        exec("INSERT INTO V VALUES ('13')");
        // With the parameter at 0 the DECODE returns the column itself, so the condition compares
        // each code with itself and both rows pass. Any other value is compared with the text
        // column: 12.0 has to match '12', not fail as the text "12.0".
        const QString sql = "SELECT COUNT(*) FROM V WHERE V.CODIGO_PRODUTO = "
                            "DECODE(:P_CODIGO_PRODUTO, 0, V.CODIGO_PRODUTO, :P_CODIGO_PRODUTO)";
        QCOMPARE(rows(sql, {{"P_CODIGO_PRODUTO", 12.0}}), QStringList{"1"});
        QCOMPARE(rows(sql, {{"P_CODIGO_PRODUTO", 0.0}}), QStringList{"2"});
        QCOMPARE(rows("SELECT COUNT(*) FROM V WHERE TO_NUMBER(CODIGO_PRODUTO) = :P", {{"P", 13.0}}),
                 QStringList{"1"});
        try {
            // The whole text must be a number. A plain SQLite CAST would quietly read the leading
            // 12.
            rows("SELECT TO_NUMBER('12a') FROM DUAL");
            QFAIL("a bad number went through");
        } catch (const DatabaseError &e) {
            QVERIFY2(e.message().startsWith("ORA-01722"), qPrintable(e.message()));
        }
    }

    void decodeAndNvl()
    {
        table("T", {{"ID_CAMARA", 'n'}, {"PESO", 'n'}, {"TIPO", 't'}});
        exec("INSERT INTO T VALUES (NULL, 10, 'E')");
        exec("INSERT INTO T VALUES (5, NULL, 'G')");
        exec("INSERT INTO T VALUES (6, 2.5, 'E')");
        // DECODE matches NULL with NULL, unlike "=". A: only the first row yields a value (10),
        // the others have no default and give NULL, so the count is 1. B: NULL, 0 and 2.5 add up
        // to 2.5. C: 'E' occurs twice.
        QCOMPARE(rows("SELECT COUNT(DECODE(ID_CAMARA,NULL,NVL(PESO,0))) A, SUM(DECODE(ID_CAMARA,NULL,NULL,NVL(PESO,0))) B, "
                      "SUM(DECODE(TIPO, 'E', 1, 0)) C FROM T"),
                 QStringList{"1|2.5|2"});
        QCOMPARE(rows("SELECT DECODE(:F, 1, 'um', 2, 'dois', 'outro') A FROM DUAL", {{"F", 2}}), QStringList{"dois"});
        // A NULL parameter equals neither 1 nor 2 and falls through to the default.
        QCOMPARE(rows("SELECT DECODE(:F, 1, 'um', 2, 'dois', 'outro') A FROM DUAL", {{"F", QVariant()}}),
                 QStringList{"outro"});
    }

    void numberAndTextBuiltins()
    {
        // The format '09' has two digits plus a place for the sign, blank when not negative: " 01"
        // but "-05". 123 needs three digits, so all three places fill with "#".
        QCOMPARE(rows("SELECT TO_CHAR(1,'09') A, TO_CHAR(-5,'09') B, TO_CHAR(0,'09') C, TO_CHAR(123,'09') D FROM DUAL"),
                 QStringList{" 01|-05| 00|###"});
        // Start 0 counts as 1, and -3 counts from the end, which begins at E. A length of 0 gives
        // NULL, not empty text.
        QCOMPARE(rows("SELECT SUBSTR('ABCDEFG',0,3) A, SUBSTR('ABCDEFG',-3,2) B, SUBSTR('ABC',2,0) C FROM DUAL"),
                 QStringList{"ABC|EF|~"});
        // LPAD also shortens: 'abcdef' at width 3 keeps its left part.
        QCOMPARE(rows("SELECT LPAD(12, 5, '0') A, LPAD('abcdef', 3) B, RPAD('ab', 4, '*') C FROM DUAL"),
                 QStringList{"00012|abc|ab**"});
        // The accented letters matter because SQLite's built-in UPPER and LOWER change ASCII only.
        // TRUNC cuts toward zero without rounding: -2.7 gives -2 and 2.789 gives 2.78.
        QCOMPARE(rows("SELECT UPPER('açougue') A, LOWER('ÇÃO') B, TRUNC(-2.7) C, TRUNC(2.789, 2) D FROM DUAL"),
                 QStringList{"AÇOUGUE|ção|-2|2.78"});
    }

    void dateArithmetic()
    {
        setClock(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
        // 15 March 10:30 less 1.5 days is 13 March 22:30, so the truncated dates lie 2 days apart.
        // The time of day alone is 10.5 / 24 = 0.4375.
        QCOMPARE(rows("SELECT TRUNC(SYSDATE) - TRUNC(SYSDATE - 1.5) N, SYSDATE - TRUNC(SYSDATE) F FROM DUAL"),
                 QStringList{"2|0.4375"});
        table("E", {{"D", 'd'}});
        exec("INSERT INTO E VALUES (:D)", {{"D", QDateTime(QDate(2024, 3, 10), QTime(10, 0))}});
        const QString between = "SELECT COUNT(*) FROM E WHERE D BETWEEN :A AND :B";
        // A date without a time means midnight at its start, so an upper bound of 10 March
        // excludes the row at 10:00 that day; 11 March includes it.
        QCOMPARE(rows(between, {{"A", QDate(2024, 3, 1)}, {"B", QDate(2024, 3, 10)}}), QStringList{"0"});
        QCOMPARE(rows(between, {{"A", QDate(2024, 3, 1)}, {"B", QDate(2024, 3, 11)}}), QStringList{"1"});
        QCOMPARE(rows("SELECT TRUNC(SYSDATE) - TRUNC(D) N FROM E"), QStringList{"5"});
        QCOMPARE(rows("SELECT COUNT(*) FROM E WHERE D BETWEEN TRUNC(SYSDATE) - :FIM AND TRUNC(SYSDATE) - :INI",
                      {{"INI", 0}, {"FIM", 5}}),
                 QStringList{"1"});
        // Uses Query directly because rows() only gives text, and here both the column and the
        // TRUNC expression must come back as dates.
        Query q(m_c->db);
        q.setSqlText("SELECT D, TRUNC(D) T FROM E");
        q.open();
        QCOMPARE(q.asDateTime("D"), QDateTime(QDate(2024, 3, 10), QTime(10, 0)));
        QCOMPARE(q.asDateTime("T"), QDateTime(QDate(2024, 3, 10), QTime(0, 0)));
    }

    void sysdateAndUserComeFromTheConnection()
    {
        // The 999 milliseconds check that SYSDATE is cut to whole seconds: 15.999 reads as 15, not
        // 16.
        setClock(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 15, 999)));
        setUser("JOAO");
        Query q(m_c->db);
        q.setSqlText("SELECT SYSDATE, USER, TRIM(USER) USUARIO, :P FROM DUAL");
        q.setParam("P", 7);
        q.open();
        // A column without an alias is named after its expression, even a bare parameter, and
        // asInteger(":P") finds it by that name.
        QCOMPARE(q.fieldNames(), QStringList({"SYSDATE", "USER", "USUARIO", ":P"}));
        QCOMPARE(q.asDateTime("SYSDATE"), QDateTime(QDate(2024, 3, 15), QTime(10, 30, 15)));
        QCOMPARE(q.asString("USER"), QStringLiteral("JOAO"));
        QCOMPARE(q.asInteger(":P"), 7);
        // Back to the real clock.
        setClock(QDateTime());
        // Reopening must read the clock anew instead of repeating the fixed time. The 5 seconds
        // allow for the delay between the statement and the check.
        q.close();
        q.open();
        QVERIFY(qAbs(q.asDateTime("SYSDATE").secsTo(QDateTime::currentDateTime())) < 5);
    }

    void deleteWithoutFromAndBlocks()
    {
        table("T", {{"X", 'n'}});
        exec("INSERT INTO T VALUES (1)");
        exec("INSERT INTO T VALUES (2)");
        exec("DELETE T WHERE X = :X", {{"X", 1}});
        QCOMPARE(rows("SELECT X FROM T"), QStringList{"2"});
        // A failing block leaves nothing done.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, exec("BEGIN DELETE T; NUVRA.NO_SUCH_PROCEDURE; END;"));
        QCOMPARE(rows("SELECT COUNT(*) FROM T"), QStringList{"1"});
    }
};

QTEST_GUILESS_MAIN(TestDialectEngines)
#include "tst_dialect_engines.moc"
