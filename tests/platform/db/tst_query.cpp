// Query: the colon convention, parameter values across text changes, binding,
// navigation, typed getters and errors.
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/ParamParser.h"
#include "platform/db/Query.h"
#include "platform/db/oracle/Oracle.h"

#include <QtTest>

#include <sqlite3.h>

// Exercises Query against a private in-memory SQLite database, from parsing colon parameters to
// typed reads and error text. QtTest runs init before each test function, or each row of its data
// table, and cleanup after it, so a table created in one test does not exist in the next. Most
// tests follow one path: build a local Query on the shared Database, set its text, give values by
// name, open it, then read fields or go through errorOf to compare the message. The SQL mixes
// Oracle forms such as DUAL, NVL and DECODE with plain SQLite, and raw sqlite3_exec calls prepare
// tables on the handle beneath the Database.
class TestQuery : public QObject
{
    Q_OBJECT

    sqlite3 *m_handle = nullptr;
    // Sits on top of m_handle and must be deleted before that handle is closed. The queries are
    // locals of the test functions, so they are gone before either.
    Database *m_db = nullptr;

    // Runs f and returns the message of the DatabaseError it throws, or an empty string if it
    // finishes normally. Any other exception type passes through to the caller.
    QString errorOf(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const DatabaseError &e) {
            return e.message();
        }
        return QString();
    }

private slots:
    void init()
    {
        QCOMPARE(sqlite3_open(":memory:", &m_handle), SQLITE_OK);
        m_db = new Database;
        // The test opened the handle and closes it itself in cleanup; attach only lets the
        // Database work on it.
        m_db->attach(m_handle);
    }
    void cleanup()
    {
        // The order matters: sqlite3_close refuses with SQLITE_BUSY while prepared statements
        // remain, so the wrapper goes first and the raw handle last.
        delete m_db;
        sqlite3_close(m_handle);
    }

    // Each row gives the source text, the names expected in order of first appearance, and the
    // text with numbered SQLite placeholders.
    void colonParser_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("positional");

        QTest::newRow("plain") << "A = :P_LINHA" << QStringList{"P_LINHA"} << "A = ?1";
        // Names match without regard to case and keep their first spelling: :x reuses the slot of
        // :X, so three markers give two names and the last becomes ?1 again.
        QTest::newRow("repeated name is one parameter")
            << "A = :X OR B = :Y OR C = :x" << QStringList{"X", "Y"} << "A = ?1 OR B = ?2 OR C = ?1";
        // Doubling is undone only outside quotes: A::B becomes A:B, while the quoted '::' keeps
        // both colons.
        QTest::newRow("double colon is a literal colon")
            << "SELECT '1' || '::' X, A::B FROM T" << QStringList{} << "SELECT '1' || '::' X, A:B FROM T";
        QTest::newRow("off block has no parameters")
            << "/*P_LINHA(R) AND V.L = ::P_LINHA P_LINHA(R)*/" << QStringList{}
            << "/*P_LINHA(R) AND V.L = :P_LINHA P_LINHA(R)*/";
        // The doubled quote inside 'it'':s :B' does not end the literal, so :s and :B stay text
        // and :C is the first parameter.
        QTest::newRow("colons inside single quotes")
            << "SELECT ':A', 'it'':s :B' FROM DUAL WHERE X = :C" << QStringList{"C"}
            << "SELECT ':A', 'it'':s :B' FROM DUAL WHERE X = ?1";
        QTest::newRow("colons inside double quotes")
            << "SELECT 1 \":A\" FROM DUAL" << QStringList{} << "SELECT 1 \":A\" FROM DUAL";
        QTest::newRow("numbered parameter") << "X = :1 AND Y = :2" << QStringList{"1", "2"}
                                            << "X = ?1 AND Y = ?2";
        // A marker inside a comment still takes a number, which pushes :B to ?2.
        QTest::newRow("comments are not special")
            << "/* :A */ X = :B" << QStringList{"A", "B"} << "/* ?1 */ X = ?2";
        QTest::newRow("lone colon stays") << "X = : A" << QStringList{} << "X = : A";
        QTest::newRow("unterminated quote swallows the rest")
            << "X = ':A" << QStringList{} << "X = ':A";
        // Colons are consumed in pairs from the left, so neither pair leaves a single colon that
        // could start a parameter named B.
        QTest::newRow("four colons are two") << "A::::B" << QStringList{} << "A::B";
    }
    void colonParser()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, names);
        QFETCH(QString, positional);
        const auto parsed = dbdetail::parseParams(sql);
        QCOMPARE(parsed.names, names);
        QCOMPARE(parsed.positional, positional);
    }

    // Values are carried over by name when the text changes, not by position: B moves from second
    // place to first and keeps "x", although it was set as "b".
    void valuesSurviveTextChange()
    {
        Query q(*m_db);
        q.setSqlText("SELECT :A A, :B B FROM DUAL");
        q.setParam("A", 1);
        q.setParam("b", QStringLiteral("x"));
        q.setSqlText("SELECT :B B, :C C FROM DUAL");
        QCOMPARE(q.paramNames(), QStringList({"B", "C"}));
        QVERIFY(q.paramAssigned("B"));
        QCOMPARE(q.param("B").toString(), QStringLiteral("x"));
        QVERIFY(!q.paramAssigned("C"));
        // A vanished: it comes back without its old value.
        q.setSqlText("SELECT :A A FROM DUAL");
        QVERIFY(!q.paramAssigned("A"));
        QCOMPARE(errorOf([&] { q.open(); }), QStringLiteral("No value for parameter 'A'"));
    }

    // Setting a name the text does not contain throws instead of being ignored. The query's name
    // prefixes the message; unnamed queries elsewhere in these tests give the bare message.
    void unknownParameterFailsLoudly()
    {
        Query q(*m_db);
        q.setName("Q_Linha");
        q.setSqlText("SELECT :A FROM DUAL");
        QCOMPARE(errorOf([&] { q.setParam("NOPE", 1); }), QStringLiteral("Q_Linha: Parameter 'NOPE' not found"));
    }

    // Null is a value like any other here: after setParamNull the parameter counts as assigned and
    // the query opens. clearParam returns it to unassigned, and open then throws, naming the
    // parameter.
    void explicitNullAndClear()
    {
        Query q(*m_db);
        q.setSqlText("SELECT :A IS NULL N FROM DUAL");
        q.setParamNull("A");
        QVERIFY(q.paramAssigned("A"));
        q.open();
        QCOMPARE(q.asInteger("N"), 1);
        q.close();
        q.clearParam("A");
        QVERIFY(!q.paramAssigned("A"));
        QVERIFY(errorOf([&] { q.open(); }).contains("'A'"));
    }

    // Both uses of :V share one placeholder, so one setParam fills them: 2 + 2 * 10 = 22. W must
    // still land in its own slot after the repeat.
    void repeatedNameBindsOneValue()
    {
        Query q(*m_db);
        q.setSqlText("SELECT :V + :V * 10 S, :W W FROM DUAL");
        q.setParam("V", 2);
        q.setParam("W", QStringLiteral("ok"));
        q.open();
        QCOMPARE(q.asInteger("S"), 22);
        QCOMPARE(q.asString("W"), QStringLiteral("ok"));
    }

    void binding_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("type");     // typeof() in SQLite
        QTest::addColumn<QString>("text");

        // A double without a fraction goes in as an integer, so its text is "12" and not "12.0".
        QTest::newRow("whole double binds as integer") << QVariant(12.0) << "integer" << "12";
        QTest::newRow("fraction stays real") << QVariant(3.5) << "real" << "3.5";
        // Follows Oracle, where an empty string is NULL.
        QTest::newRow("empty text is NULL") << QVariant(QString("")) << "null" << "";
        QTest::newRow("text") << QVariant(QString("ação")) << "text" << "ação";
        QTest::newRow("bool") << QVariant(true) << "integer" << "1";
        // Day 0 is 1899-12-30, so 1900-01-01 is day 2. Unlike the plain 12.0 above, a date binds
        // as real even when it is whole.
        QTest::newRow("date is a day count") << QVariant(QDate(1900, 1, 1)) << "real" << "2";
        // 1899-12-31 is day 1 and 18:00 is 18/24 of a day, which gives 1.75.
        QTest::newRow("date-time carries the time")
            << QVariant(QDateTime(QDate(1899, 12, 31), QTime(18, 0))) << "real" << "1.75";
        QTest::newRow("invalid date is NULL") << QVariant(QDate()) << "null" << "";
    }
    // The same value is read twice: typeof shows the storage class SQLite received, and asString
    // shows what a caller gets back. A NULL reads as empty text.
    void binding()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, type);
        QFETCH(QString, text);
        Query q(*m_db);
        q.setSqlText("SELECT typeof(:V) T, :V V FROM DUAL");
        q.setParam("V", value);
        q.open();
        QCOMPARE(q.asString("T"), type);
        QCOMPARE(q.asString("V"), text);
    }

    // SQLite converts the bound number to text to compare it with a TEXT column. An integer 12
    // becomes '12' and matches; a real 12.0 would become '12.0' and find nothing.
    void textCodeComparesWithWholeNumber()
    {
        // A text column holding "12" must match a bound 12.0.
        QCOMPARE(sqlite3_exec(m_handle, "CREATE TABLE T(CODE TEXT); INSERT INTO T VALUES('12')", nullptr, nullptr, nullptr), SQLITE_OK);
        Query q(*m_db);
        q.setSqlText("SELECT COUNT(*) N FROM T WHERE CODE = :P");
        q.setParam("P", 12.0);
        q.open();
        QCOMPARE(q.asInteger("N"), 1);
    }

    void navigation()
    {
        Query q(*m_db);
        q.setSqlText("SELECT 1 N UNION ALL SELECT 2 UNION ALL SELECT 3 ORDER BY 1");
        q.open();
        QCOMPARE(q.recordCount(), 3);
        QVERIFY(q.bof());
        QVERIFY(!q.eof());
        QList<qint64> seen;
        // The third next() has no row to move to: it sets eof and leaves the position on the last
        // row, which is why recNo is 2 afterwards.
        while (!q.eof()) {
            seen << q.asInteger("n");
            q.next();
        }
        QCOMPARE(seen, QList<qint64>({1, 2, 3}));
        QCOMPARE(q.recNo(), 2);
        // Steps back from the last row, not from a place behind it, so it lands on the value 2 and
        // clears eof.
        q.prior();
        QCOMPARE(q.asInteger("N"), 2);
        QVERIFY(!q.eof());
        q.last();
        QCOMPARE(q.asInteger("N"), 3);
        q.first();
        QCOMPARE(q.asInteger("N"), 1);
        // Going back from the first row raises bof.
        q.prior();
        QVERIFY(q.bof());
        // Record numbers start at 0, so 1 is the second row.
        q.setRecNo(1);
        QCOMPARE(q.asInteger("N"), 2);
        QCOMPARE(q.rows().size(), 3);
    }

    // With no rows, eof and bof hold together, a field reads as null instead of throwing, and the
    // column names are still known.
    void emptyResult()
    {
        Query q(*m_db);
        q.setSqlText("SELECT 1 N FROM DUAL WHERE 1 = 0");
        q.open();
        QVERIFY(q.eof());
        QVERIFY(q.bof());
        QCOMPARE(q.recordCount(), 0);
        QVERIFY(q.isNull("N"));
        QCOMPARE(q.fieldNames(), QStringList{"N"});
    }

    // Each getter converts from whatever SQLite stored. NULL gives an empty string, 0.0 or an
    // invalid date-time, while text that is not a number throws with the offending text in the
    // message.
    void typedGetters()
    {
        Query q(*m_db);
        q.setSqlText("SELECT 2.0 F, 2.5 H, NULL Z, 'abc' S, 45366.5 D, '7' T FROM DUAL");
        q.open();
        QCOMPARE(q.asString("F"), QStringLiteral("2"));
        QCOMPARE(q.asString("H"), QStringLiteral("2.5"));
        QCOMPARE(q.asFloat("h"), 2.5);
        // Halves round up here: 2.5 gives 3, where truncation or rounding to even would give 2.
        QCOMPARE(q.asInteger("H"), 3);
        QVERIFY(q.isNull("Z"));
        QCOMPARE(q.asString("Z"), QString());
        QCOMPARE(q.asFloat("Z"), 0.0);
        QVERIFY(!q.asDateTime("Z").isValid());
        // Day 45366 is 2024-03-15 and the .5 is noon.
        QCOMPARE(q.asDateTime("D"), QDateTime(QDate(2024, 3, 15), QTime(12, 0)));
        QCOMPARE(q.asInteger("T"), 7);
        QVERIFY(errorOf([&] { q.asFloat("S"); }).contains("abc"));
        QCOMPARE(errorOf([&] { q.value("NOPE"); }), QStringLiteral("Field 'NOPE' not found"));
    }

    // A DATE column stays a date through the calls the statements wrap it
    // in, as the dialect writes them for SQLite.
    void dateColumnsThroughCalls_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QDateTime>("expected");
        // Matches the 45366.5 stored in D; TRUNC drops the fraction and leaves midnight.
        const QDateTime noon(QDate(2024, 3, 15), QTime(12, 0));
        const QDateTime midnight(QDate(2024, 3, 15), QTime(0, 0));
        QTest::newRow("column") << "SELECT D X FROM T" << noon;
        QTest::newRow("TRUNC") << "SELECT TRUNC(T.D) X FROM T" << midnight;
        QTest::newRow("NVL") << "SELECT NVL(T.D, T.E) X FROM T" << noon;
        QTest::newRow("DECODE") << "SELECT DECODE(T.K, 1, T.D, T.E) X FROM T" << noon;
        QTest::newRow("DECODE of a parameter") << "SELECT DECODE(:F, 1, T.D, NULL) X FROM T" << noon;
        QTest::newRow("NVL of a function value") << "SELECT NVL(TRUNC(T.D), T.E) X FROM T" << midnight;
        QTest::newRow("MAX") << "SELECT MAX(T.D) X FROM T" << noon;
        // The type has to survive a subquery, a union and the outer grouping. Descending order
        // puts D's day, 45366, before E's 45000, so the first row is the expected one.
        QTest::newRow("TRUNC in a union grouped outside")
            << "SELECT X, COUNT(*) N FROM (SELECT TRUNC(D) X FROM T UNION ALL SELECT TRUNC(E) X FROM T) "
               "GROUP BY X ORDER BY X DESC"
            << midnight;
    }
    void dateColumnsThroughCalls()
    {
        QFETCH(QString, sql);
        QFETCH(QDateTime, expected);
        QCOMPARE(sqlite3_exec(m_handle, "CREATE TABLE T (K INTEGER, D DATE, E DATE); "
                                        "INSERT INTO T VALUES (1, 45366.5, 45000)",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        Query q(*m_db);
        q.setSqlText(sql);
        // Only the DECODE row with :F has this parameter, and setting it on the others would
        // throw. The value 1 selects T.D.
        if (q.hasParam("F"))
            q.setParam("F", 1);
        q.open();
        // The type is checked separately because toDateTime also converts other types, such as
        // QDate, and would hide a wrong one.
        QCOMPARE(q.value("X").typeId(), QMetaType::QDateTime);
        QCOMPARE(q.value("X").toDateTime(), expected);
    }

    // What a text's columns are is learnt per connection: the same text on
    // another database (whose handle may take the freed address) reads that
    // database's types, and each connection keeps its own.
    void dateColumnsKeptPerConnection()
    {
        const QString sql = QStringLiteral("SELECT NVL(T.D, T.E) X FROM T");
        // Opens a fresh database with the given schema, runs the shared text on it and returns the
        // first value. An open failure returns an invalid QVariant, which fails the type checks
        // below.
        const auto valueOn = [&](const char *schema) {
            sqlite3 *h = nullptr;
            if (sqlite3_open(":memory:", &h) != SQLITE_OK)
                return QVariant();
            sqlite3_exec(h, schema, nullptr, nullptr, nullptr);
            sqlite3_exec(h, "INSERT INTO T VALUES (45366.5, 45000)", nullptr, nullptr, nullptr);
            QVariant v;
            {
                // The inner scope destroys the Query, then the Database, before the handle is
                // closed; v is declared outside so that it outlives them.
                Database db;
                db.attach(h);
                Query q(db);
                q.setSqlText(sql);
                q.open();
                v = q.value("X");
            }
            sqlite3_close(h);
            return v;
        };
        // The second round runs the DATE schema again after the REAL one, so types remembered from
        // either schema would show up in the other.
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(valueOn("CREATE TABLE T (D DATE, E DATE)").typeId(), QMetaType::QDateTime);
            const QVariant number = valueOn("CREATE TABLE T (D REAL, E REAL)");
            QCOMPARE(number.typeId(), QMetaType::Double);
            QCOMPARE(number.toDouble(), 45366.5);
        }
    }

    // The text is set but open was never called, so reading a field throws.
    void closedQueryRefusesFields()
    {
        Query q(*m_db);
        q.setSqlText("SELECT 1 N FROM DUAL");
        QVERIFY(!errorOf([&] { q.value("N"); }).isEmpty());
    }

    void hooksRunInOrder()
    {
        Query q(*m_db);
        QStringList calls;
        q.setSqlText("SELECT :A A FROM DUAL");
        // Runs before parameters are checked: A has no value until this hook supplies 5, and open
        // would otherwise throw.
        q.beforeOpen = [&](Query &self) {
            calls << "before";
            self.setParam("A", 5);   // values may be given here
        };
        // The first row is already readable at this point, so the hook sees the 5 set by the
        // earlier one.
        q.afterOpen = [&](Query &self) { calls << QString("after %1").arg(self.asInteger("A")); };
        q.open();
        q.open();   // already open: nothing happens
        QCOMPARE(calls, QStringList({"before", "after 5"}));
        q.setSqlText("SELECT 1 FROM DUAL");   // a new text closes the query
        QVERIFY(!q.isOpen());
    }

    // execSql returns the number of rows changed: two inserted, then one deleted.
    void execSqlCountsChanges()
    {
        QCOMPARE(sqlite3_exec(m_handle, "CREATE TABLE T(A)", nullptr, nullptr, nullptr), SQLITE_OK);
        Query q(*m_db);
        q.setSqlText("INSERT INTO T SELECT 1 UNION ALL SELECT 2");
        QCOMPARE(q.execSql(), 2);
        // Oracle allows DELETE without FROM and SQLite does not, so the text must be translated
        // before it is prepared.
        q.setSqlText("DELETE T WHERE A = :A");
        q.setParam("A", 1.0);
        QCOMPARE(q.execSql(), 1);
    }

    // Messages are compared whole, so a change of wording breaks these rows. Some are SQLite's own
    // text; others, such as the ORA-01756 one, come from the layer above it.
    void badInputGivesClearErrors_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");
        QTest::newRow("unterminated quote") << "SELECT 'abc FROM DUAL"
                                            << "ORA-01756: quoted string not properly terminated";
        QTest::newRow("unknown function") << "SELECT NO_SUCH_FN(1) FROM DUAL"
                                          << "no such function: NO_SUCH_FN";
        QTest::newRow("parameter without value") << "SELECT :MISSING FROM DUAL"
                                                 << "No value for parameter 'MISSING'";
        QTest::newRow("syntax error") << "SELEKT 1" << "near \"SELEKT\": syntax error";
        QTest::newRow("old outer join") << "SELECT 1 FROM DUAL A, DUAL B WHERE A.DUMMY = B.DUMMY(+)"
                                        << "The outer join operator (+) is not supported: write the join as LEFT JOIN ... ON";
    }
    void badInputGivesClearErrors()
    {
        QFETCH(QString, sql);
        QFETCH(QString, message);
        Query q(*m_db);
        q.setSqlText(sql);
        QCOMPARE(errorOf([&] { q.open(); }), message);
        // A failed open must leave the query closed.
        QVERIFY(!q.isOpen());
    }

    // Catches the exception directly because errorOf keeps only the message, while this also
    // checks the SQLite result code and that what() carries the same text in UTF-8.
    void errorCarriesSqliteCode()
    {
        Query q(*m_db);
        q.setSqlText("SELECT * FROM NO_SUCH_TABLE");
        try {
            q.open();
            QFAIL("no error");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.message(), QStringLiteral("no such table: NO_SUCH_TABLE"));
            QCOMPARE(e.code(), SQLITE_ERROR);
            QCOMPARE(QString::fromUtf8(e.what()), e.message());
        }
    }

    // Lines are joined with CR LF and split again on the way back: two lines plus the added one
    // make three, also after a round trip through sqlText.
    void linesJoinWithCrLf()
    {
        Query q(*m_db);
        q.setSql({"SELECT 1 A", "FROM DUAL"});
        QCOMPARE(q.sqlText(), QStringLiteral("SELECT 1 A\r\nFROM DUAL"));
        q.addSql("WHERE :X = 1");
        // addSql parses the text again, so the new parameter is known at once.
        QCOMPARE(q.paramNames(), QStringList{"X"});
        q.setSqlText(q.sqlText());
        QCOMPARE(q.sql().size(), 3);
    }
};

// Supplies main with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestQuery)
#include "tst_query.moc"
