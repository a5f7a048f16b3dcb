// A server that does not answer, as est03-report and est03-sql meet it: a
// listener on loopback that accepts connections and never says a word, a
// backend of a throw-away cluster frozen (SIGSTOP) in the middle of a run,
// and a statement slower than the bound. Each run ends with a message that
// names the server and what was awaited. The outer waits are guards against
// a hang, not timings.

#include "support/PgCluster.h"
#include "support/ToolRun.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/PgConnection.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <libpq-fe.h>

#include <functional>
#include <future>
#include <thread>
#include <signal.h>

namespace
{
constexpr int kGuardMs = 60000;

// A tool on the database: est03-report writes a CSV, est03-sql counts labels.
tool_run::Result runTool(const QString &tool, const QString &db, const QString &folder, const QStringList &env = {},
                         const std::function<void()> &started = {})
{
    const QStringList args = tool == u"est03-report"
        ? QStringList{"--db", db, "--quebra", "0", "--csv", QDir(folder).filePath(QStringLiteral("out.csv"))}
        : QStringList{"--db", db, "SELECT COUNT(*) N FROM NUVRA.V_POSICAO_ETIQUETA"};
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const QString &kv : env)
        e.insert(kv.section(u'=', 0, 0), kv.section(u'=', 1));
    return tool_run::runServing(tool, args, e, kGuardMs, started);
}

QString optionOf(PGconn *conn, const char *key)
{
    QString value;
    PQconninfoOption *options = PQconninfo(conn);
    for (PQconninfoOption *o = options; o && o->keyword; ++o)
        if (qstrcmp(o->keyword, key) == 0)
            value = QString::fromUtf8(o->val);
    PQconninfoFree(options);
    return value;
}
} // namespace

class TstSilentServer : public QObject
{
    Q_OBJECT

    PgCluster m_cluster;
    QTemporaryDir m_dir;

    // The cluster's socket, as the messages name it.
    QString socketPath() const
    {
        static const QRegularExpression host(QStringLiteral("host=([^&]+)"));
        return host.match(m_cluster.uri()).captured(1) + QStringLiteral("/.s.PGSQL.5432");
    }

    // The backend of a tool's connection once it waits for a lock, polled
    // from a connection of its own (a transaction sees one snapshot of the
    // activity view).
    qint64 backendWaitingForLock()
    {
        PGconn *watch = dbdetail::pg::connect(m_cluster.uri());
        qint64 pid = 0;
        for (QDeadlineTimer guard(kGuardMs); pid == 0 && !guard.hasExpired(); QThread::msleep(20))
            pid = dbdetail::pg::scalar(watch, "SELECT pid FROM pg_stat_activity WHERE wait_event_type = 'Lock' "
                                              "AND application_name = 'est03' LIMIT 1").toLongLong();
        dbdetail::pg::disconnect(watch);
        return pid;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        EST03_START_CLUSTER(m_cluster);
        const tool_run::Result gen = tool_run::run(
            "est03-demo-db", {"--out", m_cluster.uri(), "--labels", "200", "--seed", "1", "--today", "2024-05-20"});
        QVERIFY2(gen.status == 0, qPrintable(gen.err));
    }

    // Unless the URI says otherwise: a connect timeout and TCP keepalives; a
    // host's blocking connection stays blocking.
    void connectionDefaults_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");   // connect_timeout, keepalives, idle, interval, count
        QTest::newRow("defaults") << QString() << QStringList{"10", "1", "30", "10", "3"};
        QTest::newRow("from the URI") << "&connect_timeout=4&keepalives_idle=99&keepalives_count=7"
                                      << QStringList{"4", "1", "99", "10", "7"};
        QTest::newRow("keepalives off") << "&keepalives=0" << QStringList{"10", "0", "30", "10", "3"};
    }
    void connectionDefaults()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        PGconn *conn = dbdetail::pg::connect(m_cluster.uri() + query);
        QStringList got;
        for (const char *key : {"connect_timeout", "keepalives", "keepalives_idle", "keepalives_interval", "keepalives_count"})
            got << optionOf(conn, key);
        QCOMPARE(dbdetail::pg::scalar(conn, "SELECT 1"), QStringLiteral("1"));
        const bool blocking = PQisnonblocking(conn) == 0;
        dbdetail::pg::disconnect(conn);
        QCOMPARE(got, expected);
        QVERIFY(blocking);
    }

    // A listener that accepts and never answers: the connection is given up
    // after the URI's connect timeout, or the default one.
    void silentListener_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("seconds");
        for (const char *tool : {"est03-report", "est03-sql"}) {
            QTest::addRow("%s, connect_timeout=2", tool) << QString::fromLatin1(tool) << "?connect_timeout=2" << 2;
            QTest::addRow("%s, default", tool) << QString::fromLatin1(tool) << QString() << 10;
        }
    }
    void silentListener()
    {
        QFETCH(QString, tool);
        QFETCH(QString, query);
        QFETCH(int, seconds);
        QTcpServer listener;
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        QList<QTcpSocket *> accepted;
        connect(&listener, &QTcpServer::newConnection, this, [&] {
            while (QTcpSocket *s = listener.nextPendingConnection())
                accepted << s;   // read nothing, write nothing
        });
        const QString server = QStringLiteral("127.0.0.1:%1").arg(listener.serverPort());
        const tool_run::Result r = runTool(tool, QStringLiteral("postgresql://est03:Kx7pw@%1/est03%2").arg(server, query), m_dir.path());
        QVERIFY2(r.status == 1, qPrintable(r.err));
        QVERIFY(!accepted.isEmpty());
        const QString expected = QStringLiteral("no answer from the server \"%1\" to the connection within %2 s").arg(server).arg(seconds);
        QVERIFY2(r.err.contains(expected), qPrintable(r.err));
        QVERIFY2(!r.err.contains(QLatin1String("Kx7pw")), qPrintable(r.err));
    }

    // The backend freezes while the run waits for a table: the answer is
    // awaited for the bound of EST03_PG_ANSWER_TIMEOUT, the statement cancelled.
    void frozenBackend_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::newRow("est03-report") << "est03-report";
        QTest::newRow("est03-sql") << "est03-sql";
    }
    void frozenBackend()
    {
        QFETCH(QString, tool);
        PGconn *locker = dbdetail::pg::connect(m_cluster.uri());
        dbdetail::pg::execScript(locker, "BEGIN; LOCK TABLE nuvra.v_posicao_etiqueta IN ACCESS EXCLUSIVE MODE");
        qint64 frozen = 0;
        const tool_run::Result r = runTool(tool, m_cluster.uri(), m_dir.path(), {"EST03_PG_ANSWER_TIMEOUT=3"}, [&] {
            frozen = backendWaitingForLock();
            if (frozen > 0)
                ::kill(pid_t(frozen), SIGSTOP);
            dbdetail::pg::execScript(locker, "ROLLBACK");
        });
        if (frozen > 0)
            ::kill(pid_t(frozen), SIGCONT);
        dbdetail::pg::disconnect(locker);
        QVERIFY2(frozen > 0, "no backend waited for the table");
        QVERIFY2(r.status == 1, qPrintable(r.err));
        const QString expected = QStringLiteral("ORA-12609: no answer from the server \"%1\" to a statement for 3 s").arg(socketPath());
        QVERIFY2(r.err.contains(expected), qPrintable(r.err));
    }

    // A frozen backend gets its statement given up; once it goes on, the
    // same connection (a host's, say) runs statements again.
    void connectionRecoversWithTheServer()
    {
        qputenv("EST03_PG_ANSWER_TIMEOUT", "2");
        PGconn *conn = dbdetail::pg::connect(m_cluster.uri());
        const pid_t backend = pid_t(PQbackendPID(conn));
        ::kill(backend, SIGSTOP);
        std::promise<QString> first;
        std::thread waiting([&] {
            try {
                dbdetail::pg::scalar(conn, "SELECT 1");
                first.set_value(QStringLiteral("answered"));
            } catch (const DatabaseError &e) {
                first.set_value(e.message());
            }
        });
        // Past the guard the backend goes on, which ends a wait without a bound.
        std::future<QString> firstAnswer = first.get_future();
        firstAnswer.wait_for(std::chrono::milliseconds(kGuardMs));
        ::kill(backend, SIGCONT);
        waiting.join();
        QString again;
        QStringList meanwhile;
        for (QDeadlineTimer guard(kGuardMs); again.isEmpty() && !guard.hasExpired(); QThread::msleep(20)) {
            try {
                again = dbdetail::pg::scalar(conn, "SELECT 2");
            } catch (const DatabaseError &e) {
                meanwhile << e.message();
            }
        }
        dbdetail::pg::disconnect(conn);
        qunsetenv("EST03_PG_ANSWER_TIMEOUT");
        const QString answer = firstAnswer.get();
        QVERIFY2(answer.startsWith(QStringLiteral("ORA-12609: no answer from the server \"%1\" to a statement for 2 s").arg(socketPath())),
                 qPrintable(answer));
        QCOMPARE(again, QStringLiteral("2"));
        for (const QString &m : std::as_const(meanwhile))
            QVERIFY2(m.contains(QLatin1String("has still not answered a statement given up earlier")), qPrintable(m));
    }

    // A connection left in a COPY is busy in libpq's eyes but has no answer
    // to wait for: the next statement is refused at once, not waited on.
    void connectionInACopyRefusesTheNextStatement()
    {
        PGconn *conn = dbdetail::pg::connect(m_cluster.uri());
        QString copy, next;
        try {
            dbdetail::pg::exec(conn, QStringLiteral("COPY (SELECT 1) TO STDOUT"));
        } catch (const DatabaseError &e) {
            copy = e.message();
        }
        try {
            dbdetail::pg::scalar(conn, "SELECT 1");
        } catch (const DatabaseError &e) {
            next = e.message();
        }
        dbdetail::pg::disconnect(conn);
        QVERIFY2(!copy.isEmpty(), "a COPY ran as a statement");
        QVERIFY2(next.contains(QLatin1String("another command is already in progress")), qPrintable(next));
    }

    // A server that is only slow: the statement is cancelled past the bound
    // and the server hears it (the backend is idle again).
    void slowStatementIsCancelled()
    {
        PGconn *locker = dbdetail::pg::connect(m_cluster.uri());
        dbdetail::pg::execScript(locker, "BEGIN; LOCK TABLE nuvra.v_posicao_etiqueta IN ACCESS EXCLUSIVE MODE");
        const tool_run::Result r = runTool("est03-sql", m_cluster.uri(), m_dir.path(), {"EST03_PG_ANSWER_TIMEOUT=2"});
        const QString waiting = dbdetail::pg::scalar(locker, "SELECT count(*) FROM pg_locks WHERE NOT granted");
        dbdetail::pg::execScript(locker, "ROLLBACK");
        dbdetail::pg::disconnect(locker);
        QVERIFY2(r.status == 1, qPrintable(r.err));
        const QString expected = QStringLiteral("ORA-12609: no answer from the server \"%1\" to a statement for 2 s "
                                                "(EST03_PG_ANSWER_TIMEOUT sets this wait, in seconds); the statement was cancelled")
                                     .arg(socketPath());
        QVERIFY2(r.err.contains(expected), qPrintable(r.err));
        QCOMPARE(waiting, QStringLiteral("0"));
    }
};

QTEST_GUILESS_MAIN(TstSilentServer)
#include "tst_silent_server.moc"
