// How long writing an IN-list of SIF numbers takes, side by side in one run:
// the old way (one insert per value, each committed on its own), one insert
// per value inside one transaction, and the way a run writes it now (the
// whole list in a few statements, inside the run's snapshot). On a SQLite
// file and on a PostgreSQL server (a throw-away cluster of this benchmark on
// a Unix socket, flushing every commit to disk as a production server does).
// Each figure is the best of several rounds; every round's list is checked.
//
//   bench_in_lists [--values N] [--rounds N]     default: 3000 values, 5 rounds

#include "support/HostSide.h"
#include "support/PgCluster.h"

#include "data/InList.h"
#include "host/DemoData.h"
#include "host/PgHostDatabase.h"
#include "platform/db/Query.h"
#include "platform/db/Snapshot.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace
{
constexpr int kKey = 2;

int listed(Database &db)
{
    Query q(db);
    q.setSql({QStringLiteral("SELECT COUNT(*) N FROM NUVRA.CLAUSULA_IN WHERE CHAVE = :CHAVE")});
    q.setParam(QStringLiteral("CHAVE"), kKey);
    q.open();
    return int(q.asInteger(QStringLiteral("N")));
}

struct Way
{
    const char *name;
    std::function<void(Database &, const QVariantList &)> write;
};

const Way kWays[] = {
    {"one insert per value, each committed",
     [](Database &db, const QVariantList &values) {
         for (const QVariant &v : values)
             AddToInList(db, kKey, v);
     }},
    {"one insert per value, one transaction",
     [](Database &db, const QVariantList &values) {
         Snapshot run(db);
         for (const QVariant &v : values)
             AddToInList(db, kKey, v);
     }},
    {"the whole list, one transaction (now)",
     [](Database &db, const QVariantList &values) {
         Snapshot run(db);
         AddToInList(db, kKey, values);
     }},
};

// Seconds of the best round of each way; -1 when a round stored another list.
QList<double> measure(Database &db, const QVariantList &values, int rounds)
{
    QList<double> best;
    for (const Way &way : kWays) {
        double fastest = 1e9;
        for (int r = 0; r < rounds; ++r) {
            ClearInList(db, kKey);
            QElapsedTimer t;
            t.start();
            way.write(db, values);
            fastest = std::min(fastest, t.nsecsElapsed() / 1e9);
            if (listed(db) != values.size())
                return {-1};
        }
        best << fastest;
    }
    return best;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int count = 3000, rounds = 5;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        bool ok = false;
        if (args[i] == u"--values" && i + 1 < args.size())
            count = args[++i].toInt(&ok);
        else if (args[i] == u"--rounds" && i + 1 < args.size())
            rounds = args[++i].toInt(&ok);
        if (!ok || count <= 0 || rounds <= 0) {
            std::fprintf(stderr, "usage: bench_in_lists [--values N] [--rounds N]\n");
            return 2;
        }
    }
    QVariantList values;
    for (int i = 1; i <= count; ++i)
        values << double(100000 + i);

    QTemporaryDir dir;
    PgCluster cluster;
    QList<QPair<QString, QList<double>>> table;
    try {
        DemoData::Options plant;
        plant.labels = 60;
        const QString file = dir.filePath(QStringLiteral("plant.db"));
        DemoData::generateFile(file, plant);
        cluster.setDurable(true);
        cluster.start();
        PgHostDatabase::generateDemo(cluster.uri(), plant);
        for (const auto &[name, where] : {std::pair{QStringLiteral("SQLite file"), file},
                                          std::pair{QStringLiteral("PostgreSQL, commits on disk"), cluster.uri()}}) {
            HostSide host(where);
            table << qMakePair(name, measure(host.db, values, rounds));
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_in_lists: %s\n", e.what());
        return 1;
    }

    std::printf("IN-list of %d SIF numbers, best of %d rounds (seconds)\n\n", count, rounds);
    std::printf("%-30s", "");
    for (const Way &way : kWays)
        std::printf("  %38s", way.name);
    std::printf("  %10s\n", "old / now");
    int status = 0;
    for (const auto &[name, seconds] : std::as_const(table)) {
        std::printf("%-30s", qPrintable(name));
        if (seconds.size() != int(std::size(kWays))) {
            std::printf("  a round stored another list\n");
            status = 1;
            continue;
        }
        for (const double s : seconds)
            std::printf("  %38.3f", s);
        std::printf("  %9.0fx\n", seconds.first() / seconds.last());
    }
    return status;
}
