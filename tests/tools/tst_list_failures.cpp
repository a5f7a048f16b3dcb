// est03-report on a PostgreSQL server (a cluster of this test) whose
// database fails while the IN-lists are written: the server process of the
// run's session terminated from another session halfway through 3,000 SIF
// numbers, or a login role without the right to insert into the list. The
// run ends once, with the database's own message: no "Campo Inválido" for
// the values left, no report, and nothing of the list left behind.

#include "support/PgCluster.h"
#include "support/ToolRun.h"

#include "platform/db/PgConnection.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <libpq-fe.h>

namespace
{
QStringList sifs(int count)
{
    QStringList args;
    for (int i = 1; i <= count; ++i)
        args << QStringLiteral("--sif") << QString::number(i);
    return args;
}
} // namespace

class TstListFailures : public QObject
{
    Q_OBJECT

    PgCluster m_cluster;
    QTemporaryDir m_dir;
    PGconn *m_admin = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("QT_QPA_PLATFORM", "offscreen");
        EST03_START_CLUSTER(m_cluster);
        const tool_run::Result gen = tool_run::run("est03-demo-db", {"--out", m_cluster.uri(), "--labels", "200", "--seed", "5",
                                                                    "--today", "2024-05-20"});
        QVERIFY2(gen.status == 0, qPrintable(gen.err));
        m_admin = dbdetail::pg::connect(m_cluster.uri());
        // A login that reads everything and may clear the lists, but not write them.
        dbdetail::pg::execScript(m_admin, QStringLiteral(R"SQL(
            CREATE ROLE est03_leitor LOGIN;
            DO $$ DECLARE s text; BEGIN
              FOR s IN SELECT nspname FROM pg_namespace WHERE nspname LIKE 'nuvra%' OR nspname = 'oracle' LOOP
                EXECUTE format('GRANT USAGE ON SCHEMA %I TO est03_leitor', s);
                EXECUTE format('GRANT SELECT, DELETE ON ALL TABLES IN SCHEMA %I TO est03_leitor', s);
              END LOOP;
            END $$;
            -- The run waits at the 1,500th SIF number while the test holds this lock.
            CREATE FUNCTION nuvra.espera_teste() RETURNS trigger LANGUAGE plpgsql AS
              $$ BEGIN PERFORM pg_advisory_lock_shared(4242); PERFORM pg_advisory_unlock_shared(4242); RETURN NEW; END $$;
            CREATE TRIGGER espera_teste BEFORE INSERT ON nuvra.clausula_in__sessao
              FOR EACH ROW WHEN (NEW.numero = 1500) EXECUTE FUNCTION nuvra.espera_teste();
        )SQL"));
    }

    void cleanupTestCase()
    {
        if (m_admin)
            dbdetail::pg::disconnect(m_admin);
    }

    void listFailureEndsTheRunOnce_data()
    {
        QTest::addColumn<bool>("terminated");
        QTest::addColumn<QString>("message");
        QTest::newRow("server process terminated halfway") << true << "terminating connection due to administrator command";
        QTest::newRow("no right to write the list") << false << "permission denied for view clausula_in";
    }

    void listFailureEndsTheRunOnce()
    {
        QFETCH(bool, terminated);
        QFETCH(QString, message);
        const QString uri = terminated ? m_cluster.uri() : m_cluster.uri().replace("user=postgres", "user=est03_leitor");
        const QString csv = m_dir.filePath(QStringLiteral("lista-%1.csv").arg(terminated));
        if (terminated)
            dbdetail::pg::exec(m_admin, "SELECT pg_advisory_lock(4242)");

        QString session, terminatedBackend;
        const auto waitAndTerminate = [&] {
            // The run's server process, waiting halfway through the list.
            const QDeadlineTimer deadline(120000);
            while (session.isEmpty() && !deadline.hasExpired()) {
                session = dbdetail::pg::scalar(m_admin, "SELECT pid::text || '@' || extract(epoch FROM backend_start)::text "
                                                        "FROM pg_stat_activity WHERE wait_event_type = 'Lock' "
                                                        "AND wait_event = 'advisory'");
                QThread::msleep(20);
            }
            if (!session.isEmpty())
                terminatedBackend = dbdetail::pg::scalar(m_admin, "SELECT pg_terminate_backend($1::int)",
                                                         {session.section(u'@', 0, 0)});
            dbdetail::pg::exec(m_admin, "SELECT pg_advisory_unlock(4242)");
        };
        const tool_run::Result report =
            tool_run::runServing(QStringLiteral("est03-report"),
                                 QStringList{"--db", uri, "--quebra", "0"} + sifs(3000) + QStringList{"--csv", csv},
                                 QProcessEnvironment::systemEnvironment(), 120000,
                                 terminated ? std::function<void()>(waitAndTerminate) : std::function<void()>());
        if (terminated) {
            QVERIFY2(!session.isEmpty(), "the run did not reach the 1,500th value");
            QCOMPARE(terminatedBackend, QStringLiteral("t"));
        }
        const QString &err = report.err;
        QCOMPARE(report.status, 1);
        QVERIFY2(err.count(message) == 1, qPrintable(err.left(2000)));
        QVERIFY2(!err.contains(QStringLiteral("Campo Inválido")), qPrintable(err.left(2000)));
        QVERIFY(!QFile::exists(csv));
        // The list was one transaction: none of the values written before the end stays.
        if (terminated)
            QCOMPARE(dbdetail::pg::scalar(m_admin, "SELECT count(*) FROM nuvra.clausula_in__sessao WHERE sessao = $1", {session}),
                     QStringLiteral("0"));
    }
};

QTEST_GUILESS_MAIN(TstListFailures)
#include "tst_list_failures.moc"
