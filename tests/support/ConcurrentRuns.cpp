#include "support/ConcurrentRuns.h"

#include "platform/db/PgConnection.h"

#include <QDir>
#include <QProcess>

#include <memory>
#include <vector>

namespace ConcurrentRuns
{
QStringList sifsOf(const QString &uri)
{
    PGconn *c = dbdetail::pg::connect(uri);
    const QString list = dbdetail::pg::scalar(c, "SELECT string_agg(DISTINCT codigo_sif::text, ',') "
                                                 "FROM nuvra.v_posicao_etiqueta WHERE codigo_sif IS NOT NULL");
    dbdetail::pg::disconnect(c);
    return list.split(u',', Qt::SkipEmptyParts);
}

QList<QStringList> runArguments(const QString &uri, const QStringList &sifs, int count)
{
    const QList<int> breaks = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 0};
    QList<QStringList> runs;
    for (int i = 0; i < count; ++i) {
        QStringList args{"--db", uri, "--quebra", QString::number(breaks[i % breaks.size()])};
        const int mask = i % 15 + 1;
        for (int k = 0; k < 4 && k < sifs.size(); ++k)
            if (mask & (1 << k))
                args << "--sif" << sifs[k];
        runs << args;
    }
    return runs;
}

QList<int> runAll(const QString &report, const QList<QStringList> &runs, const QString &folder, const QString &name,
                  bool atOnce)
{
    const auto codeOf = [](QProcess &p) {
        p.waitForFinished(-1);
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    QList<int> codes;
    std::vector<std::unique_ptr<QProcess>> procs;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(report, runs[i] + QStringList{"--csv", QDir(folder).filePath(QStringLiteral("%1-%2.csv").arg(name).arg(i))});
        if (!atOnce)
            codes << codeOf(*p);
        procs.push_back(std::move(p));
    }
    if (atOnce)
        for (auto &p : procs)
            codes << codeOf(*p);
    return codes;
}

LabelWriter::LabelWriter(const QString &uri)
    : m_thread([this, uri] {
          try {
              PGconn *w = dbdetail::pg::connect(uri);
              for (int n = 0; !m_stop; ++n) {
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
                  ++m_written;
              }
              dbdetail::pg::disconnect(w);
          } catch (const std::exception &e) {
              m_error = QString::fromUtf8(e.what());
          }
      })
{
}

LabelWriter::~LabelWriter()
{
    stop();
}

int LabelWriter::stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    return m_written;
}
}
