// Each Oracle builtin against the result Oracle gives for the same call, in
// both of its forms (native SQLite expression and our function). Columns of
// the fixture row F: I 12, R 12.5, W 2.0 (whole real), T 'abc', D '12' (text),
// E '' (stored empty text), Z NULL, B x'' (empty blob), untyped N 12,
// NT '12.0', NR -0.5, H 2^53 + 1.
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/oracle/NativeForms.h"
#include "platform/db/oracle/NumberText.h"

#include <QtTest>

#include <sqlite3.h>

// Runs SQL expressions through the dialect over a one-row table and compares each printed result
// with the expected text. Qt Test calls initTestCase once, then every test slot once per row of
// the `_data` slot of the same name, so all rows share one in-memory database and the fixture must
// stay unchanged. A row passes its expression to eval, which calls evalOnce with native forms on
// and again with them off, and reports a disagreement as a result that matches no expected text.
// The numberText test is the exception: it calls the number formatters directly, without SQL.
class TestOracleBuiltins : public QObject
{
    Q_OBJECT

    sqlite3 *m_handle = nullptr;
    Database *m_db = nullptr;

    // The value of one expression over the fixture row F: <null>, a number
    // in plain form, or a quoted text; an error as "error: message". `typed`
    // gets the value with its SQLite type, so that forms can be compared.
    QString evalOnce(const QString &expr, QString *typed)
    {
        Query q(*m_db);
        // The alias X gives every expression the same column name to read back, and selecting from
        // F lets an expression name the fixture's columns.
        q.setSqlText("SELECT " + expr + " X FROM F");
        try {
            q.open();
        } catch (const DatabaseError &e) {
            *typed = "error: " + e.message();
            // An error counts as a result, so a refused call can be an expected value, and both
            // forms must fail with the same message.
            return *typed;
        }
        // The type name goes in front of the value because 2 as an integer and 2.0 as a real print
        // the same text. Without it, a form returning the wrong type would pass.
        const QVariant v = q.value("X");
        *typed = QString::fromLatin1(v.typeName()) + ':' + v.toString();
        if (!v.isValid() || v.isNull())
            return "<null>";
        // Quotes keep the text '5' apart from the number 5, which is what the DECODE result-type
        // rows depend on.
        if (v.typeId() == QMetaType::QString)
            return "'" + v.toString() + "'";
        return q.asString("X");
    }

    // Every case runs through both forms of the builtins, the native
    // expressions and our functions, which must agree (type included).
    QString eval(const QString &expr)
    {
        QString nativeTyped, functionTyped;
        const QString native = evalOnce(expr, &nativeTyped);
        // The switch is global to the process, so it must be back on before the next row. evalOnce
        // turns a DatabaseError into a result instead of letting it out, so a failing expression
        // still reaches the line that restores it.
        oracle::detail::setNativeForms(false);
        const QString function = evalOnce(expr, &functionTyped);
        oracle::detail::setNativeForms(true);
        // Typed values are compared here, not the printed ones. The message returned on a
        // difference shows both sides in the failure output of QCOMPARE.
        if (nativeTyped != functionTyped)
            return QStringLiteral("forms disagree: native %1, function %2").arg(nativeTyped, functionTyped);
        return native;
    }

    // Declares the two columns that all expression tests share. Qt Test needs the columns before
    // the first newRow, so each `_data` slot calls this first. It stays outside the private slots,
    // or Qt Test would run it as a test.
    void table()
    {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<QString>("expected");
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(sqlite3_open(":memory:", &m_handle), SQLITE_OK);
        m_db = new Database;
        // The handle still belongs to the test after attach, which is why cleanupTestCase closes
        // it itself.
        m_db->attach(m_handle);
        // One row of values of every kind, in typed and untyped columns:
        // native forms must give what the functions give whatever the type.
        const char *fixture =
            "CREATE TABLE F(I INTEGER, R REAL, W REAL, T TEXT, D TEXT, E TEXT, Z INTEGER, B BLOB,"
            " N, NT, NR, H);"
            "INSERT INTO F VALUES (12, 12.5, 2.0, 'abc', '12', '', NULL, x'', 12, '12.0', -0.5,"
            " 9007199254740993)";
        // The fixture goes straight to SQLite, past the dialect. Through a Query the literal ''
        // would be rewritten to NULL, and column E could not hold a stored empty text.
        QCOMPARE(sqlite3_exec(m_handle, fixture, nullptr, nullptr, nullptr), SQLITE_OK);
    }
    void cleanupTestCase()
    {
        // The Database goes before the handle it is attached to, since sqlite3_close does not
        // close a connection that still has open statements.
        delete m_db;
        sqlite3_close(m_handle);
    }

    // Two rules decide most of these rows. The first search sets how values are compared, as
    // numbers or as text, and the first result sets the type of whatever is returned. NULL and ''
    // count as the same value, and NULL matches NULL, unlike with the = operator.
    void decode_data()
    {
        table();
        QTest::newRow("NULL matches NULL") << "DECODE(NULL, NULL, 'a', 'b')" << "'a'";
        QTest::newRow("'' is NULL") << "DECODE('', NULL, 'a', 'b')" << "'a'";
        QTest::newRow("first pair") << "DECODE(1, 1, 'one', 2, 'two', 'other')" << "'one'";
        QTest::newRow("second pair") << "DECODE(2, 1, 'one', 2, 'two', 'other')" << "'two'";
        QTest::newRow("default") << "DECODE(3, 1, 'one', 2, 'two', 'other')" << "'other'";
        QTest::newRow("no default is NULL") << "DECODE(3, 1, 'one')" << "<null>";
        // The first search is the number 12, so '12.0' is converted and 12 = 12 matches. With a
        // text search, as in DECODE(12, '12.0', ...), the number becomes '12', which differs from
        // '12.0'.
        QTest::newRow("numeric compare when first search is a number") << "DECODE('12.0', 12, 'n', 'x')" << "'n'";
        QTest::newRow("bad text against a number") << "DECODE('x', 12, 'n', 'x')" << "error: ORA-01722: invalid number";
        QTest::newRow("text compare when first search is text") << "DECODE(12, '12.0', 'a', 'b')" << "'b'";
        // The first result, 10, is a number, so the default '5' comes back as the number 5,
        // without quotes. The next row is the reverse: 'x' comes first, so 5 comes back as '5'.
        QTest::newRow("result typed by first result: number") << "DECODE(2, 1, 10, '5')" << "5";
        QTest::newRow("result typed by first result: text") << "DECODE(2, 1, 'x', 5)" << "'5'";
        QTest::newRow("NULL e does not match a value") << "DECODE(NULL, 1, 'a', 'b')" << "'b'";
        QTest::newRow("ID_CAMARA null picks weight") << "DECODE(NULL, NULL, NVL(2.5, 0))" << "2.5";
        QTest::newRow("ID_CAMARA set gives NULL") << "DECODE(7, NULL, NVL(2.5, 0))" << "<null>";
        QTest::newRow("RASTREABILIDADE dash") << "DECODE('', '', '-', 'R1')" << "'-'";
        // Searches compared with values whose type is known only per row.
        QTest::newRow("integer column as a number") << "DECODE(I, 12, 'y', 'n')" << "'y'";
        QTest::newRow("real column as a number") << "DECODE(R, 12.5, 'y', 'n')" << "'y'";
        QTest::newRow("whole real against an integer") << "DECODE(W, 2, 'y', 'n')" << "'y'";
        QTest::newRow("text of digits against a number") << "DECODE(D, 12, 'y', 'n')" << "'y'";
        // NT has no declared type, so SQLite gives it no numeric affinity and '12.0' = 12 would be
        // false. The match needs an explicit conversion.
        QTest::newRow("untyped '12.0' against a number") << "DECODE(NT, 12, 'y', 'n')" << "'y'";
        QTest::newRow("bad text column against a number") << "DECODE(T, 12, 'y', 'n')" << "error: ORA-01722: invalid number";
        QTest::newRow("stored '' matches NULL") << "DECODE(E, NULL, 'null', 'value')" << "'null'";
        // The first search asks for a numeric comparison, but a stored '' is NULL and must not be
        // converted. It passes over 1 and matches the NULL search instead of raising ORA-01722.
        QTest::newRow("stored '' in a numeric DECODE") << "DECODE(E, 1, 'one', NULL, 'null', 'other')" << "'null'";
        QTest::newRow("NULL column matches NULL") << "DECODE(Z, NULL, 1, 2)" << "1";
        // Only empty text counts as NULL. An empty blob is a value, so the default 2 is returned.
        QTest::newRow("empty blob is not NULL") << "DECODE(B, NULL, 1, 2)" << "2";
        QTest::newRow("integer column as text") << "DECODE(I, '12', 'y', 'n')" << "'y'";
        QTest::newRow("real column as text") << "DECODE(R, '12.5', 'y', 'n')" << "'y'";
        QTest::newRow("text column as text") << "DECODE(T, 'abc', 'y', 'n')" << "'y'";
        // The column holds -0.5, and the number text used for comparing has no zero before the
        // point.
        QTest::newRow("fraction as Oracle text") << "DECODE(NR, '-.5', 'y', 'n')" << "'y'";
        // 2^53 + 1 has no exact double and rounds to 2^53, which is 9007199254740992, so the two
        // compare equal. An exact integer comparison in either form would answer 'n'.
        QTest::newRow("beyond 2^53 compared as doubles") << "DECODE(H, 9007199254740992, 'y', 'n')" << "'y'";
        QTest::newRow("beyond 2^53, no match") << "DECODE(H, 1, 'y', 'n')" << "'n'";
        // The result takes the type of a first result known only per row.
        QTest::newRow("after a number column, digits become a number") << "DECODE(2, 1, I, D)" << "12";
        QTest::newRow("after a number column, bad text") << "DECODE(2, 1, I, T)" << "error: ORA-01722: invalid number";
        QTest::newRow("after a text column, a number becomes text") << "DECODE(2, 1, T, I)" << "'12'";
        QTest::newRow("after a text column, Oracle's number text") << "DECODE(2, 1, T, NR)" << "'-.5'";
        QTest::newRow("after a stored '', kept as it is") << "DECODE(2, 1, E, I)" << "12";
        QTest::newRow("after a NULL column, kept as it is") << "DECODE(2, 1, Z, R)" << "12.5";
        QTest::newRow("after a number column, literal text") << "DECODE(2, 1, I, '7')" << "7";
        // Blanks are accepted around a number but not between the sign and the digits, so '- 7'
        // fails where ' -.5 ' in the row after next gives -0.5.
        QTest::newRow("after a number column, literal text with an inner blank") << "DECODE(2, 1, I, '- 7')"
                                                                                  << "error: ORA-01722: invalid number";
        QTest::newRow("after a number literal, literal text") << "DECODE(2, 1, 10, ' -.5 ')" << "-0.5";
        // The numeric comparison set by the first search also holds for later ones: ' 12 ' is
        // converted to 12 and matches I.
        QTest::newRow("numeric search written as text") << "DECODE(I, 1, 'one', ' 12 ', 'twelve')" << "'twelve'";
        QTest::newRow("after a text column, literal number") << "DECODE(2, 1, T, 7)" << "'7'";
        QTest::newRow("after a number literal, a text column") << "DECODE(2, 1, 10, D)" << "12";
        QTest::newRow("after a text literal, a number column") << "DECODE(2, 1, 'x', I)" << "'12'";
        // E is chosen and holds '', which must leave DECODE as NULL and not as empty text.
        QTest::newRow("chosen stored '' is NULL") << "DECODE(1, 1, E, 'x')" << "<null>";
        QTest::newRow("weight of an unaddressed label") << "DECODE(Z, NULL, NVL(R, 0))" << "12.5";
        QTest::newRow("weight of an addressed label") << "DECODE(I, NULL, NULL, NVL(Z, 0))" << "0";
    }
    // Qt Test runs this once for each row of decode_data. The one-line tests below work the same
    // way with their own `_data` slots.
    void decode() { QFETCH(QString, expr); QFETCH(QString, expected); QCOMPARE(eval(expr), expected); }

    void nvl_data()
    {
        table();
        QTest::newRow("NULL") << "NVL(NULL, 'x')" << "'x'";
        QTest::newRow("'' is NULL") << "NVL('', 'x')" << "'x'";
        QTest::newRow("value kept") << "NVL('a', 'x')" << "'a'";
        // Only NULL and '' are replaced. Zero is a value and must not be taken for a missing one.
        QTest::newRow("zero is a value") << "NVL(0, 5)" << "0";
        QTest::newRow("both NULL") << "NVL(NULL, '')" << "<null>";
        QTest::newRow("stored ''") << "NVL(E, 'x')" << "'x'";
        // The default is a stored '', so the result has to be NULL too; returning the empty text
        // as it is would print ''.
        QTest::newRow("NULL column, stored '' default") << "NVL(Z, E)" << "<null>";
        QTest::newRow("integer column") << "NVL(I, 0)" << "12";
        QTest::newRow("text column") << "NVL(T, 'x')" << "'abc'";
        QTest::newRow("whole real default") << "NVL(Z, W)" << "2";
        // LENGTH tells the outcomes apart: 0 means the empty blob was kept, while the default 'x'
        // would give 1.
        QTest::newRow("empty blob is a value") << "LENGTH(NVL(B, 'x'))" << "0";
        QTest::newRow("expression") << "NVL(I + 1, 0)" << "13";
        QTest::newRow("builtin inside") << "NVL(UPPER(T), 'x')" << "'ABC'";
    }
    void nvl() { QFETCH(QString, expr); QFETCH(QString, expected); QCOMPARE(eval(expr), expected); }

    // Text may have blanks around it, a leading point or an exponent, but the whole of it must be
    // a number. SQLite's own CAST would read '12abc' as 12, where an error is needed.
    void toNumber_data()
    {
        table();
        QTest::newRow("digits") << "TO_NUMBER('12')" << "12";
        QTest::newRow("blanks around") << "TO_NUMBER(' 12.50 ')" << "12.5";
        QTest::newRow("leading point") << "TO_NUMBER('-.5')" << "-0.5";
        QTest::newRow("exponent") << "TO_NUMBER('1e3')" << "1000";
        QTest::newRow("number stays") << "TO_NUMBER(7)" << "7";
        QTest::newRow("NULL") << "TO_NUMBER(NULL)" << "<null>";
        QTest::newRow("'' is NULL") << "TO_NUMBER('')" << "<null>";
        QTest::newRow("letters") << "TO_NUMBER('abc')" << "error: ORA-01722: invalid number";
        QTest::newRow("trailing letters") << "TO_NUMBER('12abc')" << "error: ORA-01722: invalid number";
        QTest::newRow("inner blank") << "TO_NUMBER('1 2')" << "error: ORA-01722: invalid number";
        QTest::newRow("integer column") << "TO_NUMBER(I)" << "12";
        QTest::newRow("whole real column") << "TO_NUMBER(W)" << "2";
        QTest::newRow("real column") << "TO_NUMBER(R)" << "12.5";
        QTest::newRow("text of digits") << "TO_NUMBER(D)" << "12";
        QTest::newRow("untyped text") << "TO_NUMBER(NT)" << "12";
        QTest::newRow("stored ''") << "TO_NUMBER(E)" << "<null>";
        QTest::newRow("bad text column") << "TO_NUMBER(T)" << "error: ORA-01722: invalid number";
        // The integer must pass through untouched. A detour through a double would return
        // 9007199254740992.
        QTest::newRow("integer beyond 2^53 stays") << "TO_NUMBER(H)" << "9007199254740993";
        QTest::newRow("leading zeros") << "TO_NUMBER('000123')" << "123";
        QTest::newRow("fifteen digits") << "TO_NUMBER('123456789012345')" << "123456789012345";
        // One digit more than the fifteen that plainNumber keeps. A result rounded to fifteen
        // digits would end in 460 and not in 456.
        QTest::newRow("sixteen digits") << "TO_NUMBER('1234567890123456')" << "1234567890123456";
    }
    void toNumber() { QFETCH(QString, expr); QFETCH(QString, expected); QCOMPARE(eval(expr), expected); }

    // The width of the result follows from the mask: one place for the sign plus one for each mask
    // character. '09' therefore gives three characters, with a blank where a minus would stand.
    void toChar_data()
    {
        table();
        QTest::newRow("'09' one") << "TO_CHAR(1, '09')" << "' 01'";
        QTest::newRow("'09' negative") << "TO_CHAR(-5, '09')" << "'-05'";
        QTest::newRow("'09' zero") << "TO_CHAR(0, '09')" << "' 00'";
        QTest::newRow("'09' two digits") << "TO_CHAR(99, '09')" << "' 99'";
        // 123 needs three digits and the mask has two, so all three places of the result are
        // filled with # instead of a cut number.
        QTest::newRow("'09' overflow") << "TO_CHAR(123, '09')" << "'###'";
        QTest::newRow("'09' rounds") << "TO_CHAR(1.6, '09')" << "' 02'";
        QTest::newRow("'99' zero shows one digit") << "TO_CHAR(0, '99')" << "'  0'";
        QTest::newRow("'999' sign next to digits") << "TO_CHAR(-5, '999')" << "'  -5'";
        QTest::newRow("groups and decimals") << "TO_CHAR(1234.5, '9G999D99')" << "' 1,234.50'";
        // The mask '99.99' makes six characters. Its 9 before the point shows no zero, so -0.5
        // prints as -.50 with two blanks in front.
        QTest::newRow("fraction only") << "TO_CHAR(-0.5, '99.99')" << "'  -.50'";
        // FM takes out the padding, the blank kept for the sign included, but the 0 in the mask
        // still forces two digits.
        QTest::newRow("FM") << "TO_CHAR(5, 'FM09')" << "'05'";
        QTest::newRow("no mask") << "TO_CHAR(2.0)" << "'2'";
        QTest::newRow("no mask fraction") << "TO_CHAR(0.5)" << "'.5'";
        QTest::newRow("NULL") << "TO_CHAR(NULL, '09')" << "<null>";
        QTest::newRow("bad mask") << "TO_CHAR(1, 'X9')" << "error: ORA-01481: invalid number format model";
        QTest::newRow("date mask") << "TO_CHAR(TO_DATE('05/03/2024 07:08:09', 'DD/MM/YYYY HH24:MI:SS'), 'DD/MM/YYYY HH24:MI:SS')"
                                   << "'05/03/2024 07:08:09'";
    }
    void toChar() { QFETCH(QString, expr); QFETCH(QString, expected); QCOMPARE(eval(expr), expected); }

    // Dates are real numbers counting days from 30 December 1899. The next day is therefore 1, and
    // 18:00 on it adds 18/24, giving 1.75.
    void toDate_data()
    {
        table();
        QTest::newRow("day one") << "TO_DATE('31/12/1899', 'DD/MM/YYYY')" << "1";
        QTest::newRow("with time") << "TO_DATE('31/12/1899 18:00', 'DD/MM/YYYY HH24:MI')" << "1.75";
        QTest::newRow("mismatch") << "TO_DATE('xx', 'DD/MM/YYYY')" << "error: ORA-01861: literal does not match format string";
        QTest::newRow("NULL") << "TO_DATE(NULL, 'DD/MM/YYYY')" << "<null>";
    }
    void toDate() { QFETCH(QString, expr); QFETCH(QString, expected); QCOMPARE(eval(expr), expected); }

    void trunc_data()
    {
        table();
        QTest::newRow("positive") << "TRUNC(2.7)" << "2";
        QTest::newRow("toward zero") << "TRUNC(-2.7)" << "-2";
        QTest::newRow("digits") << "TRUNC(1.159, 2)" << "1.15";
        // 1.15 * 100 is 114.99999999999999 in doubles, so scaling and cutting without correction
        // would give 1.14.
        QTest::newRow("binary fraction") << "TRUNC(1.15, 2)" << "1.15";
        QTest::newRow("negative digits") << "TRUNC(1234, -2)" << "1200";
        // Dates and numbers share one representation, so cutting the fraction of a day count is
        // the same as going back to midnight.
        QTest::newRow("date to midnight") << "TRUNC(45366.75)" << "45366";
        // Subtracting the expected date gives 0 on a match, so the row needs no day count written
        // out.
        QTest::newRow("date to month")
            << "TRUNC(TO_DATE('15/03/2024 10:30', 'DD/MM/YYYY HH24:MI'), 'MM') - TO_DATE('01/03/2024', 'DD/MM/YYYY')" << "0";
        QTest::newRow("date to year")
            << "TRUNC(TO_DATE('15/03/2024', 'DD/MM/YYYY'), 'YYYY') - TO_DATE('01/01/2024', 'DD/MM/YYYY')" << "0";
        QTest::newRow("NULL") << "TRUNC(NULL)" << "<null>";
        QTest::newRow("text number") << "TRUNC('2.5')" << "2";
        QTest::newRow("real column") << "TRUNC(R)" << "12";
        QTest::newRow("whole real column") << "TRUNC(W)" << "2";
        QTest::newRow("text of digits") << "TRUNC(D)" << "12";
        QTest::newRow("bad text column") << "TRUNC(T)" << "error: ORA-01722: invalid number";
        QTest::newRow("stored ''") << "TRUNC(E)" << "<null>";
        QTest::newRow("NULL column") << "TRUNC(Z)" << "<null>";
        // Cutting -0.5 leaves a negative zero in doubles; the printed result must be 0 without a
        // sign.
        QTest::newRow("negative fraction") << "TRUNC(NR)" << "0";
        // H becomes the double 9007199254740992. Taking away 9007199254740000 leaves 992, which
        // shows the last digits that a fifteen-digit print would round off.
        QTest::newRow("beyond 2^53 as a double") << "TRUNC(H) - 9007199254740000" << "992";
        // The blob is not NULL, so it is not passed through as one, and it holds no number either;
        // an error is left.
        QTest::newRow("empty blob") << "TRUNC(B)" << "error: ORA-01722: invalid number";
    }
    void trunc() { QFETCH(QString, expr); QFETCH(QString, expected); QCOMPARE(eval(expr), expected); }

    void substr_data()
    {
        table();
        // SQLite's own substr counts position 0 as a place before the first character and would
        // return 'AB'.
        QTest::newRow("position 0 acts as 1") << "SUBSTR('ABCDEFG', 0, 3)" << "'ABC'";
        QTest::newRow("position 1") << "SUBSTR('ABCDEFG', 1, 3)" << "'ABC'";
        QTest::newRow("negative position") << "SUBSTR('ABCDEFG', -3)" << "'EFG'";
        QTest::newRow("negative with length") << "SUBSTR('ABCDEFG', -3, 2)" << "'EF'";
        // A result without characters is empty text, and so NULL. The same rule covers a negative
        // length and a start outside the text.
        QTest::newRow("length 0 is NULL") << "SUBSTR('ABCDEFG', 3, 0)" << "<null>";
        QTest::newRow("negative length is NULL") << "SUBSTR('ABC', 2, -1)" << "<null>";
        QTest::newRow("past the end") << "SUBSTR('ABCDEFG', 10)" << "<null>";
        QTest::newRow("before the start") << "SUBSTR('ABC', -5)" << "<null>";
        QTest::newRow("number argument") << "SUBSTR(12345, 2, 2)" << "'23'";
        // Each of these letters takes two bytes in UTF-8, so counting bytes would cut one in half.
        QTest::newRow("characters not bytes") << "SUBSTR('ÁÉÍ', 2, 1)" << "'É'";
        QTest::newRow("NULL") << "SUBSTR(NULL, 1)" << "<null>";
        QTest::newRow("bad position") << "SUBSTR('ABC', 'x')" << "error: ORA-01722: invalid number";
        QTest::newRow("bad length") << "SUBSTR('ABC', 1, 'x')" << "error: ORA-01722: invalid number";
    }
    void substr() { QFETCH(QString, expr); QFETCH(QString, expected); QCOMPARE(eval(expr), expected); }

    void pad_data()
    {
        table();
        QTest::newRow("LPAD zeros") << "LPAD(5, 3, '0')" << "'005'";
        // 2.5 * 2 is the real 5.0. It has to become the text '5' before padding, since '5.0' would
        // already fill the three places.
        QTest::newRow("LPAD real whole number") << "LPAD(2.5 * 2, 3, '0')" << "'005'";
        QTest::newRow("LPAD blanks") << "LPAD('ab', 5)" << "'   ab'";
        // Three places are missing and the fill has two characters, so it repeats and is cut:
        // 'xyx' and then 'ab'.
        QTest::newRow("LPAD longer fill") << "LPAD('ab', 5, 'xy')" << "'xyxab'";
        QTest::newRow("LPAD cuts") << "LPAD('abcdef', 3)" << "'abc'";
        QTest::newRow("LPAD NULL") << "LPAD(NULL, 3, '0')" << "<null>";
        QTest::newRow("LPAD zero length") << "LPAD('ab', 0)" << "<null>";
        QTest::newRow("RPAD dots") << "RPAD('ab', 4, '.')" << "'ab..'";
        QTest::newRow("RPAD cuts") << "RPAD('abcdef', 2)" << "'ab'";
        QTest::newRow("RPAD number") << "RPAD(1.5, 5, '0')" << "'1.500'";
        QTest::newRow("bad length") << "LPAD('ab', 'x')" << "error: ORA-01722: invalid number";
        // An empty blob as fill used to pad forever.
        QTest::newRow("LPAD empty blob fill") << "LPAD('ab', 5, x'')" << "<null>";
        QTest::newRow("RPAD empty blob fill") << "RPAD('ab', 5, B)" << "<null>";
        // The text is cut to 'abc' and needs no fill, so the empty fill does not turn the result
        // into NULL.
        QTest::newRow("LPAD already long enough") << "LPAD('abcdef', 3, x'')" << "'abc'";
    }
    void pad() { QFETCH(QString, expr); QFETCH(QString, expected); QCOMPARE(eval(expr), expected); }

    void textFunctions_data()
    {
        table();
        QTest::newRow("TRIM") << "TRIM('  a b  ')" << "'a b'";
        QTest::newRow("TRIM all blanks is NULL") << "TRIM('   ')" << "<null>";
        QTest::newRow("TRIM NULL") << "TRIM(NULL)" << "<null>";
        // SQLite's built-in upper and lower change ASCII letters only, and would leave the
        // accented ones as they are.
        QTest::newRow("UPPER accents") << "UPPER('äbç')" << "'ÄBÇ'";
        QTest::newRow("LOWER accents") << "LOWER('ÄBÇ')" << "'äbç'";
        QTest::newRow("UPPER ''") << "UPPER('')" << "<null>";
        QTest::newRow("LENGTH characters") << "LENGTH('ação')" << "4";
        QTest::newRow("LENGTH number") << "LENGTH(123)" << "3";
        QTest::newRow("LENGTH ''") << "LENGTH('')" << "<null>";
        QTest::newRow("LENGTH NULL") << "LENGTH(NULL)" << "<null>";
    }
    void textFunctions() { QFETCH(QString, expr); QFETCH(QString, expected); QCOMPARE(eval(expr), expected); }

    void operators_data()
    {
        table();
        QTest::newRow("concat skips NULL") << "'a' || NULL" << "'a'";
        QTest::newRow("concat of NULLs") << "NULL || NULL" << "<null>";
        QTest::newRow("concat numbers") << "1 || 2" << "'12'";
        QTest::newRow("concat real whole number") << "'n=' || 2.0" << "'n=2'";
        QTest::newRow("concat fraction") << "'x' || 0.5" << "'x.5'";
        QTest::newRow("company caption") << "'(' || TO_CHAR(1, '09') || ') - ' || 'ACME'" << "'( 01) - ACME'";
        QTest::newRow("* binds tighter than ||") << "'a' || 2 * 3" << "'a6'";
        // || and + have equal rank in Oracle and go left to right: 1 + 2 is 3, and 3 || 3 is '33'.
        // SQLite binds || tighter, which would give 1 + '23' = 24.
        QTest::newRow("+ then || left to right") << "1 + 2 || 3" << "'33'";
        // From the left again, 1 || 2 is '12', which is then read as a number: 12 + 3 = 15.
        QTest::newRow("|| then + left to right") << "1 || 2 + 3" << "15";
        QTest::newRow("concat in parentheses") << "('a' || 'b') || ('c' || NULL)" << "'abc'";
        // SQLite divides two integers to an integer, 3 here, so the rewrite has to replace the
        // operator.
        QTest::newRow("real division") << "7 / 2" << "3.5";
        QTest::newRow("exact division") << "6 / 3" << "2";
        QTest::newRow("negative division") << "-7 / 2" << "-3.5";
        QTest::newRow("left to right with *") << "10 / 4 * 2" << "5";
        QTest::newRow("* then /") << "2 * 3 / 4" << "1.5";
        QTest::newRow("divisor zero") << "1 / 0" << "error: ORA-01476: divisor is equal to zero";
        // A NULL operand is looked at before the zero divisor, so this is NULL where 1 / 0 is an
        // error. SQLite would return NULL for both.
        QTest::newRow("NULL divided") << "NULL / 0" << "<null>";
        QTest::newRow("division in a function argument") << "NVL(1 / 4, 0)" << "0.25";
        QTest::newRow("CASE branches") << "CASE WHEN 1 = 1 THEN 'a' || NULL ELSE 'b' END" << "'a'";
    }
    void operators() { QFETCH(QString, expr); QFETCH(QString, expected); QCOMPARE(eval(expr), expected); }

    // Oracle adds decimals exactly; the doubles SQLite adds would carry the
    // error into the last digits of an average.
    void sum_data()
    {
        table();
        // Added one by one as doubles, these come to 0.6000000000000001 and the comparison would
        // give 0. Comparing inside SQL avoids printing, which would hide the difference.
        QTest::newRow("decimals add exactly")
            << "(SELECT SUM(column1) = 0.6 FROM (VALUES (0.1), (0.2), (0.3)))" << "1";
        QTest::newRow("a day's weight") << "(SELECT SUM(column1) = 469.66 FROM (VALUES (146.55), (161.71), (161.4)))"
                                        << "1";
        QTest::newRow("whole numbers stay whole")
            << "(SELECT typeof(SUM(column1)) FROM (VALUES (1), (2), (NULL)))" << "'integer'";
        QTest::newRow("only NULLs give NULL") << "(SELECT SUM(column1) FROM (VALUES (NULL), (NULL)))" << "<null>";
        QTest::newRow("no rows give NULL") << "(SELECT SUM(column1) FROM (VALUES (1)) WHERE 0)" << "<null>";
        // SUM does not follow TO_NUMBER here: 'x' counts as 0 and raises no error, so the total is
        // 2.5 + 0 + 1.
        QTest::newRow("text as SQLite reads it") << "(SELECT SUM(column1) FROM (VALUES ('2.5'), ('x'), (1)))"
                                                 << "3.5";
        // The first value is the largest 64-bit integer. Adding 1 must go on as a real and neither
        // wrap to a negative number nor fail.
        QTest::newRow("past the 64-bit range")
            << "(SELECT SUM(column1) > 9.2e18 FROM (VALUES (9223372036854775807), (1)))" << "1";
        // The window holds at most two rows, so the third step must take 0.1 out of the total
        // again: 0.1, then 0.1 + 0.2 = 0.3, then 0.2 + 0.3 = 0.5. The second column holds these
        // sums.
        QTest::newRow("a moving window takes values out exactly")
            << "(SELECT group_concat(s = e) FROM (SELECT SUM(column1) OVER (ORDER BY column1 ROWS BETWEEN 1 "
               "PRECEDING AND CURRENT ROW) s, column2 e FROM (VALUES (0.1, 0.1), (0.2, 0.3), (0.3, 0.5))))"
            << "'1,1,1'";
    }
    void sum() { QFETCH(QString, expr); QFETCH(QString, expected); QCOMPARE(eval(expr), expected); }

    // Two texts are expected for each double: plain keeps the zero before the point, and the
    // Oracle form drops it. Both keep at most fifteen significant digits and use no exponent.
    void numberText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("oracle");
        QTest::newRow("whole") << 2.0 << "2" << "2";
        QTest::newRow("half") << 3.5 << "3.5" << "3.5";
        QTest::newRow("below one") << -0.25 << "-0.25" << "-.25";
        QTest::newRow("shortest form") << 0.1 << "0.1" << ".1";
        // The sum is 0.30000000000000004 as a double; rounding to fifteen digits brings back 0.3.
        QTest::newRow("binary artefact") << 0.1 + 0.2 << "0.3" << ".3";
        QTest::newRow("fifteen digits") << 2.0 / 3.0 << "0.666666666666667" << ".666666666666667";
        QTest::newRow("day count with time") << 45366.75 << "45366.75" << "45366.75";
        QTest::newRow("large") << 1e20 << "100000000000000000000" << "100000000000000000000";
        QTest::newRow("zero") << 0.0 << "0" << "0";
        // Exactly halfway between two 15-digit numbers (a double holds it):
        // away from zero, where printf would round to the even digit.
        QTest::newRow("halfway rounds away") << 123456789012344.5 << "123456789012345" << "123456789012345";
        QTest::newRow("halfway below zero") << -123456789012344.5 << "-123456789012345" << "-123456789012345";
        QTest::newRow("an average both engines print alike") << 826.17 / 32 << "25.8178125" << "25.8178125";
    }
    void numberText()
    {
        QFETCH(double, value);
        QFETCH(QString, plain);
        QFETCH(QString, oracle);
        QCOMPARE(oracle::text::plainNumber(value), plain);
        QCOMPARE(oracle::text::oracleNumber(value), oracle);
    }
};

// Starts the tests under a QCoreApplication, so no display is needed. The moc file is included
// after it because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestOracleBuiltins)
#include "tst_oracle_builtins.moc"
