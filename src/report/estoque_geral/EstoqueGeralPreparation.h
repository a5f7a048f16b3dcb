#pragma once

#include "platform/db/Query.h"
#include "report/estoque_geral/EstoqueGeralBreaks.h"

#include <QString>
#include <map>

class Database;
struct EstoqueGeralRunValues;

// The 40 statements of report EST03 and their preparation: each statement's
// before-open handler applies the run's filters through the one filter rule
// (EstoqueGeralFilterRule); a label list reads its group's current row.
class EstoqueGeralPreparation
{
public:
    explicit EstoqueGeralPreparation(Database &db);
    ~EstoqueGeralPreparation();
    EstoqueGeralPreparation(const EstoqueGeralPreparation &) = delete;
    EstoqueGeralPreparation &operator=(const EstoqueGeralPreparation &) = delete;

    // The values of the run the statements are opened for; they must outlive
    // the statements' use. Opening a statement without them is an error.
    void setRunValues(const EstoqueGeralRunValues *values) { m_values = values; }
    const EstoqueGeralRunValues *runValues() const { return m_values; }

    // A statement by its component name ("Q_LinhaAna"); null when unknown.
    Query *query(const QString &name);
    // The summary statement of a break.
    Query &mainQuery(EstoqueGeralBreak quebra);

    // Statements of the summaries, details and addressed details.
    Query Q_Linha, Q_LinhaAna, Q_LinhaAnaEnderecadas;
    Query Q_Contrato, Q_ContratoAna, Q_ContratoAnaEnderecadas;
    Query Q_Data, Q_DataAna, Q_DataAnaEnderecadas;
    Query Q_DataEmbalagem, Q_DataEmbalagemAna, Q_DataEmbalagemAnaEnderecadas;
    Query Q_Produto, Q_ProdutoAna, Q_ProdutoAnaEnderecadas;
    Query Q_Camara, Q_CamaraAna;
    Query Q_Rastreabilidade, Q_RastreabilidadeAna, Q_RastreabilidadeAnaEnderecadas;
    Query Q_Grupo, Q_GrupoAna, Q_GrupoAnaEnderecadas;
    Query Q_TipoConservacao, Q_TipoConservacaoAna, Q_TipoConservacaoAnaEnderecadas;
    Query qryLinhaAbate, qryLinhaAbateAnalitico, qryLinhaAbateAnaliticoEnd;
    Query Q_Nomenclatura, Q_NomenclaturaAna, Q_NomenclaturaAnaEnderecada;
    Query Q_LoteSeparacao, Q_LoteSeparacaoAna, Q_LoteSeparacaoAnaEnderecadas;
    Query Q_CamaraEndereco;
    Query Q_Almoxarifado, Q_AlmoxarifadoAna, Q_AlmoxarifadoAnaEnderecadas;

    // Before-open handlers.
    void Q_LinhaBeforeOpen(Query &q);
    void Q_ContratoBeforeOpen(Query &q);
    void Q_CamaraBeforeOpen(Query &q);
    void Q_DataBeforeOpen(Query &q);
    void Q_DataEmbalagemBeforeOpen(Query &q);
    void Q_ProdutoBeforeOpen(Query &q);
    void Q_RastreabilidadeBeforeOpen(Query &q);
    void Q_GrupoBeforeOpen(Query &q);
    void Q_TipoConservacaoBeforeOpen(Query &q);
    void qryLinhaAbateBeforeOpen(Query &q);
    void Q_NomenclaturaBeforeOpen(Query &q);
    void Q_LoteSeparacaoBeforeOpen(Query &q);
    void Q_AlmoxarifadoBeforeOpen(Query &q);
    void Q_CamaraEnderecoBeforeOpen(Query &q);

    void Q_LinhaAnaBeforeOpen(Query &q);
    void Q_LinhaAnaEnderecadasBeforeOpen(Query &q);
    void Q_ContratoAnaBeforeOpen(Query &q);
    void Q_ContratoAnaEnderecadasBeforeOpen(Query &q);
    void Q_CamaraAnaBeforeOpen(Query &q);
    void Q_DataAnaBeforeOpen(Query &q);
    void Q_DataAnaEnderecadasBeforeOpen(Query &q);
    void Q_DataEmbalagemAnaBeforeOpen(Query &q);
    void Q_DataEmbalagemAnaEnderecadasBeforeOpen(Query &q);
    void Q_ProdutoAnaBeforeOpen(Query &q);
    void Q_ProdutoAnaEnderecadasBeforeOpen(Query &q);
    void Q_LoteSeparacaoAnaBeforeOpen(Query &q);
    void Q_LoteSeparacaoAnaEnderecadasBeforeOpen(Query &q);
    void Q_RastreabilidadeAnaBeforeOpen(Query &q);
    void Q_RastreabilidadeAnaEnderecadasBeforeOpen(Query &q);
    void Q_GrupoAnaBeforeOpen(Query &q);
    void Q_GrupoAnaEnderecadasBeforeOpen(Query &q);
    void Q_TipoConservacaoAnaBeforeOpen(Query &q);
    void Q_TipoConservacaoAnaEnderecadasBeforeOpen(Query &q);
    void qryLinhaAbateAnaliticoBeforeOpen(Query &q);
    void qryLinhaAbateAnaliticoEndBeforeOpen(Query &q);
    void Q_NomenclaturaAnaBeforeOpen(Query &q);
    void Q_NomenclaturaAnaEnderecadaBeforeOpen(Query &q);
    void Q_AlmoxarifadoAnaBeforeOpen(Query &q);
    void Q_AlmoxarifadoAnaEnderecadasBeforeOpen(Query &q);

private:
    // The preparation every handler makes: the statement's rule within its break.
    void prepare(Query &q);
    void wire();

    const EstoqueGeralRunValues *m_values = nullptr;
    std::map<QString, Query *> m_queries;
};
