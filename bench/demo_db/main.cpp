// How long the demo generator takes for a large database, next to the
// limit of the same machine: inserting the same number of label rows with
// constant values (no data to compute, no other tables, same indexes).
//
//   bench_demo_db [labels (default 1000000)] [folder (default: temp)]

#include "host/DemoData.h"
#include "host/HostDatabase.h"
#include "host/SqliteUtil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>


namespace {

// Deletes any file already at the path first, because sqlite3_open would open it as it is and the
// schema would meet the old tables. The caller owns the handle and must close it. A failure ends
// the process through qFatal.
sqlite3 *openNew(const QString &path)
{
    QFile::remove(path);
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        qFatal("cannot create %s", qPrintable(path));
    return db;
}

// CPU seconds of this process: the machine is shared, wall time alone is noisy.
double cpuSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

// Fills a fresh database with one constant row under rising numbers. The returned seconds cover
// the inserts, the commit and the index build, since the clock starts after the schema exists;
// *cpu runs from before the open to after the close.
double bareInsert(const QString &path, qint64 labels, double *cpu)
{
    const double c0 = cpuSeconds();
    sqlite3 *db = openNew(path);
    // A negative cache_size counts in KiB, so this is 64 MiB of page cache.
    sql::exec(db, "PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY; PRAGMA cache_size=-65536;");
    HostDatabase::createSchema(db);
    QElapsedTimer t;
    t.start();
    // One transaction for the whole load; otherwise SQLite would commit every insert on its own.
    sql::exec(db, "BEGIN");
    {
        // Prepared once and run for each label. ?1 stands in two columns, so a single bind fills
        // both. The block ends the statement's life before the commit and the close.
        sql::Statement st(db,
            "INSERT INTO NUVRA__V_POSICAO_ETIQUETA VALUES (?1,'E','CSO',0,0,1,0,0,46000,46000.5,NULL,46045,'2001',7,"
            "'PICANHA BOVINA RESFRIADA',3,1,101,NULL,226,'PRD',1,18.5,4,?1,50007,1,1,NULL,NULL,3,900031)");
        for (qint64 n = 1; n <= labels; ++n) {
            st.bind(1, n);
            st.run();
        }
    }
    sql::exec(db, "COMMIT");
    // Built after the load, so each index is made in one pass instead of being updated at every
    // insert.
    HostDatabase::createLabelIndexes(db);
    const double s = t.elapsed() / 1000.0;
    sqlite3_close(db);
    *cpu = cpuSeconds() - c0;
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 labels = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 1000000;
    QTemporaryDir tmp;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : tmp.path();
    const QString path = folder + QStringLiteral("/bench_demo.db");

    // Seed and day are fixed so that runs can be compared with each other.
    DemoData::Options o;
    o.labels = labels;
    o.seed = 7;
    o.today = QDate(2026, 3, 10);
    QElapsedTimer t;
    t.start();
    const double c0 = cpuSeconds();
    const DemoData::Summary s = DemoData::generateFile(path, o);
    const double gen = t.elapsed() / 1000.0;
    const double genCpu = cpuSeconds() - c0;
    const qint64 size = QFileInfo(path).size();

    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    t.restart();
    {
        // The grouping has to visit every label; the result rows are read and dropped.
        sql::Statement st(db, "SELECT TIPO, TIPO_CLASSIFICACAO, COUNT(*) FROM NUVRA__V_POSICAO_ETIQUETA GROUP BY 1, 2");
        while (st.step()) {
        }
    }
    const double scan = t.elapsed() / 1000.0;
    sqlite3_close(db);
    // The size was read above, so the path is free for the bare run.
    QFile::remove(path);

    double bareCpu = 0;
    const double bare = bareInsert(path, labels, &bareCpu);
    const qint64 bareSize = QFileInfo(path).size();
    QFile::remove(path);

    std::printf("labels                 %lld (quarters %lld, plan items %lld, pre-labels %lld)\n", s.labels, s.quarters,
                s.planItems, s.preLabels);
    std::printf("generate               %.2f s wall, %.2f s CPU  (%.0f labels/s wall)\n", gen, genCpu, s.labels / gen);
    // qMax keeps the division valid when no label was made.
    std::printf("file size              %.1f MB (%lld bytes, %.0f bytes/label)\n", size / 1048576.0,
                static_cast<long long>(size), double(size) / double(qMax<qint64>(1, s.labels)));
    std::printf("bare insert, same rows %.2f s wall, %.2f s CPU  (%.1f MB)  -> generator/bare: %.2f wall, %.2f CPU\n",
                bare, bareCpu, bareSize / 1048576.0, gen / bare, genCpu / bareCpu);
    std::printf("group-by scan          %.2f s\n", scan);
    return 0;
}
