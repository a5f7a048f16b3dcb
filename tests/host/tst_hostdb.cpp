// The demo host database: schema, host packages per connection, generator.

#include "host/DemoData.h"
#include "host/HostDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/oracle/Oracle.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

namespace {

// The file is created if it is missing, as sqlite3_open does by default, so a wrong path shows up
// later as missing tables rather than here. The caller owns the handle and has to close it. A
// failed open ends the whole test program through qFatal, so callers don't check the result.
sqlite3 *openFile(const QString &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        qFatal("cannot open %s", qPrintable(path));
    return db;
}

// Runs SQL on a raw handle; the first column of the first row as text, or an
// error text "ERROR: ..." so that tests can compare either.
QString scalar(sqlite3 *db, const QString &sql)
{
    // When compiling fails, sqlite3 leaves the statement null, so the early return has nothing to
    // finalize. Only the first statement in the text is compiled and run.
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        return QStringLiteral("ERROR: ") + QString::fromUtf8(sqlite3_errmsg(db));
    QString out;
    // One step is enough for both uses: a SELECT stops at its first row, and an INSERT, UPDATE or
    // DELETE without returned rows runs to its end and gives SQLITE_DONE. The result is then an
    // empty string, which callers read as "worked, no row".
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        // SQL NULL gets a marker of its own, so that a test can tell it from an empty text and
        // from a statement that returned no row.
        out = sqlite3_column_type(st, 0) == SQLITE_NULL
                  ? QStringLiteral("<null>")
                  : QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    } else if (rc != SQLITE_DONE) {
        // Errors raised while running, such as those of the host functions, arrive here and not at
        // the prepare. The message is copied into the QString before the finalize, since sqlite3
        // may overwrite its buffer on the next call.
        out = QStringLiteral("ERROR: ") + QString::fromUtf8(sqlite3_errmsg(db));
    }
    // A statement left open would make the later sqlite3_close of the handle fail as busy.
    sqlite3_finalize(st);
    return out;
}

// Every row of every table, in a fixed order, hashed: equal hashes mean equal
// contents.
QByteArray contentsHash(sqlite3 *db)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    QStringList tables;
    {
        sqlite3_stmt *st = nullptr;
        // Sorting by name makes the hash independent of the order in which the tables were
        // created. Temporary tables are not listed in sqlite_master, so per-connection tables stay
        // out of the hash.
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    for (const QString &t : tables) {
        // The table name goes in ahead of its rows, so the same rows stored under another table
        // give another hash, and an empty table still counts.
        h.addData(t.toUtf8());
        sqlite3_stmt *st = nullptr;
        // The sort on the first two columns keeps the order of insertion out of the hash. The name
        // is quoted because it can't be bound as a parameter.
        sqlite3_prepare_v2(db, QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1, 2").arg(t).toUtf8().constData(), -1, &st,
                           nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const void *b = sqlite3_column_blob(st, c);
                h.addData(QByteArray::number(sqlite3_column_type(st, c)));
                // A NULL column has no bytes to add; the type number and the separator still mark
                // its place in the row.
                if (b)
                    h.addData(QByteArrayView(static_cast<const char *>(b), sqlite3_column_bytes(st, c)));
                // The separator keeps column borders visible: without it, bytes could move from
                // the end of one column to the start of the next and leave much the same input.
                h.addData("|");
            }
        }
        sqlite3_finalize(st);
    }
    return h.result();
}

} // namespace

// QtTest runs the slots in the order they are declared, after initTestCase, and calls a slot once
// for each row of the slot with the same name plus "_data". Many tests open the one generated
// file, so a change committed to it is visible to the tests that follow; tests that need a clean
// start use an in-memory database instead.
class TestHostDb : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void flattenedObjectsAnswerTheStatements();
    void currentCompanyIsPerConnection();
    void inListRowsArePerConnection();
    void inListConvertsValues_data();
    void inListConvertsValues();
    void sessionTableIsPerConnection();
    void errorMessage_data();
    void errorMessage();
    void formattingFunctions_data();
    void formattingFunctions();
    void permissionFollowsTheSessionUser();
    void lookupsSeeOtherConnectionsChanges();
    void setRoleChecksTheStoredDigest();
    void accountingInconsistencies();

    void generatorIsDeterministic();
    void dozenLabelsCoverEveryCase();
    void shippedRecentLabelsHaveAnExitDate();
    void commandWritesTheSameDatabaseTwice();
    void commandRefusesBadArguments_data();
    void commandRefusesBadArguments();

private:
    // The directory is deleted with the test object, and with it the shared database and the files
    // written by the command tests.
    QTemporaryDir m_dir;
    // Path of the database generated once in initTestCase; each test opens its own connections to
    // it.
    QString m_path;
};

// Generates the shared file once, with every option fixed. If this fails, QtTest runs none of the
// other tests.
void TestHostDb::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("host.db"));
    DemoData::Options o;
    o.labels = 400;
    o.seed = 3;
    // A fixed day instead of the clock: shippedRecentLabelsHaveAnExitDate counts its ranges back
    // from this same date, so both have to change together.
    o.today = QDate(2026, 3, 10);
    // setRoleChecksTheStoredDigest sends this same text as the right password and also searches
    // the stored parameters for part of it.
    o.rolePassword = QStringLiteral("segredo-de-teste");
    DemoData::generateFile(m_path, o);
}

void TestHostDb::cleanupTestCase() {}

void TestHostDb::flattenedObjectsAnswerTheStatements()
{
    // Statements of the report, as written, through the Oracle layer.
    sqlite3 *h = openFile(m_path);
    // The packages belong to the connection and not to the file, so every handle that calls a host
    // function needs this step after it is opened.
    HostDatabase::installPackages(h);
    Database db;
    db.attach(h);
    {
        Query q(db);
        // The statement uses the names as Oracle knows them, with an owner and a dot. The tables
        // in the file are flat, as in NUVRA__V_POSICAO_ETIQUETA, so the layer has to map
        // NUVRA.V_POSICAO_ETIQUETA to that name.
        q.setSql({QStringLiteral("SELECT COUNT(*) N FROM NUVRA.V_POSICAO_ETIQUETA V, NUVRA_MAT.ALMOXARIFADO A"),
                  QStringLiteral(" WHERE V.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO"),
                  QStringLiteral("   AND V.CODIGO_PRODUTO = DECODE(:P,0,V.CODIGO_PRODUTO,:P)")});
        // P stands twice in the statement but is set once, by name. DECODE turns 0 into "any
        // product" by comparing the column with itself; 2001 keeps only the rows of product 2001.
        q.setParam(QStringLiteral("P"), 2001.0);
        q.open();
        QVERIFY(q.asInteger(QStringLiteral("N")) > 0);
    }
    {
        // The company parameter statement of the form.
        Query q(db);
        q.setSql({QStringLiteral("select imprime_lote_abate_testeira"), QStringLiteral("  from nuvra_pcp.parametros p"),
                  QStringLiteral(" where p.codigo_empresa = :codigo_empresa")});
        q.setParam(QStringLiteral("codigo_empresa"), 1.0);
        q.open();
        QCOMPARE(q.asInteger(QStringLiteral("imprime_lote_abate_testeira")), 1);
    }
    {
        // The base-date check reads the planning module's label master.
        Query q(db);
        q.setSql({QStringLiteral(" select count(*) n from nuvra_pcp.lote_entrada l, nuvra_mat.almoxarifado a "),
                  QStringLiteral(" where nvl(l.expedido,0)+nvl(l.cancelado,0) > 0 and l.data_movimentacao_saida is null "),
                  QStringLiteral("   and a.codigo_almoxarifado = l.codigo_almoxarifado ")});
        q.open();
        // The number itself is left open; the point is that the joined statement with nvl and the
        // lower-case names is accepted and gives a readable integer.
        QVERIFY(q.asInteger(QStringLiteral("n")) >= 0);
    }
    // The access paths of the label position table are indexed.
    QCOMPARE(scalar(h, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND tbl_name='NUVRA__V_POSICAO_ETIQUETA'")),
             QStringLiteral("7"));
    // The database object lets go of the handle first, and the test, which opened it, closes it
    // afterwards. The other tests that attach a handle keep the same order.
    db.detach();
    sqlite3_close(h);
}

// The current company is session state: two connections to one file have to hold different values
// at the same time, and closing one must not disturb the other.
void TestHostDb::currentCompanyIsPerConnection()
{
    sqlite3 *a = openFile(m_path);
    sqlite3 *b = openFile(m_path);
    HostDatabase::installPackages(a);
    HostDatabase::installPackages(b);
    QCOMPARE(scalar(a, QStringLiteral("SELECT NUVRA__PKG_NUVRA__GET_EMPRESA()")), QStringLiteral("<null>"));
    scalar(a, QStringLiteral("SELECT NUVRA__PKG_NUVRA__SET_EMPRESA(2)"));
    // The argument is a real here, as a numeric parameter may arrive; it has to read back as 105
    // and not as 105.0.
    scalar(b, QStringLiteral("SELECT NUVRA__PKG_NUVRA__SET_EMPRESA(105.0)"));
    QCOMPARE(scalar(a, QStringLiteral("SELECT NUVRA__PKG_NUVRA__GET_EMPRESA()")), QStringLiteral("2"));
    QCOMPARE(scalar(b, QStringLiteral("SELECT NUVRA__PKG_NUVRA__GET_EMPRESA()")), QStringLiteral("105"));
    // Installing again keeps the session's state.
    HostDatabase::installPackages(a);
    QCOMPARE(scalar(a, QStringLiteral("SELECT NUVRA__PKG_NUVRA__GET_EMPRESA()")), QStringLiteral("2"));
    // Text that is no number is refused with Oracle's own message. The function reports it as an
    // SQL error, which scalar turns into the "ERROR: " text.
    QCOMPARE(scalar(a, QStringLiteral("SELECT NUVRA__PKG_NUVRA__SET_EMPRESA('x')")),
             QStringLiteral("ERROR: ORA-01722: invalid number"));
    sqlite3_close(a);
    // A new connection (possibly at the same address) starts without a company.
    sqlite3 *c = openFile(m_path);
    HostDatabase::installPackages(c);
    QCOMPARE(scalar(c, QStringLiteral("SELECT NUVRA__PKG_NUVRA__GET_EMPRESA()")), QStringLiteral("<null>"));
    // Neither closing the first connection nor preparing the third has touched the second one's
    // company.
    QCOMPARE(scalar(b, QStringLiteral("SELECT NUVRA__PKG_NUVRA__GET_EMPRESA()")), QStringLiteral("105"));
    sqlite3_close(b);
    sqlite3_close(c);
}

// Both connections insert under the same key but with different numbers. If they shared the table,
// each would read back both numbers instead of its own.
void TestHostDb::inListRowsArePerConnection()
{
    sqlite3 *a = openFile(m_path);
    sqlite3 *b = openFile(m_path);
    HostDatabase::installPackages(a);
    HostDatabase::installPackages(b);
    Database da(QStringLiteral("A")), dbb(QStringLiteral("B"));
    da.attach(a);
    dbb.attach(b);
    for (Database *d : {&da, &dbb}) {
        Query q(*d);
        q.setSql({QStringLiteral("INSERT INTO NUVRA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, :N)")});
        // The first connection stores 226 and the second 3250, both under key 2.
        q.setParam(QStringLiteral("N"), d == &da ? 226.0 : 3250.0);
        q.execSql();
    }
    Query del(dbb);
    // Oracle allows DELETE without FROM, and the layer has to accept it. Key 1 has no rows here,
    // so the rows of key 2 must survive.
    del.setSql({QStringLiteral("DELETE NUVRA.CLAUSULA_IN WHERE CHAVE = :K")});
    del.setParam(QStringLiteral("K"), 1);
    del.execSql();
    QCOMPARE(scalar(a, QStringLiteral("SELECT group_concat(NUMERO) FROM NUVRA__CLAUSULA_IN WHERE CHAVE = 2")), QStringLiteral("226"));
    QCOMPARE(scalar(b, QStringLiteral("SELECT group_concat(NUMERO) FROM NUVRA__CLAUSULA_IN WHERE CHAVE = 2")), QStringLiteral("3250"));
    // Nothing reaches the file.
    QCOMPARE(scalar(a, QStringLiteral("SELECT COUNT(*) FROM main.sqlite_master WHERE name = 'NUVRA__CLAUSULA_IN'")), QStringLiteral("0"));
    da.detach();
    dbb.detach();
    sqlite3_close(a);
    sqlite3_close(b);
}

// Each row gives an insert, a query run after it and the expected result. When the insert is meant
// to fail, the expected text is the error, a bar and the result of the query, so "|0" at the end
// shows that nothing was stored.
void TestHostDb::inListConvertsValues_data()
{
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("expected");
    // The server converts the text it gets to the column's type, as Oracle does.
    QTest::newRow("number text") << "INSERT INTO NUVRA__CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, '5')"
                                 << "SELECT typeof(NUMERO) || ':' || NUMERO FROM NUVRA__CLAUSULA_IN" << "integer:5";
    QTest::newRow("decimal text") << "INSERT INTO NUVRA__CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, '2.5')"
                                  << "SELECT typeof(NUMERO) || ':' || NUMERO FROM NUVRA__CLAUSULA_IN" << "real:2.5";
    QTest::newRow("bad number") << "INSERT INTO NUVRA__CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 'abc')"
                                << "SELECT COUNT(*) FROM NUVRA__CLAUSULA_IN" << "ERROR: ORA-01722: invalid number|0";
    // Dates are stored as day numbers counted from 30/12/1899, so 01/01/1900 is day 2.
    QTest::newRow("date text") << "INSERT INTO NUVRA__CLAUSULA_IN (CHAVE, DATA) VALUES (1, '01/01/1900')"
                               << "SELECT typeof(DATA) || ':' || DATA FROM NUVRA__CLAUSULA_IN" << "real:2.0";
    // The time is the fraction of the day: 31/12/1899 is day 1 and 18:00 is 18/24, which gives
    // 1.75.
    QTest::newRow("date and time") << "INSERT INTO NUVRA__CLAUSULA_IN (CHAVE, DATA) VALUES (1, '31/12/1899 18:00:00')"
                                   << "SELECT DATA FROM NUVRA__CLAUSULA_IN" << "1.75";
    // The text has the right shape but February has no 31st day, so the check has to cover the
    // calendar and not just the pattern.
    QTest::newRow("bad date") << "INSERT INTO NUVRA__CLAUSULA_IN (CHAVE, DATA) VALUES (1, '31/02/2024')"
                              << "SELECT COUNT(*) FROM NUVRA__CLAUSULA_IN" << "ERROR: ORA-01861: literal does not match format string|0";
    // Oracle treats an empty string as NULL, so the column has to read back as NULL.
    QTest::newRow("empty text is null") << "INSERT INTO NUVRA__CLAUSULA_IN (CHAVE, CARACTER) VALUES (3, '')"
                                        << "SELECT CARACTER FROM NUVRA__CLAUSULA_IN" << "<null>";
    // The brackets make the outer blanks visible in the comparison; character values must not be
    // trimmed.
    QTest::newRow("text kept with blanks") << "INSERT INTO NUVRA__CLAUSULA_IN (CHAVE, CARACTER) VALUES (3, ' PRD ')"
                                           << "SELECT '[' || CARACTER || ']' FROM NUVRA__CLAUSULA_IN" << "[ PRD ]";
}

void TestHostDb::inListConvertsValues()
{
    QFETCH(QString, insert);
    QFETCH(QString, read);
    QFETCH(QString, expected);
    sqlite3 *h = nullptr;
    // An empty in-memory database without createSchema: the table has to come from installPackages
    // alone.
    sqlite3_open(":memory:", &h);
    HostDatabase::installPackages(h);
    const QString err = scalar(h, insert);
    const QString got = scalar(h, read);
    // A successful insert returns an empty string, so only the query result is compared; a refused
    // one puts its error in front.
    QCOMPARE(err.isEmpty() ? got : err + QLatin1Char('|') + got, expected);
    sqlite3_close(h);
}

void TestHostDb::sessionTableIsPerConnection()
{
    sqlite3 *a = openFile(m_path);
    sqlite3 *b = openFile(m_path);
    HostDatabase::installPackages(a);
    HostDatabase::installPackages(b);
    // The row is written through one connection and must not be seen by the other, although both
    // have the same file open.
    scalar(a, QStringLiteral("INSERT INTO NUVRA__NUVRA_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*LANGUAGE', '3', 1)"));
    Database d;
    d.attach(a);
    Query q(d);
    // In LIKE the asterisks are plain characters and only the percent sign is a wildcard, so this
    // finds the names that start with *BDE*.
    q.setSql({QStringLiteral("select * from nuvra.nuvra_session where name like '*BDE*%' order by n_value")});
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.asString(QStringLiteral("c_value")), QStringLiteral("3"));
    QCOMPARE(scalar(b, QStringLiteral("SELECT COUNT(*) FROM NUVRA__NUVRA_SESSION")), QStringLiteral("0"));
    d.detach();
    sqlite3_close(a);
    sqlite3_close(b);
}

// Pairs of a raw error text, from Oracle, SQLite or the query layer, and the text meant for the
// user.
void TestHostDb::errorMessage_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("user");
    QTest::newRow("invalid number") << "ORA-01722: invalid number"
                                    << "Número inválido: um dos valores informados não é um número.";
    QTest::newRow("role password") << "ORA-01979: missing or invalid password for role 'NUVRA_USER'"
                                   << "Senha do papel de banco de dados ausente ou inválida. Contate o administrador do sistema.";
    // SQLite's message has no ORA code and is recognised by its wording; the table and column
    // names must not reach the user.
    QTest::newRow("sqlite unique") << "UNIQUE constraint failed: NUVRA_VEN__LINHA.CODIGO_LINHA"
                                   << "Registro já cadastrado: a operação repetiria um valor que deve ser único.";
    QTest::newRow("sqlite missing table") << "no such table: NUVRA__V_POSICAO_ETIQUETA"
                                          << "Tabela ou visão inexistente no banco de dados.";
    // Application errors carry their own text: the code in front and the ORA-06512 line that
    // follows are both dropped.
    QTest::newRow("application error keeps its text")
        << "ORA-20001: Saldo insuficiente no almoxarifado\nORA-06512: at \"NUVRA.PKG_X\", line 10"
        << "Saldo insuficiente no almoxarifado";
    // The leading code decides. The ORA-01722 inside the text must not switch the result to the
    // standard "invalid number" message.
    QTest::newRow("application error naming a known code")
        << "ORA-20002: Produto inválido (ORA-01722)" << "Produto inválido (ORA-01722)";
    QTest::newRow("unknown code loses its prefix") << "ORA-12345: something odd happened" << "something odd happened";
    QTest::newRow("plain text unchanged") << "Tipo de dado inválido!" << "Tipo de dado inválido!";
    // The layer puts the name of the query object in front of its message, so the match can't
    // depend on the start of the text.
    QTest::newRow("layer's parameter error") << "Q_Linha: No value for parameter 'P_LINHA'"
                                             << "Um parâmetro do comando SQL ficou sem valor.";
}

// Checks each pair twice, first by the direct call and then through SQL, so that both ways give
// the same text.
void TestHostDb::errorMessage()
{
    QFETCH(QString, server);
    QFETCH(QString, user);
    QCOMPARE(HostDatabase::errorMessage(server), user);
    // The same through the function the error dialog calls.
    sqlite3 *h = nullptr;
    sqlite3_open(":memory:", &h);
    HostDatabase::installPackages(h);
    Database d;
    d.attach(h);
    Query q(d);
    q.setSql({QStringLiteral("select nuvra.pkg_erro.mensagem_erro(:1) mensagem from dual")});
    // The placeholder :1 is addressed by the name "1". Binding the text, instead of writing it
    // into the SQL, lets messages with quotes and line breaks through unchanged.
    q.setParam(QStringLiteral("1"), server);
    q.open();
    QCOMPARE(q.asString(QStringLiteral("mensagem")), user);
    d.detach();
    sqlite3_close(h);
}

// Each row is an SQL expression that is put behind SELECT, and the text it should give, with
// "<null>" for NULL.
void TestHostDb::formattingFunctions_data()
{
    QTest::addColumn<QString>("expr");
    QTest::addColumn<QString>("expected");
    QTest::newRow("so_numero") << "NUVRA__SO_NUMERO('12-A.034')" << "12034";
    QTest::newRow("so_numero no digits is null") << "NUVRA__SO_NUMERO('ABC')" << "<null>";
    // The real has to be written as a whole number before its digits are taken; from the text
    // "2001.0" the result would be 20010.
    QTest::newRow("so_numero of a whole real") << "NUVRA__SO_NUMERO(2001.0)" << "2001";
    // Order number 0 has no customer reference, and the answer is NULL rather than an error.
    QTest::newRow("reference of an order") << "NUVRA_PCP__NUMERO_REFERENCIA_CLIENTE(0)" << "<null>";
    QTest::newRow("mask of company 1") << "NUVRA_PCP__PKG_PARAMETROS__REFORMATA_COD_RASTREABILIDADE(1, '260310007')"
                                       << "260.310.007";
    QTest::newRow("short code drops trailing literals")
        << "NUVRA_PCP__PKG_PARAMETROS__REFORMATA_COD_RASTREABILIDADE(1, '2603')" << "260.3";
    // Without a mask the code comes back as it is.
    QTest::newRow("company without mask") << "NUVRA_PCP__PKG_PARAMETROS__REFORMATA_COD_RASTREABILIDADE(105, '2603')" << "2603";
    QTest::newRow("no code") << "NUVRA_PCP__PKG_PARAMETROS__REFORMATA_COD_RASTREABILIDADE(1, NULL)" << "<null>";
    // 46091 is 10/03/2026.
    QTest::newRow("lot label") << "NUVRA_PCP__PKG_LOTE_SEPARACAO__ETIQUETA_LOTE(46091, '2001', 7, 'DDMMAA-PPPPPP-SSS')"
                               << "100326-002001-007";
    // The half day in 46091.5 is noon and must not change the date. A run of letters sets a
    // minimum width: PP does not cut 2001, and a single S leaves 12 without padding.
    QTest::newRow("lot label long year") << "NUVRA_PCP__PKG_LOTE_SEPARACAO__ETIQUETA_LOTE(46091.5, '2001', 12, 'AAAAMMDD/PP/S')"
                                         << "20260310/2001/12";
    // With no format given, the date is written year first, the product keeps its four digits and
    // the sequence is padded to three.
    QTest::newRow("lot label default format") << "NUVRA_PCP__PKG_LOTE_SEPARACAO__ETIQUETA_LOTE(46091, '2001', 3, NULL)"
                                              << "260310-2001-003";
}

void TestHostDb::formattingFunctions()
{
    QFETCH(QString, expr);
    QFETCH(QString, expected);
    sqlite3 *h = openFile(m_path);
    HostDatabase::installPackages(h);
    QCOMPARE(scalar(h, QStringLiteral("SELECT ") + expr), expected);
    sqlite3_close(h);
}

// The answer depends on the user set for the connection, so the same call for company 105 gives 1
// for one user and 0 for the other.
void TestHostDb::permissionFollowsTheSessionUser()
{
    sqlite3 *h = openFile(m_path);
    HostDatabase::installPackages(h);
    oracle::setUser(h, QStringLiteral("NUVRA"));
    QCOMPARE(scalar(h, QStringLiteral("SELECT NUVRA__PERMISSAO_EMPRESA(105)")), QStringLiteral("1"));
    oracle::setUser(h, QStringLiteral("DEMO"));
    QCOMPARE(scalar(h, QStringLiteral("SELECT NUVRA__PERMISSAO_EMPRESA(105)")), QStringLiteral("0"));
    QCOMPARE(scalar(h, QStringLiteral("SELECT NUVRA__PERMISSAO_EMPRESA(1)")), QStringLiteral("1"));
    // A right granted later is seen at once.
    scalar(h, QStringLiteral("INSERT INTO NUVRA__USUARIO_EMPRESA VALUES ('DEMO', 105)"));
    QCOMPARE(scalar(h, QStringLiteral("SELECT NUVRA__PERMISSAO_EMPRESA(105)")), QStringLiteral("1"));
    // Takes the right away again, which restores the shared file and also shows that a removed
    // right is noticed at once.
    scalar(h, QStringLiteral("DELETE FROM NUVRA__USUARIO_EMPRESA WHERE USUARIO = 'DEMO' AND CODIGO_EMPRESA = 105"));
    QCOMPARE(scalar(h, QStringLiteral("SELECT NUVRA__PERMISSAO_EMPRESA(105)")), QStringLiteral("0"));
    sqlite3_close(h);
}

// One connection changes the data that the functions of another have already read. A value
// remembered from the first call would show up as the old text.
void TestHostDb::lookupsSeeOtherConnectionsChanges()
{
    sqlite3 *a = openFile(m_path);
    sqlite3 *b = openFile(m_path);
    HostDatabase::installPackages(a);
    const QString ref = QStringLiteral("SELECT NUVRA_PCP__NUMERO_REFERENCIA_CLIENTE(ID_ORDEM_VENDA) FROM NUVRA__V_POSICAO_ETIQUETA WHERE ID_ORDEM_VENDA = 3 LIMIT 1");
    const QString mask = QStringLiteral("SELECT NUVRA_PCP__PKG_PARAMETROS__REFORMATA_COD_RASTREABILIDADE(2, '123456789')");
    // Called before and after the change. With the first mask, 99-9999-999, the nine digits become
    // 12-3456-789.
    scalar(a, ref);
    QCOMPARE(scalar(a, mask), QStringLiteral("12-3456-789"));
    // The second connection has no packages installed, as a plain UPDATE needs none. Comparing
    // with an empty string makes sure the update ran, because a locked file or a bad name would
    // return an error text.
    QCOMPARE(scalar(b, QStringLiteral("UPDATE NUVRA_VEN__ORDEM_VENDA SET NUMERO_REFERENCIA_CLIENTE = 'PC-NOVA' WHERE ID_ORDEM_VENDA = 3")), QString());
    QCOMPARE(scalar(b, QStringLiteral("UPDATE NUVRA_PCP__PARAMETROS SET MASCARA_RASTREABILIDADE = '999/999999' WHERE CODIGO_EMPRESA = 2")), QString());
    // The reference is read through a label of order 3. If the generated data holds no such label,
    // the query returns no row, so that comparison is made only when there is one.
    const QString labelsOfOrder3 = scalar(a, QStringLiteral("SELECT COUNT(*) FROM NUVRA__V_POSICAO_ETIQUETA WHERE ID_ORDEM_VENDA = 3"));
    if (labelsOfOrder3 != QLatin1String("0"))
        QCOMPARE(scalar(a, ref), QStringLiteral("PC-NOVA"));
    // The new mask 999/999999 splits the same nine digits after the third.
    QCOMPARE(scalar(a, mask), QStringLiteral("123/456789"));
    // Put the file back as the other tests expect it.
    scalar(b, QStringLiteral("UPDATE NUVRA_PCP__PARAMETROS SET MASCARA_RASTREABILIDADE = '99-9999-999' WHERE CODIGO_EMPRESA = 2"));
    sqlite3_close(a);
    sqlite3_close(b);
}

void TestHostDb::setRoleChecksTheStoredDigest()
{
    sqlite3 *h = openFile(m_path);
    HostDatabase::installPackages(h);
    Database d;
    d.attach(h);
    // The password is not in the file in any form a reader can use.
    QVERIFY(!scalar(h, QStringLiteral("SELECT group_concat(VALOR) FROM NUVRA__PARAMETRO_HOST")).contains(QLatin1String("segredo")));
    {
        Query q(d);
        // The right password must pass without an exception; there is no result to compare.
        q.setSql({QStringLiteral("SET ROLE NUVRA_USER IDENTIFIED BY segredo-de-teste")});
        q.execSql();
    }
    // Set only in the catch block. Without it, a wrong password that was silently accepted would
    // pass the test.
    bool raised = false;
    try {
        Query q(d);
        q.setSql({QStringLiteral("SET ROLE NUVRA_USER IDENTIFIED BY errada")});
        q.execSql();
    } catch (const DatabaseError &e) {
        raised = true;
        QCOMPARE(e.message(), QStringLiteral("ORA-01979: missing or invalid password for role 'NUVRA_USER'"));
    }
    QVERIFY(raised);
    // Calls the function directly with an unknown role: the error has to name the missing role and
    // not complain about the password.
    QCOMPARE(scalar(h, QStringLiteral("SELECT ORA_SET_ROLE('OUTRO', 'x')")),
             QStringLiteral("ERROR: ORA-01919: role 'OUTRO' does not exist"));
    d.detach();
    sqlite3_close(h);
}

// Follows a full cycle: an inconsistency is registered, makes the check fail, is written to the
// table, and is then cleared from both the table and the session.
void TestHostDb::accountingInconsistencies()
{
    sqlite3 *h = nullptr;
    sqlite3_open(":memory:", &h);
    // The table that receives the inconsistencies belongs to the schema, so this test needs
    // createSchema as well as the packages. It starts empty, and the first check therefore returns
    // NULL.
    HostDatabase::createSchema(h);
    HostDatabase::installPackages(h);
    QCOMPARE(scalar(h, QStringLiteral("SELECT NUVRA_FIS__PKG_INCONSISTENCIA_CONTABIL__VERIFICA_INCONSISTENCIA()")),
             QStringLiteral("<null>"));
    scalar(h, QStringLiteral("SELECT NUVRA_FIS__PKG_INCONSISTENCIA_CONTABIL__REGISTRA_INCONSISTENCIA(1, 46091, 77, 'NFE', '000123', 'Conta contábil não informada')"));
    // The check raises an error whose text names CTB_ONLINE.
    QVERIFY(scalar(h, QStringLiteral("SELECT NUVRA_FIS__PKG_INCONSISTENCIA_CONTABIL__VERIFICA_INCONSISTENCIA()"))
                .startsWith(QLatin1String("ERROR: ORA-20900: CTB_ONLINE")));
    Database d;
    d.attach(h);
    Query q(d);
    // A PL/SQL block that calls a package procedure without parentheses, which the layer has to
    // turn into a function call.
    q.setSql({QStringLiteral("BEGIN"), QStringLiteral("  NUVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;"),
              QStringLiteral("END;")});
    q.execSql();
    QCOMPARE(scalar(h, QStringLiteral("SELECT DOCUMENTO || ' ' || DESCRICAO_ERRO FROM NUVRA_FIS__INCONSISTENCIA_CONTABILIZACAO")),
             QStringLiteral("000123 Conta contábil não informada"));
    // The same query object takes new SQL. The block now holds two statements, and both have to
    // run: one forgets the registered entries, the other empties the table.
    q.setSql({QStringLiteral("BEGIN"), QStringLiteral("  NUVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"),
              QStringLiteral("  DELETE NUVRA_FIS.INCONSISTENCIA_CONTABILIZACAO;"), QStringLiteral("END;")});
    q.execSql();
    QCOMPARE(scalar(h, QStringLiteral("SELECT COUNT(*) FROM NUVRA_FIS__INCONSISTENCIA_CONTABILIZACAO")), QStringLiteral("0"));
    // Forgotten: publishing again records nothing.
    scalar(h, QStringLiteral("SELECT NUVRA_FIS__PKG_INCONSISTENCIA_CONTABIL__GRAVA_INCONSISTENCIA()"));
    QCOMPARE(scalar(h, QStringLiteral("SELECT COUNT(*) FROM NUVRA_FIS__INCONSISTENCIA_CONTABILIZACAO")), QStringLiteral("0"));
    d.detach();
    sqlite3_close(h);
}

// Generates three separate databases: two with seed 11 have to match in full, and the third with
// seed 12 has to differ, so the seed is really used.
void TestHostDb::generatorIsDeterministic()
{
    DemoData::Options o;
    o.labels = 300;
    o.seed = 11;
    o.today = QDate(2025, 7, 1);
    QByteArray hashes[3];
    for (int i = 0; i < 3; ++i) {
        if (i == 2)
            o.seed = 12;
        sqlite3 *h = nullptr;
        sqlite3_open(":memory:", &h);
        // The generator gets an empty database and creates the tables it fills.
        DemoData::generate(h, o);
        hashes[i] = contentsHash(h);
        sqlite3_close(h);
    }
    QCOMPARE(hashes[0], hashes[1]);
    QVERIFY(hashes[0] != hashes[2]);
}

void TestHostDb::dozenLabelsCoverEveryCase()
{
    DemoData::Options o;
    // A very small number of labels, to show that the special cases don't depend on chance in a
    // large set.
    o.labels = 12;
    o.today = QDate(2026, 1, 15);
    sqlite3 *h = nullptr;
    sqlite3_open(":memory:", &h);
    DemoData::generate(h, o);
    const QString V = QStringLiteral(" FROM NUVRA__V_POSICAO_ETIQUETA");
    // The date as a day number, to match the stored dates: 15/01/2026 is 46037.
    const double today = double(QDate(1899, 12, 30).daysTo(o.today));
    // The pairs are sorted in the inner query so that the joined text does not follow the order of
    // the rows.
    QCOMPARE(scalar(h, "SELECT group_concat(k) FROM (SELECT DISTINCT TIPO || TIPO_CLASSIFICACAO k" + V + " ORDER BY k)"),
             QStringLiteral("ECCO,ECSO,EMIU,ESUB,GCCO"));
    // Each condition must match at least one label. There are more conditions than labels, so one
    // label has to serve several of them.
    const QStringList cases = {
        "ID_CAMARA IS NULL", "ID_CAMARA IS NOT NULL", "ID_ENDERECO_ALMOXARIFADO IS NOT NULL", "ID_ORDEM_VENDA IS NULL",
        "ID_ORDEM_VENDA > 0", "ID_ORDEM_VENDA = 0", "BLOQUEADO = 1", "CANCELADO = 1", "EXPEDIDO = 1",
        "TIPO = 'G' AND LIBERADO_SAIDA = 1", "TIPO = 'G' AND LIBERADO_ENTRADA = 0", "PESO IS NULL",
        QStringLiteral("TRUNC_DAY > %1").arg(today), QStringLiteral("TRUNC_DAY < %1").arg(today - 730),
        "DATA_MOVIMENTACAO_SAIDA IS NOT NULL",
    };
    // Taken by value, since the replacement below changes the text and the list is constant.
    for (QString c : cases) {
        // The cast drops the time of day. A label produced today at noon, 46037.5, becomes 46037
        // and does not count as later than today.
        c.replace(QLatin1String("TRUNC_DAY"), QLatin1String("CAST(DATA_PRODUCAO AS INTEGER)"));
        // An SQL error also fails here, because its text converts to 0. The condition is given as
        // the message, so that a failure tells which case is missing.
        QVERIFY2(scalar(h, "SELECT COUNT(*)" + V + " WHERE " + c).toInt() > 0, qPrintable(c));
    }
    // Oracle's empty string never appears: it would be NULL there.
    QCOMPARE(scalar(h, "SELECT COUNT(*)" + V + " WHERE ESPECIE_MOVIMENTO = '' OR DESCRICAO_PRODUTO = ''"), QStringLiteral("0"));
    sqlite3_close(h);
}

void TestHostDb::shippedRecentLabelsHaveAnExitDate()
{
    // The base-date mode refuses to run while a recent shipped or cancelled
    // label lacks its exit date; the demo data lets it run.
    sqlite3 *h = openFile(m_path);
    // The generator's own date from initTestCase, 46091 as a day number; the limits below are
    // 45991 for production and 46061 for exit.
    const double today = double(QDate(1899, 12, 30).daysTo(QDate(2026, 3, 10)));
    QCOMPARE(scalar(h, QStringLiteral("SELECT COUNT(*) FROM NUVRA_PCP__LOTE_ENTRADA WHERE EXPEDIDO + CANCELADO > 0 "
                                      "AND DATA_MOVIMENTACAO_SAIDA IS NULL AND DATA_PRODUCAO >= %1 - 100").arg(today)),
             QStringLiteral("0"));
    // Some labels must have left within the last 30 days; otherwise the zero above could simply
    // mean that nothing was shipped.
    QVERIFY(scalar(h, QStringLiteral("SELECT COUNT(*) FROM NUVRA_PCP__LOTE_ENTRADA WHERE EXPEDIDO = 1 AND DATA_MOVIMENTACAO_SAIDA > %1 - 30").arg(today)).toInt() > 0);
    sqlite3_close(h);
}

namespace {
// The directory comes from the environment. When the variable is not set, the path points to the
// root directory and the callers stop with their "not built" message.
QString demoDbCommand()
{
    return qEnvironmentVariable("EST03_BIN_DIR") + QStringLiteral("/est03-demo-db");
}
} // namespace

// Runs the generator as a separate program, so the result has to be equal across processes and not
// just within one.
void TestHostDb::commandWritesTheSameDatabaseTwice()
{
    QVERIFY2(QFileInfo::exists(demoDbCommand()), "est03-demo-db is not built next to the tests");
    QByteArray hashes[2];
    for (int i = 0; i < 2; ++i) {
        const QString out = m_dir.filePath(QStringLiteral("cmd%1.db").arg(i));
        QProcess p;
        // The date is passed explicitly, so a run over midnight can't give two different
        // databases.
        p.start(demoDbCommand(), {QStringLiteral("--out"), out, QStringLiteral("--labels"), QStringLiteral("250"),
                                  QStringLiteral("--seed"), QStringLiteral("7"), QStringLiteral("--today"), QStringLiteral("2026-03-10")});
        // Also false when the program could not be started; the exit code means something only
        // after this check.
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        sqlite3 *h = openFile(out);
        QCOMPARE(scalar(h, QStringLiteral("SELECT COUNT(*) FROM NUVRA__V_POSICAO_ETIQUETA")), QStringLiteral("250"));
        // Compares the contents and not the bytes of the files, so the page layout does not
        // matter.
        hashes[i] = contentsHash(h);
        sqlite3_close(h);
    }
    QCOMPARE(hashes[0], hashes[1]);
}

void TestHostDb::commandRefusesBadArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no output") << QStringList{QStringLiteral("--labels"), QStringLiteral("5")};
    QTest::newRow("labels not a number") << QStringList{QStringLiteral("--out"), QStringLiteral("x.db"), QStringLiteral("--labels"), QStringLiteral("many")};
    QTest::newRow("negative labels") << QStringList{QStringLiteral("--out"), QStringLiteral("x.db"), QStringLiteral("--labels"), QStringLiteral("-3")};
    // The date is complete and valid but not in the year-first form that the command accepted in
    // the test above.
    QTest::newRow("bad date") << QStringList{QStringLiteral("--out"), QStringLiteral("x.db"), QStringLiteral("--today"), QStringLiteral("10/03/2026")};
}

void TestHostDb::commandRefusesBadArguments()
{
    QFETCH(QStringList, args);
    QVERIFY2(QFileInfo::exists(demoDbCommand()), "est03-demo-db is not built next to the tests");
    QProcess p;
    // The relative name x.db then points into the temporary directory, where the last check looks
    // for it.
    p.setWorkingDirectory(m_dir.path());
    p.start(demoDbCommand(), args);
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 2);
    // Bad arguments have to be refused before the output file is created.
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("x.db"))));
}

// Runs without a GUI application, so these tests need no display.
QTEST_GUILESS_MAIN(TestHostDb)
#include "tst_hostdb.moc"
