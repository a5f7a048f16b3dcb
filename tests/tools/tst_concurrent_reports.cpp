// Many users at once on one PostgreSQL database (a cluster of this test):
// sixteen est03-report runs, each with its own SIF list (an IN-list in the
// session table) and break, run one after another and then all at once while
// another session inserts and ships labels of a SIF none of them asks for.
// Each concurrent run must give exactly the rows it gave alone. The time of
// both passes is printed (reports per minute); it is measured, not asserted.

#include "platform/db/PgConnection.h"
#include "support/PgCluster.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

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

    // Starts every run of `indexes` at once into files NAME-i.csv and waits.
    QList<int> runAll(const QString &name, bool atOnce)
    {
        QList<int> codes;
        std::vector<std::unique_ptr<QProcess>> procs;
        for (int i = 0; i < kRuns; ++i) {
            auto p = std::make_unique<QProcess>();
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(bin("est03-report"), m_args[i] + QStringList{"--csv", m_dir.filePath(QStringLiteral("%1-%2.csv").arg(name).arg(i))});
            if (!atOnce) {
                p->waitForFinished(300000);
                codes << (p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1);
            }
            procs.push_back(std::move(p));
        }
        if (atOnce) {
            for (auto &p : procs) {
                p->waitForFinished(600000);
                codes << (p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1);
            }
        }
        return codes;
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
        PGconn *c = dbdetail::pg::connect(m_cluster.uri());
        const QStringList sifs = dbdetail::pg::scalar(c, "SELECT string_agg(DISTINCT codigo_sif::text, ',') "
                                                         "FROM nuvra.v_posicao_etiqueta WHERE codigo_sif IS NOT NULL")
                                     .split(u',');
        dbdetail::pg::disconnect(c);
        QVERIFY2(sifs.size() >= 4, qPrintable(sifs.join(u',')));
        const QList<int> breaks = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 0};
        for (int i = 0; i < kRuns; ++i) {
            QStringList args{"--db", m_cluster.uri(), "--quebra", QString::number(breaks[i])};
            const int mask = i % 15 + 1;
            for (int k = 0; k < 4; ++k)
                if (mask & (1 << k))
                    args << "--sif" << sifs[k];
            // The last run has a second IN-list of its own.
            if (i == kRuns - 1)
                args << "--especie" << "PRD";
            m_args << args;
        }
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
        std::atomic<bool> stop = false;
        std::atomic<int> written = 0;
        QString writerError;
        std::thread writer([&] {
            try {
                PGconn *w = dbdetail::pg::connect(m_cluster.uri());
                for (int n = 0; n < 100000 && !stop; ++n) {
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
                writerError = QString::fromUtf8(e.what());
            }
        });
        timer.restart();
        const QList<int> together = runAll("together", true);
        const qint64 concurrentMs = timer.elapsed();
        stop = true;
        writer.join();
        QVERIFY2(writerError.isEmpty(), qPrintable(writerError));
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
