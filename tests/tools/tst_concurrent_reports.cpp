// Many users at once on one PostgreSQL database (a cluster of this test):
// sixteen est03-report runs, each with its own SIF list (an IN-list in the
// session table) and break, run one after another and then all at once while
// another session inserts and ships labels of a SIF none of them asks for.
// Each concurrent run must give exactly the rows it gave alone. The time of
// both passes is printed (reports per minute); it is measured, not asserted.

#include "support/ConcurrentRuns.h"
#include "support/PgCluster.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>


namespace
{
constexpr int kRuns = 16;

QString bin(const QString &tool)
{
    return qEnvironmentVariable("EST03_BIN_DIR") + u'/' + tool;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TstConcurrentReports : public QObject
{
    Q_OBJECT

    PgCluster m_cluster;
    QTemporaryDir m_dir;
    QList<QStringList> m_args;

    QList<int> runAll(const QString &name, bool atOnce)
    {
        return ConcurrentRuns::runAll(bin("est03-report"), m_args, m_dir.path(), name, atOnce);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("QT_QPA_PLATFORM", "offscreen");
        try {
            m_cluster.start();
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
        QProcess gen;
        gen.start(bin("est03-demo-db"), {"--out", m_cluster.uri(), "--labels", "3000", "--seed", "3", "--today", "2024-05-20"});
        QVERIFY(gen.waitForFinished(600000));
        QVERIFY2(gen.exitCode() == 0, gen.readAllStandardError().constData());

        // Sixteen different runs: subsets of the plant's SIFs, a break each.
        const QStringList sifs = ConcurrentRuns::sifsOf(m_cluster.uri());
        QVERIFY2(sifs.size() >= 4, qPrintable(sifs.join(u',')));
        m_args = ConcurrentRuns::runArguments(m_cluster.uri(), sifs, kRuns);
        // The last run has a second IN-list of its own.
        m_args.last() << "--especie" << "PRD";
    }

    void concurrentRunsGetTheirOwnRows()
    {
        QElapsedTimer timer;
        timer.start();
        const QList<int> alone = runAll("alone", false);
        const qint64 sequentialMs = timer.elapsed();
        // A run whose filters find nothing says so (exit 1).
        QVERIFY(!alone.contains(-1) && !alone.contains(2));

        // Another session inserts labels of a SIF no run asks for, and ships them.
        ConcurrentRuns::LabelWriter writer(m_cluster.uri());
        timer.restart();
        const QList<int> together = runAll("together", true);
        const qint64 concurrentMs = timer.elapsed();
        const int written = writer.stop();
        QVERIFY2(writer.error().isEmpty(), qPrintable(writer.error()));
        QVERIFY(written > 0);
        QCOMPARE(together, alone);

        int withRows = 0;
        for (int i = 0; i < kRuns; ++i) {
            const QByteArray a = readAll(m_dir.filePath(QStringLiteral("alone-%1.csv").arg(i)));
            const QByteArray b = readAll(m_dir.filePath(QStringLiteral("together-%1.csv").arg(i)));
            withRows += a.count('\n') > 1 ? 1 : 0;
            QVERIFY2(a == b, qPrintable(QStringLiteral("run %1 (%2) differs").arg(i).arg(m_args[i].mid(2).join(u' '))));
        }
        QVERIFY2(withRows >= 10, qPrintable(QString::number(withRows)));
        qInfo("%d reports one after another: %.1f s (%.1f reports/min); all at once with a writer "
              "(%d labels written): %.1f s (%.1f reports/min)",
              kRuns, sequentialMs / 1000.0, kRuns * 60000.0 / sequentialMs, int(written), concurrentMs / 1000.0,
              kRuns * 60000.0 / concurrentMs);
    }
};

QTEST_GUILESS_MAIN(TstConcurrentReports)
#include "tst_concurrent_reports.moc"
