// Throughput of est03-report on one PostgreSQL server (a throw-away cluster of
// this benchmark, on a Unix socket in a temporary folder): sixteen runs with
// different breaks and SIF lists, first one after another, then all at once
// while another session inserts and ships labels that none of them asks for.
// Prints both times in reports per minute, and fails (exit 1) when a run gives
// other rows at once than alone.
//
//   bench_concurrent_reports [--labels N] [--runs N]     default: 3000 labels, 16 runs

#include "platform/db/PgConnection.h"
#include "support/PgCluster.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <thread>

namespace
{
QString bin(const QString &tool)
{
    return QCoreApplication::applicationDirPath() + u'/' + tool;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs every argument list into NAME-i.csv, one after another or all at once;
// the exit codes in order.
QList<int> runAll(const QList<QStringList> &runs, const QTemporaryDir &dir, const QString &name, bool atOnce)
{
    QList<int> codes;
    std::vector<std::unique_ptr<QProcess>> procs;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(bin(QStringLiteral("est03-report")),
                 runs[i] + QStringList{"--csv", dir.filePath(QStringLiteral("%1-%2.csv").arg(name).arg(i))});
        if (!atOnce) {
            p->waitForFinished(-1);
            codes << (p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1);
        }
        procs.push_back(std::move(p));
    }
    if (atOnce)
        for (auto &p : procs) {
            p->waitForFinished(-1);
            codes << (p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1);
        }
    return codes;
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

    PGconn *c = dbdetail::pg::connect(cluster.uri());
    const QStringList sifs = dbdetail::pg::scalar(c, "SELECT string_agg(DISTINCT codigo_sif::text, ',') "
                                                     "FROM nuvra.v_posicao_etiqueta WHERE codigo_sif IS NOT NULL")
                                 .split(u',');
    dbdetail::pg::disconnect(c);
    const QList<int> breaks = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 0};
    QList<QStringList> runs;
    for (int i = 0; i < runsWanted; ++i) {
        QStringList a{"--db", cluster.uri(), "--quebra", QString::number(breaks[i % breaks.size()])};
        const int mask = i % 15 + 1;
        for (int k = 0; k < 4 && k < sifs.size(); ++k)
            if (mask & (1 << k))
                a << "--sif" << sifs[k];
        runs << a;
    }

    QElapsedTimer timer;
    timer.start();
    const QList<int> alone = runAll(runs, dir, QStringLiteral("alone"), false);
    const double sequential = timer.elapsed() / 1000.0;

    std::atomic<bool> stop = false;
    std::atomic<int> written = 0;
    std::thread writer([&] {
        try {
            PGconn *w = dbdetail::pg::connect(cluster.uri());
            for (int n = 0; !stop; ++n) {
                dbdetail::pg::exec(w, "INSERT INTO nuvra.v_posicao_etiqueta SELECT id + 10000000 + $1, tipo, tipo_classificacao, "
                                      "0, 0, liberado_entrada, liberado_saida, bloqueado, data_producao, data_etiqueta, NULL, "
                                      "data_validade, codigo_produto, sequencial_produto, descricao_produto, sequencial_linha, "
                                      "codigo_almoxarifado, id_camara, id_ordem_venda, 99999, especie_movimento, id_tipo_conservacao, "
                                      "peso, quantidade, numero_caixa, codigo_material, id_tabela_pcp, id_item_tabela_pcp, "
                                      "id_nomenclatura_abate, id_qualidade_carcaca, id_endereco_almoxarifado, id_pallet "
                                      "FROM nuvra.v_posicao_etiqueta WHERE id = (SELECT min(id) FROM nuvra.v_posicao_etiqueta)",
                                   {n});
                if (n % 2 == 1)
                    dbdetail::pg::exec(w, "UPDATE nuvra.v_posicao_etiqueta SET expedido = 1, data_movimentacao_saida = "
                                          "localtimestamp WHERE id = 10000000 + (SELECT min(id) FROM nuvra.v_posicao_etiqueta) + $1",
                                       {n - 1});
                ++written;
            }
            dbdetail::pg::disconnect(w);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "writer: %s\n", e.what());
        }
    });
    timer.restart();
    const QList<int> together = runAll(runs, dir, QStringLiteral("together"), true);
    const double concurrent = timer.elapsed() / 1000.0;
    stop = true;
    writer.join();

    int differ = 0;
    for (qsizetype i = 0; i < runs.size(); ++i)
        if (alone[i] != together[i]
            || readAll(dir.filePath(QStringLiteral("alone-%1.csv").arg(i)))
                   != readAll(dir.filePath(QStringLiteral("together-%1.csv").arg(i))))
            ++differ;
    const int n = int(runs.size());
    std::printf("labels %d, runs %d\n", labels, n);
    std::printf("one after another:          %7.1f s  %7.1f reports/min\n", sequential, n * 60.0 / sequential);
    std::printf("all at once, with a writer: %7.1f s  %7.1f reports/min  (%d labels written meanwhile)\n", concurrent,
                n * 60.0 / concurrent, int(written));
    std::printf("runs whose rows differ: %d\n", differ);
    return differ == 0 ? 0 : 1;
}
