// Many users at once while another session of the plant writes labels into
// what they read (est03-label-writer: pairs of labels added, some pairs
// shipped again, each pair in one transaction).
//
// On PostgreSQL (a cluster of this test): sixteen est03-report runs, each with
// its own SIF list (an IN-list in the session table) and break, and four
// Analítico PDFs by production date, first one after another, then all at
// once with the writer going. Every total must be one of the database's
// moments: a run's boxes differ from its boxes alone by whole pairs, and in
// every Analítico PDF each summary row counts exactly the labels listed
// under it. The time of both passes is printed (reports per minute); it is
// measured, not asserted.
//
// On a SQLite file (rollback journal): ten Analítico runs in a row while a
// writer commits several times a second all succeed, and agree with
// themselves.

#include "support/AnaliticoText.h"
#include "support/ConcurrentRuns.h"
#include "support/PgCluster.h"
#include "support/ToolRun.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
constexpr int kRuns = 16;

using tool_run::program;

// The boxes of a run's output, and what contradicts itself in it.
struct Totals
{
    int boxes = -1;
    QString contradiction;
};

Totals totalsOf(const QString &file)
{
    if (file.endsWith(u".csv"))
        return {ConcurrentRuns::boxesOf(file), QString()};
    const QString text = tool_run::pdfText(file, true);
    if (text.isEmpty())
        return {-1, QStringLiteral("no text in %1").arg(file)};
    const QList<AnaliticoText::Row> rows = AnaliticoText::rows(text);
    if (rows.isEmpty())
        return {-1, QStringLiteral("no summary row in %1").arg(file)};
    return {AnaliticoText::boxes(rows), AnaliticoText::contradiction(rows)};
}

QString demoDb(const QString &out)
{
    const tool_run::Result gen = tool_run::run(QStringLiteral("est03-demo-db"),
                                               {"--out", out, "--labels", "3000", "--seed", "3", "--today", "2024-05-20"},
                                               QProcessEnvironment::systemEnvironment(), 600000);
    return gen.status == 0 ? QString() : gen.err + QStringLiteral(" (est03-demo-db)");
}
} // namespace

class TstConcurrentReports : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    void runsReadWholeTransactionsWhileLabelsAreWritten()
    {
        PgCluster cluster;
        EST03_START_CLUSTER(cluster);
        const QString failed = demoDb(cluster.uri());
        QVERIFY2(failed.isEmpty(), qPrintable(failed));

        // Sixteen different runs: subsets of the plant's SIFs, a break each;
        // then four Analítico reports by production date.
        const QStringList sifs = ConcurrentRuns::sifsOf(cluster.uri());
        QVERIFY2(sifs.size() >= 4, qPrintable(sifs.join(u',')));
        QList<QStringList> runs = ConcurrentRuns::runArguments(cluster.uri(), sifs, kRuns);
        // The last one has a second IN-list of its own.
        runs.last() << "--especie" << "PRD";
        for (int i = 0; i < 4; ++i)
            runs << QStringList{"--db", cluster.uri(), "--quebra", "2", "--layout", "analitico"}
                        + (i % 2 ? QStringList{"--sif", sifs[0], "--sif", sifs[1]} : QStringList());

        QElapsedTimer timer;
        timer.start();
        const QList<int> alone = ConcurrentRuns::runAll(program("est03-report"), runs, m_dir.path(), "alone", false);
        const qint64 sequentialMs = timer.elapsed();
        // A run whose filters find nothing says so (exit 1).
        QVERIFY(!alone.contains(-1) && !alone.contains(2));

        ConcurrentRuns::LabelWriter writer(program("est03-label-writer"), cluster.uri(), {"--every-ms", "20"});
        QVERIFY2(writer.waitLocked(), qPrintable(writer.error()));
        timer.restart();
        const QList<int> together = ConcurrentRuns::runAll(program("est03-report"), runs, m_dir.path(), "together", true);
        const qint64 concurrentMs = timer.elapsed();
        const int written = writer.stop();
        QVERIFY2(writer.error().isEmpty(), qPrintable(writer.error()));
        QVERIFY(written > 0);
        QCOMPARE(together, alone);

        int withRows = 0;
        bool sawWrites = false;
        for (qsizetype i = 0; i < runs.size(); ++i) {
            const QString what = QStringLiteral("run %1 (%2)").arg(i).arg(runs[i].mid(2).join(u' '));
            if (alone[i] != 0)
                continue;
            const Totals a = totalsOf(ConcurrentRuns::outputOf(runs, i, m_dir.path(), "alone"));
            const Totals b = totalsOf(ConcurrentRuns::outputOf(runs, i, m_dir.path(), "together"));
            QVERIFY2(a.boxes >= 0 && b.boxes >= 0, qPrintable(what + u' ' + a.contradiction + b.contradiction));
            QVERIFY2(a.contradiction.isEmpty(), qPrintable(what + QStringLiteral(" alone: ") + a.contradiction));
            QVERIFY2(b.contradiction.isEmpty(), qPrintable(what + QStringLiteral(" with the writer: ") + b.contradiction));
            // The writer adds and ships whole pairs.
            QVERIFY2(b.boxes >= a.boxes && (b.boxes - a.boxes) % 2 == 0,
                     qPrintable(what + QStringLiteral(": %1 boxes alone, %2 with the writer").arg(a.boxes).arg(b.boxes)));
            sawWrites = sawWrites || b.boxes > a.boxes;
            ++withRows;
        }
        QVERIFY2(withRows >= 14, qPrintable(QString::number(withRows)));
        // The runs did read while the writer wrote into what they read.
        QVERIFY(sawWrites);
        qInfo("%d reports one after another: %.1f s (%.1f reports/min); all at once with a writer "
              "(%d pairs written): %.1f s (%.1f reports/min)",
              int(runs.size()), sequentialMs / 1000.0, runs.size() * 60000.0 / sequentialMs, written,
              concurrentMs / 1000.0, runs.size() * 60000.0 / concurrentMs);
    }

    // A writer that commits five times a second, each time keeping the
    // database locked for 50 ms: a run waits for the lock instead of failing
    // with "database is locked", and the writer waits for the run.
    void sqliteRunsWaitForTheWriter()
    {
        const QString file = m_dir.filePath("plant.db");
        const QString failed = demoDb(file);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QStringList report{"--db", file, "--user", "NUVRA", "--quebra", "2", "--layout", "analitico"};
        QList<QStringList> base{report};
        QCOMPARE(ConcurrentRuns::runAll(program("est03-report"), base, m_dir.path(), "lite-alone", false), QList<int>{0});
        const Totals alone = totalsOf(ConcurrentRuns::outputOf(base, 0, m_dir.path(), "lite-alone"));
        QVERIFY2(alone.boxes > 0 && alone.contradiction.isEmpty(), qPrintable(alone.contradiction));

        ConcurrentRuns::LabelWriter writer(program("est03-label-writer"), file, {"--every-ms", "200", "--hold-ms", "50"});
        QVERIFY2(writer.waitLocked(), qPrintable(writer.error()));
        const QList<QStringList> runs(10, report);
        const QList<int> codes = ConcurrentRuns::runAll(program("est03-report"), runs, m_dir.path(), "lite", false);
        const int written = writer.stop();
        QVERIFY2(writer.error().isEmpty(), qPrintable(writer.error()));
        QVERIFY(written > 0);
        QCOMPARE(codes, QList<int>(10, 0));
        for (qsizetype i = 0; i < runs.size(); ++i) {
            const Totals t = totalsOf(ConcurrentRuns::outputOf(runs, i, m_dir.path(), "lite"));
            QVERIFY2(t.contradiction.isEmpty(), qPrintable(QStringLiteral("run %1: ").arg(i) + t.contradiction));
            QVERIFY2(t.boxes >= alone.boxes && (t.boxes - alone.boxes) % 2 == 0,
                     qPrintable(QStringLiteral("run %1: %2 boxes, %3 before the writer").arg(i).arg(t.boxes).arg(alone.boxes)));
        }
    }
};

QTEST_GUILESS_MAIN(TstConcurrentReports)
#include "tst_concurrent_reports.moc"
