// Lookup routines and IN-lists on a small host database.

#include "data/DataRoutines.h"
#include "data/InList.h"
#include "host/HostDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/oracle/Oracle.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

namespace {

// Runs SQL straight on the handle, past the Query class. An error ends the whole test process
// through qFatal with the statement and the message, since results on a half-built fixture would
// mean nothing.
void exec(sqlite3 *db, const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK)
        qFatal("%s: %s", sql, err);
}

// Encodes a one-colour picture in memory. BMP written from RGB32 loses nothing, so the logo test
// can compare a decoded pixel exactly.
QByteArray bmpOf(const QSize &size, QColor colour)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "BMP");
    return bytes;
}

// Trace callback for sqlite3_trace_v2: ctx is the int handed over at registration and goes up by
// one for each statement that starts.
int countStatements(unsigned, void *ctx, void *, void *)
{
    ++*static_cast<int *>(ctx);
    return 0;
}

// The fixture: a host database file with a handful of rows.
class HostFile
{
public:
    // Builds the file through one connection and closes it again; the tests then open their own.
    // The schema has to exist before the rows go in.
    HostFile()
    {
        m_path = m_dir.filePath(QStringLiteral("host.db"));
        sqlite3 *h = open();
        // No waiting for the disk: the file is rebuilt for each test row and thrown away after it,
        // so surviving a crash has no value.
        exec(h, "PRAGMA synchronous=OFF");
        HostDatabase::createSchema(h);
        // Statements sent straight to SQLite write two underscores where the tests' queries write
        // a dot: NUVRA_FIS__EMPRESA here, NUVRA_FIS.Empresa there.
        exec(h, "INSERT INTO NUVRA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES "
                "(1, 'Frigorífico Boi Nobre Ltda'), (2, 'Carnes do Vale S.A.'), (3, 'Sem Logotipo Valido')");
        // The line code is text ('3', '10') beside a numeric sequence, which lets the lookups
        // cross key and column types. Code '12' has no description, for the null-value row.
        exec(h, "INSERT INTO NUVRA_VEN__LINHA VALUES (1, '3', 'CORTES DESOSSADOS'), (2, '10', 'EXPORTAÇÃO'), (3, '12', NULL)");
        // Stored as 30, 10, 20, while the lookup over several rows expects 10: a result that
        // followed the order of insertion would show up as 30.
        exec(h, "INSERT INTO NUVRA_VEN__PRODUTO_MIX_ITEM VALUES (1, 30), (1, 10), (1, 20)");
        const QByteArray logo = bmpOf(QSize(40, 20), Qt::red);
        sqlite3_stmt *st = nullptr;
        // One statement serves two companies: ?1 takes the bytes and ?2 the code, with a reset
        // between the runs. Company 1 gets a real picture and company 3 bytes that do not decode;
        // company 2 is left out and has no logo.
        sqlite3_prepare_v2(h, "UPDATE NUVRA_FIS__EMPRESA SET LOGOTIPO = ?1 WHERE CODIGO_EMPRESA = ?2", -1, &st, nullptr);
        sqlite3_bind_blob(st, 1, logo.constData(), int(logo.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, 1);
        sqlite3_step(st);
        sqlite3_reset(st);
        // 12 is the length of the text without its closing zero. SQLITE_STATIC lets SQLite keep
        // the pointer, which is fine for a literal; the picture above is copied instead
        // (SQLITE_TRANSIENT).
        sqlite3_bind_blob(st, 1, "not a bitmap", 12, SQLITE_STATIC);
        sqlite3_bind_int(st, 2, 3);
        sqlite3_step(st);
        sqlite3_finalize(st);
        sqlite3_close(h);
    }
    // A host connection: packages installed.
    sqlite3 *open() const
    {
        // The caller owns the handle and must close it. The constructor also calls this on the
        // still empty file, so installing the packages must not depend on the tables being there.
        sqlite3 *h = nullptr;
        if (sqlite3_open(m_path.toUtf8().constData(), &h) != SQLITE_OK)
            qFatal("cannot open the fixture");
        HostDatabase::installPackages(h);
        return h;
    }

private:
    // Deletes the directory and the database in it when the fixture goes. Sessions are local to
    // the test functions, so their connections are closed before cleanup() gets here.
    QTemporaryDir m_dir;
    QString m_path;
};

// One attached Database over a fresh connection, closed at the end.
struct Session
{
    // handle is declared before db, so the file is open and the Database built by the time the
    // body attaches one to the other.
    explicit Session(const HostFile &file) : handle(file.open()) { db.attach(handle); }
    ~Session()
    {
        // Detached first, so that db no longer holds the handle when it is closed; db itself is
        // destroyed only after this body.
        db.detach();
        sqlite3_close(handle);
    }
    // Sets the current company through an Oracle-style block with a bound parameter. The setting
    // belongs to this connection and is not seen by another Session on the same file.
    void setEmpresa(double code)
    {
        Query q(db);
        q.setSql({QStringLiteral("BEGIN NUVRA.PKG_NUVRA.SET_EMPRESA(:empresa); END;")});
        q.setParam(QStringLiteral("empresa"), code);
        q.execSql();
    }
    QString scalar(const QString &sql)
    {
        Query q(db);
        q.setSql({sql});
        q.open();
        return q.eof() ? QStringLiteral("<none>") : q.isNull(q.fieldNames().first()) ? QStringLiteral("<null>") : q.asString(q.fieldNames().first());
    }
    sqlite3 *handle;
    Database db;
};

} // namespace

// Every test works on a new HostFile and reaches it through one or more Sessions, each a
// connection of its own with a Database attached. The routines are called on that Database, and
// their effects are read back with plain SQL or compared with the rows the fixture stored. Current
// company and IN-lists are held per connection, which the tests with two Sessions check. Failing
// statements must come out as DatabaseError rather than as an empty result.
class TestDataRoutines : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around every data row, not just every function, so a row
    // cannot see what an earlier one changed.
    void init() { m_file = std::make_unique<HostFile>(); }
    void cleanup() { m_file.reset(); }

    void companyName_data();
    void companyName();
    void companyNameOfAllRunsNoStatement_data();
    void companyNameOfAllRunsNoStatement();
    void companyLogo_data();
    void companyLogo();
    void companyLogoReportsDatabaseErrors();
    void currentCompanyFollowsSetEmpresa();
    void userAndClockComeFromTheSession();
    void lookupValue_data();
    void lookupValue();
    void lookupValueErrorsReachTheCaller();

    void addToInListPicksTheColumnByType_data();
    void addToInListPicksTheColumnByType();
    void addToInListRefusesOtherTypes_data();
    void addToInListRefusesOtherTypes();
    void clearInListRemovesOneKey();
    void inListsOfTwoConnectionsStayApart();

private:
    std::unique_ptr<HostFile> m_file;
};

void TestDataRoutines::companyName_data()
{
    QTest::addColumn<double>("code");
    QTest::addColumn<QString>("expected");
    // Only a-z are raised: "í" keeps its case.
    QTest::newRow("accented letters keep their case") << 1.0 << QStringLiteral("FRIGORíFICO BOI NOBRE LTDA");
    QTest::newRow("plain") << 2.0 << QStringLiteral("CARNES DO VALE S.A.");
    QTest::newRow("no such company") << 999.0 << QString();
}

void TestDataRoutines::companyName()
{
    QFETCH(double, code);
    QFETCH(QString, expected);
    Session s(*m_file);
    const QString got = CompanyName(s.db, code);
    QCOMPARE(got, expected);
    // QString compares a null and an empty text as equal, so the line above cannot tell them
    // apart. For a company that is found, the result must not be null.
    QVERIFY(!got.isNull() || expected.isEmpty());
}

void TestDataRoutines::companyNameOfAllRunsNoStatement_data()
{
    QTest::addColumn<double>("code");
    QTest::newRow("0") << 0.0;
    QTest::newRow("-1") << -1.0;
}

void TestDataRoutines::companyNameOfAllRunsNoStatement()
{
    QFETCH(double, code);
    Session s(*m_file);
    int statements = 0;
    // Counts on the raw handle, below Database and Query, so a statement run by any layer is seen.
    sqlite3_trace_v2(s.handle, SQLITE_TRACE_STMT, countStatements, &statements);
    QCOMPARE(CompanyName(s.db, code), QStringLiteral("<Todas>"));
    QCOMPARE(statements, 0);
    // The counter does count: a real lookup runs one.
    CompanyName(s.db, 1);
    // Without this, a trace that never fires would let the comparison with 0 pass.
    QVERIFY(statements > 0);
    // The counter is declared after the session and so dies before it. The trace is taken off
    // while the counter still exists, because closing the session could otherwise write to it.
    sqlite3_trace_v2(s.handle, 0, nullptr, nullptr);
}

void TestDataRoutines::companyLogo_data()
{
    QTest::addColumn<int>("company");   // 0: none set
    QTest::addColumn<QSize>("size");    // invalid: no logo
    QTest::newRow("company with a logo") << 1 << QSize(40, 20);
    QTest::newRow("company without a logo") << 2 << QSize();
    QTest::newRow("stored bytes are no bitmap") << 3 << QSize();
    QTest::newRow("no current company") << 0 << QSize();
}

void TestDataRoutines::companyLogo()
{
    QFETCH(int, company);
    QFETCH(QSize, size);
    Session s(*m_file);
    if (company)
        s.setEmpresa(company);
    const std::optional<QImage> logo = CompanyLogo(s.db);
    // A default QSize is invalid (-1 by -1), so the size column also says whether a logo is
    // expected at all.
    QCOMPARE(logo.has_value(), size.isValid());
    if (logo) {
        QCOMPARE(logo->size(), size);
        // A point well inside the 40 by 20 picture: it shows that the pixels were decoded, not
        // just the size read from the header.
        QCOMPARE(logo->pixelColor(5, 5), QColor(Qt::red));
    }
}

// A lost table or connection is no company without a logo: the header
// handler's error ends the run with the database's message.
void TestDataRoutines::companyLogoReportsDatabaseErrors()
{
    Session s(*m_file);
    s.setEmpresa(1);
    // Renamed on the same connection and after the company is set, so that the logo query itself
    // is what meets the missing table.
    exec(s.handle, "ALTER TABLE NUVRA_FIS__EMPRESA RENAME TO EMPRESA_ANTIGA");
    try {
        CompanyLogo(s.db);
        QFAIL("no error");
    } catch (const DatabaseError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("no such table")), qPrintable(e.message()));
    }
}

void TestDataRoutines::currentCompanyFollowsSetEmpresa()
{
    Session s(*m_file);
    QCOMPARE(CurrentCompany(s.db), 0);   // none set yet
    // The fixture has companies 1 to 3 only, so 105 also shows that the current company is a plain
    // session number, not checked against the table.
    s.setEmpresa(105);
    QCOMPARE(CurrentCompany(s.db), 105);
    // Another connection on the same file has its own current company.
    Session other(*m_file);
    // The first session already holds 105 at this point; 0 here means the value went neither into
    // the shared file nor into a static variable.
    QCOMPARE(CurrentCompany(other.db), 0);
    other.setEmpresa(2);
    QCOMPARE(CurrentCompany(s.db), 105);
    QCOMPARE(CurrentCompany(other.db), 2);
}

void TestDataRoutines::userAndClockComeFromTheSession()
{
    Session s(*m_file);
    // User and clock are planted in the handle, which gives exact values to compare. An answer
    // taken from the test machine would differ.
    oracle::setUser(s.handle, QStringLiteral("JOAO.SILVA"));
    QCOMPARE(DatabaseUser(s.db), QStringLiteral("JOAO.SILVA"));
    const QDateTime now(QDate(2026, 3, 10), QTime(14, 30, 15));
    oracle::setClock(s.handle, now);
    QCOMPARE(ServerDateTime(s.db), now);
}

void TestDataRoutines::lookupValue_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("keyColumn");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QVariant>("key");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("text code") << "NUVRA_VEN.LINHA" << "DESCRICAO" << "CODIGO_LINHA" << "" << QVariant(QStringLiteral("10"))
                               << QVariant(QStringLiteral("EXPORTAÇÃO"));
    // A number key is bound as its text; the text code still matches.
    QTest::newRow("number key on a text code") << "NUVRA_VEN.LINHA" << "DESCRICAO" << "CODIGO_LINHA" << ""
                                               << QVariant(3.0) << QVariant(QStringLiteral("CORTES DESOSSADOS"));
    // SEQUENCIAL_LINHA of code '10' is 2 and must come back as a number although the key was text.
    QTest::newRow("number column keeps its type") << "NUVRA_VEN.LINHA" << "SEQUENCIAL_LINHA" << "CODIGO_LINHA" << ""
                                                  << QVariant(QStringLiteral("10")) << QVariant(qlonglong(2));
    // The names are in mixed case and the key is the text "2" against a numeric code: neither may
    // stop the match.
    QTest::newRow("text key on a number column") << "NUVRA_FIS.Empresa" << "Razao_Social" << "Codigo_empresa" << ""
                                                 << QVariant(QStringLiteral("2")) << QVariant(QStringLiteral("Carnes do Vale S.A."));
    QTest::newRow("no row") << "NUVRA_VEN.LINHA" << "DESCRICAO" << "CODIGO_LINHA" << "" << QVariant(QStringLiteral("99"))
                            << QVariant();
    // Same expected value as for a missing row: the caller gets a null either way and cannot tell
    // the two cases apart.
    QTest::newRow("null value") << "NUVRA_VEN.LINHA" << "DESCRICAO" << "CODIGO_LINHA" << "" << QVariant(QStringLiteral("12"))
                                << QVariant();
    QTest::newRow("several rows: the first the server sends")
        << "NUVRA_VEN.PRODUTO_MIX_ITEM" << "SEQUENCIAL_PRODUTO" << "ID_PRODUTO_MIX" << "" << QVariant(1.0) << QVariant(qlonglong(10));
    // The condition is added to the key match: of 10, 20 and 30 only 20 and 30 pass, and 20 comes
    // first.
    QTest::newRow("extra condition") << "NUVRA_VEN.PRODUTO_MIX_ITEM" << "SEQUENCIAL_PRODUTO" << "ID_PRODUTO_MIX"
                                     << "SEQUENCIAL_PRODUTO > 15" << QVariant(1) << QVariant(qlonglong(20));
}

void TestDataRoutines::lookupValue()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, keyColumn);
    QFETCH(QString, extra);
    QFETCH(QVariant, key);
    QFETCH(QVariant, expected);
    Session s(*m_file);
    const QVariant got = LookupValue(s.db, table, column, keyColumn, extra, key);
    // An invalid QVariant in the table stands for a null result.
    if (!expected.isValid()) {
        QVERIFY2(got.isNull(), qPrintable(got.toString()));
        return;
    }
    QVERIFY(!got.isNull());
    if (expected.typeId() == QMetaType::QString) {
        QCOMPARE(got.typeId(), int(QMetaType::QString));
        QCOMPARE(got.toString(), expected.toString());
    } else {
        // The type is checked before the value because QVariant converts: a text "2" would also
        // give 2 from toLongLong() and hide a lost column type.
        QVERIFY2(got.typeId() != QMetaType::QString, "a number column gives a number");
        QCOMPARE(got.toLongLong(), expected.toLongLong());
    }
}

void TestDataRoutines::lookupValueErrorsReachTheCaller()
{
    Session s(*m_file);
    QVERIFY_THROWS_EXCEPTION(DatabaseError,
                             LookupValue(s.db, QStringLiteral("NUVRA_VEN.NAO_EXISTE"), QStringLiteral("DESCRICAO"),
                                         QStringLiteral("CODIGO"), QString(), QVariant(1)));
}

void TestDataRoutines::addToInListPicksTheColumnByType_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    QTest::newRow("16-bit integer") << QVariant::fromValue<short>(226) << "NUMERO" << "integer 226";
    QTest::newRow("32-bit integer") << QVariant(3250) << "NUMERO" << "integer 3250";
    QTest::newRow("unsigned byte") << QVariant::fromValue<uchar>(7) << "NUMERO" << "integer 7";
    // A double without a fraction ends up as an integer, while the day number of a date stays real
    // although it is whole.
    QTest::newRow("whole double") << QVariant(5.0) << "NUMERO" << "integer 5";
    QTest::newRow("fractional double") << QVariant(2.5) << "NUMERO" << "real 2.5";
    // 1.25 is exact in binary, so widening the single to a double adds no stray digits.
    QTest::newRow("single") << QVariant(1.25f) << "NUMERO" << "real 1.25";
    // 10/03/2026 is day 46091.
    QTest::newRow("date") << QVariant(QDate(2026, 3, 10)) << "DATA" << "real 46091";
    QTest::newRow("text kept as typed") << QVariant(QStringLiteral(" PRD ")) << "CARACTER" << "text  PRD ";
    QTest::newRow("8-bit text") << QVariant(QByteArray("TRF")) << "CARACTER" << "text TRF";
    QTest::newRow("digits as text stay text") << QVariant(QStringLiteral("0226")) << "CARACTER" << "text 0226";
}

void TestDataRoutines::addToInListPicksTheColumnByType()
{
    QFETCH(QVariant, value);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    Session s(*m_file);
    AddToInList(s.db, 2, value);
    // Lists the two columns that must stay empty; the pattern drops the exact name of the expected
    // one. For NUMERO this gives "DATA IS NULL AND CARACTER", and the statement below supplies the
    // last IS NULL.
    const QString others = QStringList{QStringLiteral("NUMERO"), QStringLiteral("DATA"), QStringLiteral("CARACTER")}
                               .filter(QRegularExpression(QStringLiteral("^(?!%1$)").arg(column)))
                               .join(QStringLiteral(" IS NULL AND "));
    QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) N FROM NUVRA.CLAUSULA_IN WHERE CHAVE = 2 AND %1 IS NULL").arg(others)),
             QStringLiteral("1"));
    // typeof shows the storage class beside the value, for example "integer 226", so a number kept
    // as text is noticed. No key is needed, as the list holds a single row.
    QCOMPARE(s.scalar(QStringLiteral("SELECT typeof(%1) || ' ' || %1 V FROM NUVRA__CLAUSULA_IN").arg(column)), stored);
}

void TestDataRoutines::addToInListRefusesOtherTypes_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("empty") << QVariant();
    // A supported type that carries no value: it is refused like the empty variant instead of
    // being stored as a null.
    QTest::newRow("null") << QVariant(QMetaType::fromType<int>());
    QTest::newRow("boolean") << QVariant(true);
    // The choice goes by type, not by size: 5 would fit a 32-bit integer, yet it is refused
    // because it arrives as 64-bit.
    QTest::newRow("64-bit integer") << QVariant(qlonglong(5));
    QTest::newRow("unsigned 64-bit") << QVariant(qulonglong(5));
    QTest::newRow("unsigned 16-bit") << QVariant::fromValue<ushort>(5);
    QTest::newRow("unsigned 32-bit") << QVariant(5u);
    QTest::newRow("signed byte") << QVariant::fromValue<qint8>(5);
}

void TestDataRoutines::addToInListRefusesOtherTypes()
{
    QFETCH(QVariant, value);
    Session s(*m_file);
    try {
        AddToInList(s.db, 4, value);
        QFAIL("no error for an unsupported type");
    } catch (const InListTypeError &e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Tipo de dado inválido!"));
    }
    // The refusal must come before anything is written, so the list is still empty.
    QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) N FROM NUVRA.CLAUSULA_IN")), QStringLiteral("0"));
}

void TestDataRoutines::clearInListRemovesOneKey()
{
    Session s(*m_file);
    for (int key = 1; key <= 3; ++key) {
        AddToInList(s.db, key, 226);
        AddToInList(s.db, key, 226);   // not de-duplicated
    }
    QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) N FROM NUVRA.CLAUSULA_IN WHERE CHAVE = 2")), QStringLiteral("2"));
    ClearInList(s.db, 2);
    // The inner query sorts first so that the joined text has a fixed order. Keys 1 and 3 keep
    // both of their rows.
    QCOMPARE(s.scalar(QStringLiteral("SELECT group_concat(CHAVE) K FROM (SELECT CHAVE FROM NUVRA.CLAUSULA_IN ORDER BY CHAVE)")),
             QStringLiteral("1,1,3,3"));
}

void TestDataRoutines::inListsOfTwoConnectionsStayApart()
{
    Session a(*m_file);
    Session b(*m_file);
    AddToInList(a.db, 2, 226);
    AddToInList(b.db, 2, 3250);
    AddToInList(b.db, 3, QStringLiteral("PRD"));
    // Key 3 exists only in the other connection's list, so clearing it here must leave "PRD" there
    // untouched. Key 2 is filled on both sides with different values, which would mix in a shared
    // table.
    ClearInList(a.db, 3);
    QCOMPARE(a.scalar(QStringLiteral("SELECT group_concat(NUMERO) N FROM NUVRA.CLAUSULA_IN WHERE CHAVE = 2")), QStringLiteral("226"));
    QCOMPARE(b.scalar(QStringLiteral("SELECT group_concat(NUMERO) N FROM NUVRA.CLAUSULA_IN WHERE CHAVE = 2")), QStringLiteral("3250"));
    QCOMPARE(b.scalar(QStringLiteral("SELECT CARACTER C FROM NUVRA.CLAUSULA_IN WHERE CHAVE = 3")), QStringLiteral("PRD"));
}

// No window system is needed: QImage works with a plain QCoreApplication.
QTEST_GUILESS_MAIN(TestDataRoutines)
#include "tst_dataroutines.moc"
