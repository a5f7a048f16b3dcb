/*
 * Brings up the cluster in a fixed order: find the server programs, make the folder, run initdb,
 * launch postgres, poll until it answers, then create the first database. The folder comes before
 * any child process, because each one uses it as working directory. Children get their account in
 * prepareChild(), while SQL goes through a new libpq connection per call, addressed by uri().
 * Failures surface as exceptions from fail().
 */
#include "PgCluster.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <libpq-fe.h>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <stdexcept>

namespace
{
[[noreturn]] void fail(const QString &what)
{
    throw std::runtime_error(("PostgreSQL test cluster: " + what).toStdString());
}

struct Account
{
    bool drop = false;   // running as root: the server runs as "postgres"
    uid_t uid = 0;
    gid_t gid = 0;
};

// Looked up in the parent, before the fork, and copied out of getpwnam's static storage; the child
// then needs only system calls. When not root, drop stays false and the zero ids are not used.
Account serverAccount()
{
    Account a;
    if (geteuid() != 0)
        return a;
    const passwd *pw = getpwnam("postgres");
    if (!pw)
        fail(QStringLiteral("running as root, but there is no \"postgres\" system user (scripts/deps installs it)"));
    a.drop = true;
    a.uid = pw->pw_uid;
    a.gid = pw->pw_gid;
    return a;
}

// Runs in the child between fork and exec: becomes "postgres" when started as
// root, and dies with the test process.
void prepareChild(const Account &a, bool dieWithParent)
{
    if (a.drop) {
        // The order matters: after setuid the process may no longer change its groups. _exit
        // leaves the child without running the exit handlers it inherited from the test.
        if (setgroups(0, nullptr) != 0 || setgid(a.gid) != 0 || setuid(a.uid) != 0)
            _exit(126);
    }
    // Must follow the account change, since Linux clears this setting when the effective ids
    // change. The signal is sent when the thread that forked ends, so the thread calling start()
    // has to outlive the server.
    if (dieWithParent)
        prctl(PR_SET_PDEATHSIG, SIGINT);
}
} // namespace

PgCluster::PgCluster() = default;

PgCluster::~PgCluster()
{
    // An exception leaving a destructor would terminate the test process.
    try {
        stop();
    } catch (...) {
    }
}

QString PgCluster::binary(const QString &name) const
{
    return QDir(m_bin).filePath(name);
}

void PgCluster::run(const QString &program, const QStringList &args) const
{
    const Account account = serverAccount();
    QProcess p;
    p.setChildProcessModifier([account] { prepareChild(account, true); });
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(m_dir->path());
    p.start(program, args);
    // With the channels merged, the failure text also carries what the program wrote to standard
    // error.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        fail(QStringLiteral("%1 failed: %2").arg(QFileInfo(program).fileName(), QString::fromLocal8Bit(p.readAll())));
}

void PgCluster::start(const QString &database)
{
    // The server's programs: those of the installed PostgreSQL 15.
    for (const QString &dir : {QStringLiteral("/usr/lib/postgresql/15/bin")})
        if (QFile::exists(QDir(dir).filePath(QStringLiteral("postgres"))))
            m_bin = dir;
    if (m_bin.isEmpty())
        fail(QStringLiteral("no PostgreSQL 15 server in /usr/lib/postgresql/15/bin (scripts/deps installs it)"));

    const Account account = serverAccount();
    m_dir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/est03-pg-XXXXXX"));
    if (!m_dir->isValid())
        fail(QStringLiteral("cannot make a temporary folder"));
    // QTemporaryDir gives access to its owner only, so the postgres account could not enter a
    // folder still owned by root.
    if (account.drop && chown(QFile::encodeName(m_dir->path()).constData(), account.uid, account.gid) != 0)
        fail(QStringLiteral("cannot hand the temporary folder to the postgres user"));

    const QString data = m_dir->filePath(QStringLiteral("data"));
    run(binary(QStringLiteral("initdb")), {QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("postgres"),
                                            QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"),
                                            QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"),
                                            QStringLiteral("--no-sync")});

    m_server = std::make_unique<QProcess>();
    m_server->setChildProcessModifier([account] { prepareChild(account, true); });
    m_server->setProcessChannelMode(QProcess::MergedChannels);
    m_server->setStandardOutputFile(m_dir->filePath(QStringLiteral("server.log")));
    m_server->setWorkingDirectory(m_dir->path());
    // Unix socket in the private folder only; durability only when asked for.
    QStringList args{QStringLiteral("-D"), data, QStringLiteral("-c"), QStringLiteral("listen_addresses="),
                     QStringLiteral("-c"), QStringLiteral("unix_socket_directories=") + m_dir->path(),
                     QStringLiteral("-c"), QStringLiteral("max_connections=60")};
    // Read only here: setDurable() has no effect on a server already running.
    if (!m_durable)
        args << QStringLiteral("-c") << QStringLiteral("fsync=off") << QStringLiteral("-c")
             << QStringLiteral("synchronous_commit=off") << QStringLiteral("-c") << QStringLiteral("full_page_writes=off");
    m_server->start(binary(QStringLiteral("postgres")), args);
    if (!m_server->waitForStarted(30000))
        fail(QStringLiteral("the server did not start: %1").arg(m_server->errorString()));

    // waitForStarted only tells that the program was launched; connections are accepted later, so
    // PQping is repeated every 50 ms for up to 60 s.
    const QByteArray probe = uri(QStringLiteral("postgres")).toUtf8();
    QDeadlineTimer deadline(60000);
    while (PQping(probe.constData()) != PQPING_OK) {
        if (m_server->state() == QProcess::NotRunning || deadline.hasExpired()) {
            QFile log(m_dir->filePath(QStringLiteral("server.log")));
            log.open(QIODevice::ReadOnly);
            fail(QStringLiteral("the server is not answering: %1").arg(QString::fromLocal8Bit(log.readAll())));
        }
        QThread::msleep(50);
    }
    createDatabase(database);
}

void PgCluster::createDatabase(const QString &database)
{
    // template0 accepts an encoding and locale that differ from template1's. Extensions belong to
    // one database, hence the second call, connected to the new one.
    psql(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE template0 ENCODING 'UTF8' "
                                                    "LC_COLLATE 'C.UTF-8' LC_CTYPE 'C.UTF-8'").arg(database));
    psql(database, QStringLiteral("CREATE EXTENSION orafce"));
}

void PgCluster::psql(const QString &database, const QString &sql) const
{
    const QByteArray conninfo = uri(database).toUtf8();
    PGconn *conn = PQconnectdb(conninfo.constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        // The message belongs to the connection, so it is copied before PQfinish, which is due
        // even after a failed connect.
        const QString m = QString::fromUtf8(PQerrorMessage(conn));
        PQfinish(conn);
        fail(QStringLiteral("cannot connect: %1").arg(m));
    }
    PGresult *r = PQexec(conn, sql.toUtf8().constData());
    // PQexec returns the last result of a text with several statements and stops at the first
    // error. An empty text counts as a failure here.
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    const QString m = QString::fromUtf8(PQerrorMessage(conn));
    PQclear(r);
    PQfinish(conn);
    if (!ok)
        fail(QStringLiteral("%1: %2").arg(sql.left(80), m));
}

QString PgCluster::uri(const QString &database) const
{
    return QStringLiteral("postgresql:///%1?host=%2&user=postgres").arg(database, m_dir ? m_dir->path() : QString());
}

// May be called again, or without a started server: it then finds nothing to end. The server goes
// before the folder, which holds its data, socket and log.
void PgCluster::stop()
{
    if (m_server && m_server->state() != QProcess::NotRunning) {
        // Fast shutdown: sessions are ended, the server exits.
        ::kill(pid_t(m_server->processId()), SIGINT);
        if (!m_server->waitForFinished(30000)) {
            m_server->kill();
            m_server->waitForFinished(5000);
        }
    }
    m_server.reset();
    m_dir.reset();
}
