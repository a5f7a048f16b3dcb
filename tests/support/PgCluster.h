#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A throw-away PostgreSQL 15 cluster for one test process: initdb into a
// temporary folder, a server listening only on a Unix socket in that folder
// (no TCP), run as the "postgres" system user when the test runs as root.
// The server dies with the process that started it (also when that process
// crashes); the destructor stops it and removes the folder.
//
// start() throws std::runtime_error saying what failed: a test that cannot
// have its cluster fails.
class PgCluster
{
public:
    PgCluster();
    ~PgCluster();
    PgCluster(const PgCluster &) = delete;
    PgCluster &operator=(const PgCluster &) = delete;

    // initdb, start, and a database `database` (UTF-8, C.UTF-8 collation)
    // with the orafce extension.
    void start(const QString &database = QStringLiteral("est03"));
    void stop();

    // Before start(): a server that flushes every commit to disk, as a
    // production server does (the tests need no durability and go without).
    void setDurable(bool durable) { m_durable = durable; }

    // libpq URI of a database of the cluster (superuser "postgres").
    QString uri(const QString &database = QStringLiteral("est03")) const;
    // Creates another database like the first one.
    void createDatabase(const QString &database);
    // Runs one SQL text with psql on the database; throws on failure.
    void psql(const QString &database, const QString &sql) const;

private:
    void run(const QString &program, const QStringList &args) const;
    QString binary(const QString &name) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_server;
    QString m_bin;
    bool m_durable = false;
};

// In a Qt Test function: starts the cluster, or fails the test with why it
// could not (a test that needs a server never skips for want of one).
#define EST03_START_CLUSTER(cluster)                                                                                   \
    do {                                                                                                               \
        try {                                                                                                          \
            (cluster).start();                                                                                         \
        } catch (const std::exception &e) {                                                                            \
            QFAIL(e.what());                                                                                           \
        }                                                                                                              \
    } while (false)
