// The list lookup when its statement cannot run, on both engines: a SELECT
// the server turns down gives no list and no message (the caller's mistake,
// as the window's lookups expect), but a database that fails underneath (a
// lost server connection, a damaged database file) is never passed off as
// "no list": the error reaches the caller, and from there the error dialog.

#include "dialogs/TF_PesquisaGlobal5Report.h"
#include "platform/db/DatabaseError.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Messages.h"
#include "support/Connection.h"
#include "support/HostSchemas.h"
#include "support/PgCluster.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
const QString SqlAlmox = QStringLiteral("SELECT codigo_almoxarifado \"Código\", nome \"Descrição\", ativo"
                                        " FROM nuvra_mat.almoxarifado");
}

class TstLookupFailures : public QObject
{
    Q_OBJECT

    PgCluster m_cluster;
    QTemporaryDir m_dir;
    std::unique_ptr<Connection> m_c;
    QString m_file;

    // What breaks the database under the open connection.
    void breakDatabase(const QString &engine)
    {
        if (engine == u"postgresql") {
            m_cluster.psql(QStringLiteral("est03"),
                           QStringLiteral("SELECT pg_terminate_backend(%1)").arg(PQbackendPID(m_c->pg)));
            return;
        }
        // Another program writes over the file: it is no longer a database.
        QFile f(m_file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.write(QByteArray(4096, 'x'));
        f.close();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        useHostSchemas();
        try {
            m_cluster.start();
            m_cluster.psql(QStringLiteral("est03"),
                           QStringLiteral("CREATE SCHEMA nuvra_mat;"
                                          "CREATE TABLE nuvra_mat.almoxarifado (codigo_almoxarifado numeric,"
                                          " nome text, ativo numeric);"
                                          "INSERT INTO nuvra_mat.almoxarifado VALUES (10, 'Câmara Central', 1),"
                                          " (11, 'Expedição', 1)"));
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
    }

    void initTestCase_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgresql") << QStringLiteral("postgresql");
    }

    void init()
    {
        QFETCH_GLOBAL(QString, engine);
        if (engine == u"sqlite") {
            m_file = m_dir.filePath(QStringLiteral("%1.db").arg(QTest::currentDataTag()));
            QFile::remove(m_file);
            m_c = std::make_unique<Connection>(m_file);
            QCOMPARE(m_c->openStatus, SQLITE_OK);
            QCOMPARE(sqlite3_exec(m_c->lite,
                                  "CREATE TABLE NUVRA_MAT__ALMOXARIFADO (CODIGO_ALMOXARIFADO INTEGER, NOME TEXT,"
                                  " ATIVO INTEGER);"
                                  "INSERT INTO NUVRA_MAT__ALMOXARIFADO VALUES (10, 'Câmara Central', 1),"
                                  " (11, 'Expedição', 1)",
                                  nullptr, nullptr, nullptr),
                     SQLITE_OK);
        } else {
            m_c = std::make_unique<Connection>(m_cluster.uri());
        }
    }

    void cleanup()
    {
        ErrorGuard::setHandler(nullptr);
        m_c.reset();
    }

    // The caller's SELECT names a column the table does not have.
    void rejectedStatementGivesNoListQuietly()
    {
        MessageRecorder mensagens;
        int erros = 0;
        ErrorGuard::setHandler([&](std::exception_ptr, QWidget *) { ++erros; });
        TF_PesquisaGlobal5Report d(nullptr, &m_c->db);
        d.parametrosPesquisa.Sql = QStringLiteral("SELECT nao_existe, ativo FROM nuvra_mat.almoxarifado");
        d.parametrosPesquisa.DefaultOperator = 1;
        QVERIFY(!d.Open().has_value());
        QVERIFY(!d.isVisible());
        QCOMPARE(mensagens.records().size(), 0);
        QCOMPARE(erros, 0);
        QCOMPARE(d.parametrosPesquisa.DefaultOperator.toInt(), 3);
        // The connection is as good as before: the next list opens.
        d.parametrosPesquisa.Sql = SqlAlmox;
        QStringList linhas;
        QTimer::singleShot(0, &d, [&] {
            QTRY_VERIFY(d.isVisible());
            for (int r = 0; r < d.modelo()->rowCount(); ++r)
                linhas << d.modelo()->index(r, 2).data().toString();
            d.B_CancelaClick();
        });
        QVERIFY(!d.Open().has_value());
        QCOMPARE(linhas, QStringList({"Câmara Central", "Expedição"}));
    }

    // Inside a transaction of the host's the statement is still the caller's
    // mistake, though the server then turns down every statement until the
    // host ends the transaction.
    void rejectedStatementInsideAHostTransaction()
    {
        QFETCH_GLOBAL(QString, engine);
        const auto onHandle = [&](const char *sql) {
            if (engine == u"postgresql")
                dbdetail::pg::execScript(m_c->pg, QString::fromLatin1(sql));
            else
                QCOMPARE(sqlite3_exec(m_c->lite, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        };
        MessageRecorder mensagens;
        int erros = 0;
        ErrorGuard::setHandler([&](std::exception_ptr, QWidget *) { ++erros; });
        TF_PesquisaGlobal5Report d(nullptr, &m_c->db);
        onHandle("BEGIN");
        d.parametrosPesquisa.Sql = QStringLiteral("SELECT nao_existe, ativo FROM nuvra_mat.almoxarifado");
        std::optional<QStringList> lista;
        QString erro;
        try {
            lista = d.Open();
        } catch (const DatabaseError &e) {
            erro = e.message();
        }
        onHandle("ROLLBACK");
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        QVERIFY(!lista.has_value());
        QVERIFY(!d.isVisible());
        QCOMPARE(mensagens.records().size(), 0);
        QCOMPARE(erros, 0);
    }

    void failingDatabaseReachesTheCaller()
    {
        QFETCH_GLOBAL(QString, engine);
        MessageRecorder mensagens;
        TF_PesquisaGlobal5Report d(nullptr, &m_c->db);
        breakDatabase(engine);
        d.parametrosPesquisa.Sql = SqlAlmox;
        d.parametrosPesquisa.DefaultOperator = 1;
        QString erro;
        try {
            d.Open();
        } catch (const DatabaseError &e) {
            erro = e.message();
        }
        QVERIFY2(!erro.isEmpty(), "the lookup passed a failing database off as no list");
        QVERIFY(!d.isVisible());
        QCOMPARE(mensagens.records().size(), 0);
        QCOMPARE(d.parametrosPesquisa.DefaultOperator.toInt(), 3);
        QCOMPARE(d.parametrosPesquisa.Sql, QString());
    }
};

QTEST_MAIN(TstLookupFailures)
#include "tst_lookup_failures.moc"
