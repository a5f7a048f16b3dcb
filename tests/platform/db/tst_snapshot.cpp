// A Snapshot on SQLite and on a PostgreSQL cluster of this test: read-only
// where the engine allows once asked, and ended cleanly after a statement
// inside it failed, in a transaction of its own and inside one the host has
// open (which then goes on, with the host's work in it).

#include "platform/db/DatabaseError.h"
#include "platform/db/Snapshot.h"
#include "support/Connection.h"
#include "support/PgCluster.h"

#include <QTemporaryDir>
#include <QtTest>

namespace
{
// The rows of the test's table.
QString count(Connection &c)
{
    Query q(c.db);
    q.setSql({QStringLiteral("SELECT COUNT(*) N FROM EST03_SNAPSHOT")});
    q.open();
    return q.asString(QStringLiteral("N"));
}
} // namespace

class TstSnapshot : public QObject
{
    Q_OBJECT

    PgCluster m_cluster;
    QTemporaryDir m_dir;

    static void engines()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << "sqlite";
        QTest::newRow("postgresql") << "postgresql";
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        EST03_START_CLUSTER(m_cluster);
        for (const QString &where : {m_dir.filePath("lite.db"), m_cluster.uri()}) {
            Connection c(where);
            c.exec("CREATE TABLE EST03_SNAPSHOT (N INTEGER)");
        }
    }

    // Before readOnlyFromHere the work writes; after it, PostgreSQL refuses
    // a write (SQLite has no such mode and goes on).
    void readOnlyFromHere_data() { engines(); }
    void readOnlyFromHere()
    {
        QFETCH(QString, engine);
        Connection c(engine == u"postgresql" ? m_cluster.uri() : m_dir.filePath("lite.db"));
        c.exec("DELETE FROM EST03_SNAPSHOT");
        {
            Snapshot s(c.db);
            c.exec("INSERT INTO EST03_SNAPSHOT VALUES (1)");
            s.readOnlyFromHere();
            try {
                c.exec("INSERT INTO EST03_SNAPSHOT VALUES (2)");
                QVERIFY(engine == u"sqlite");
            } catch (const DatabaseError &e) {
                QVERIFY2(engine == u"postgresql" && e.message().contains("read-only transaction"), qPrintable(e.message()));
                QVERIFY(s.isBroken());
            }
        }
        QVERIFY(!c.inTransaction());
        // What the work wrote before it failed: rolled back with it on PostgreSQL.
        QCOMPARE(count(c), engine == u"postgresql" ? QStringLiteral("0") : QStringLiteral("2"));
    }

    // The host has a transaction open with a row of its own; the work fails
    // inside it; the host's transaction is still open, usable and the host's.
    void failureInsideTheHostsTransaction_data() { engines(); }
    void failureInsideTheHostsTransaction()
    {
        QFETCH(QString, engine);
        Connection c(engine == u"postgresql" ? m_cluster.uri() : m_dir.filePath("lite.db"));
        c.exec("DELETE FROM EST03_SNAPSHOT");
        c.exec("BEGIN");
        c.exec("INSERT INTO EST03_SNAPSHOT VALUES (1)");
        {
            Snapshot s(c.db);
            QVERIFY(s.insideHostTransaction());
            c.exec("INSERT INTO EST03_SNAPSHOT VALUES (2)");
            QVERIFY_THROWS_EXCEPTION(DatabaseError, c.exec("SELECT * FROM NO_SUCH_TABLE"));
        }
        QVERIFY(c.inTransaction());
        c.exec("INSERT INTO EST03_SNAPSHOT VALUES (3)");
        QCOMPARE(count(c), engine == u"postgresql" ? QStringLiteral("2") : QStringLiteral("3"));
        c.exec("ROLLBACK");
        QCOMPARE(count(c), QStringLiteral("0"));
    }
};

QTEST_GUILESS_MAIN(TstSnapshot)
#include "tst_snapshot.moc"
