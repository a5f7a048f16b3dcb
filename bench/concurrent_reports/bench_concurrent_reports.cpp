// Throughput of est03-report on one PostgreSQL server (a throw-away cluster of
// this benchmark, on a Unix socket in a temporary folder): sixteen runs with
// different breaks and SIF lists, first one after another, then all at once
// while another session adds and ships pairs of labels in what they read.
// Prints both times in reports per minute, and fails (exit 1) when a run
// counts other than its boxes alone plus whole pairs.
//
//   bench_concurrent_reports [--labels N] [--runs N]     default: 3000 labels, 16 runs

#include "support/ConcurrentRuns.h"
#include "support/PgCluster.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace
{
QString bin(const QString &tool)
{
    return QCoreApplication::applicationDirPath() + u'/' + tool;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int labels = 3000, runsWanted = 16;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        bool ok = false;
        if (args[i] == u"--labels" && i + 1 < args.size())
            labels = args[++i].toInt(&ok);
        else if (args[i] == u"--runs" && i + 1 < args.size())
            runsWanted = args[++i].toInt(&ok);
        if (!ok || labels <= 0 || runsWanted <= 0) {
            std::fprintf(stderr, "usage: bench_concurrent_reports [--labels N] [--runs N]\n");
            return 2;
        }
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    PgCluster cluster;
    try {
        cluster.start();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "cannot start the cluster: %s\n", e.what());
        return 1;
    }
    QProcess gen;
    gen.start(bin(QStringLiteral("est03-demo-db")),
              {"--out", cluster.uri(), "--labels", QString::number(labels), "--seed", "3", "--today", "2024-05-20"});
    if (!gen.waitForFinished(-1) || gen.exitCode() != 0) {
        std::fprintf(stderr, "est03-demo-db failed: %s\n", gen.readAllStandardError().constData());
        return 1;
    }

    const QList<QStringList> runs =
        ConcurrentRuns::runArguments(cluster.uri(), ConcurrentRuns::sifsOf(cluster.uri()), runsWanted);
    const QString report = bin(QStringLiteral("est03-report"));

    QElapsedTimer timer;
    timer.start();
    const QList<int> alone = ConcurrentRuns::runAll(report, runs, dir.path(), QStringLiteral("alone"), false);
    const double sequential = timer.elapsed() / 1000.0;

    ConcurrentRuns::LabelWriter writer(bin(QStringLiteral("est03-label-writer")), cluster.uri(), {"--every-ms", "20"});
    if (!writer.waitLocked()) {
        std::fprintf(stderr, "writer: %s\n", qPrintable(writer.error()));
        return 1;
    }
    timer.restart();
    const QList<int> together = ConcurrentRuns::runAll(report, runs, dir.path(), QStringLiteral("together"), true);
    const double concurrent = timer.elapsed() / 1000.0;
    const int written = writer.stop();
    if (!writer.error().isEmpty())
        std::fprintf(stderr, "writer: %s\n", qPrintable(writer.error()));

    // The writer adds and ships whole pairs of labels into what the runs read:
    // a run that reads whole transactions counts its boxes alone plus pairs.
    int inconsistent = 0;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const int a = ConcurrentRuns::boxesOf(ConcurrentRuns::outputOf(runs, i, dir.path(), QStringLiteral("alone")));
        const int b = ConcurrentRuns::boxesOf(ConcurrentRuns::outputOf(runs, i, dir.path(), QStringLiteral("together")));
        if (alone[i] != together[i] || b < a || (b - a) % 2 != 0)
            ++inconsistent;
    }
    const int n = int(runs.size());
    std::printf("labels %d, runs %d\n", labels, n);
    std::printf("one after another:          %7.1f s  %7.1f reports/min\n", sequential, n * 60.0 / sequential);
    std::printf("all at once, with a writer: %7.1f s  %7.1f reports/min  (%d pairs of labels written meanwhile)\n",
                concurrent, n * 60.0 / concurrent, written);
    std::printf("runs not counting whole pairs: %d\n", inconsistent);
    return inconsistent == 0 ? 0 : 1;
}
