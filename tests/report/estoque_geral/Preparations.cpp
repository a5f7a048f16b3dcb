/*
 * Describes, for each report statement, which template blocks its preparation switches and which
 * parameters it fills and when, so that TemplateCheck can hold the stored SQL against it.
 * preparationOf tells the kinds apart by name: two single statements first, then the summaries,
 * then the details, which are found through the masters() table. Details start from a shared set
 * and are adjusted by their master, so a new statement must be entered in kSummaries or masters()
 * before it gets anything but an empty preparation.
 */
#include "Preparations.h"

namespace
{
using Set = QSet<QString>;

// Blocks that a summary switches. Unlike kDetailOff it holds the two P_ORDER_ blocks and lacks
// P_QUEBRA_ENDERECAMENTO.
const Set kSummaryOff = {
    "P_LINHA", "P_CONTRATO", "SEM_CONTRATO", "P_CAMARA", "P_SEM_CAMARA", "P_DATA",
    "P_CODIGO_EMPRESA", "P_ALMOXARIFADO", "P_LOTE_ABATE", "P_ESPECIE_MOVIMENTO",
    "P_MIX_PRODUTO", "P_DATA_BASE", "P_ID_TIPO_CONSERVACAO", "P_DISPONIVEL_VENDA",
    "P_ORDER_CODIGO", "P_ORDER_DESCRICAO", "P_DATA_EMBALAGEM"};

// Starting set for details; preparationOf takes P_QUEBRA_ENDERECAMENTO out again for the addressed
// ones.
const Set kDetailOff = {
    "P_LINHA", "P_CONTRATO", "SEM_CONTRATO", "P_CAMARA", "P_SEM_CAMARA", "P_DATA",
    "P_CODIGO_EMPRESA", "P_ALMOXARIFADO", "P_QUEBRA_ENDERECAMENTO", "P_LOTE_ABATE",
    "P_ESPECIE_MOVIMENTO", "P_MIX_PRODUTO", "P_DATA_BASE", "P_ID_TIPO_CONSERVACAO",
    "P_DISPONIVEL_VENDA", "P_DATA_EMBALAGEM"};

// These four are given together, except for qryLinhaAbate and its details, which get P_TENDAL
// alone.
const Set kClasses = {"P_TENDAL", "P_DESOSSA", "P_MIUDO", "P_SUBPRODUTO"};

// Membership here decides that a statement is prepared as a summary. Q_Parametros and
// Q_CamaraEndereco are left out because they have branches of their own.
const QStringList kSummaries = {
    "Q_Linha", "Q_Contrato", "Q_Data", "Q_DataEmbalagem", "Q_Produto", "Q_Camara",
    "Q_Rastreabilidade", "Q_Grupo", "Q_TipoConservacao", "qryLinhaAbate",
    "Q_Nomenclatura", "Q_LoteSeparacao", "Q_Almoxarifado"};

// Detail statement -> master.
const QHash<QString, QString> &masters()
{
    // Built on the first call and shared afterwards, so the reference that is returned stays
    // valid.
    static const QHash<QString, QString> m = [] {
        QHash<QString, QString> h;
        for (const char *s : {"Q_Linha", "Q_Contrato", "Q_Data", "Q_DataEmbalagem", "Q_Produto",
                                 "Q_Rastreabilidade", "Q_Grupo", "Q_TipoConservacao",
                                 "Q_LoteSeparacao", "Q_Almoxarifado"}) {
            // These masters follow one naming pattern: Q_Linha yields Q_LinhaAna and
            // Q_LinhaAnaEnderecadas.
            h.insert(QString(s) + "Ana", QString(s));
            h.insert(QString(s) + "AnaEnderecadas", QString(s));
        }
        // These names break the pattern, so they are entered by hand: Q_Camara has a single
        // detail, Q_Nomenclatura takes the singular ending and qryLinhaAbate has endings of its
        // own.
        h.insert("Q_CamaraAna", "Q_Camara");
        h.insert("Q_NomenclaturaAna", "Q_Nomenclatura");
        h.insert("Q_NomenclaturaAnaEnderecada", "Q_Nomenclatura");
        h.insert("qryLinhaAbateAnalitico", "qryLinhaAbate");
        h.insert("qryLinhaAbateAnaliticoEnd", "qryLinhaAbate");
        return h;
    }();
    return m;
}

bool isAddressed(const QString &s)
{
    // Three spellings of the ending are in use, and a detail with a fourth would be treated as not
    // addressed.
    return s.endsWith("Enderecadas") || s.endsWith("Enderecada") || s.endsWith("AnaliticoEnd");
}
}

QString masterOf(const QString &statement)
{
    // value() gives an empty string for an unknown name and adds nothing to the table.
    return masters().value(statement);
}

Preparation preparationOf(const QString &s)
{
    Preparation p;
    if (s == "Q_Parametros") {
        p.givenBeforeOpen = {"CODIGO_EMPRESA"};
        return p;
    }
    // Must be handled before the masters() test below, which would send this name away with an
    // empty preparation.
    if (s == "Q_CamaraEndereco") {
        p.switched = kSummaryOff;
        p.switched += {"P_ENDERECO_ALMOXARIFADO", "P_PESQUISA_CAMARA_RUA", "P_PESQUISA_CAMARA_COLUNA",
                       "P_PESQUISA_CAMARA_NIVEL", "P_PESQUISA_CAMARA_APTO"};
        p.givenOnBlock = {
            {"P_CODIGO_EMPRESA", {"P_CODIGO_EMPRESA"}}, {"P_LINHA", {"P_LINHA"}},
            {"P_CONTRATO", {"P_CONTRATO"}}, {"P_CAMARA", {"P_CAMARA"}},
            {"P_DATA", {"P_DATA_INICIAL", "P_DATA_FINAL"}},
            {"P_DATA_EMBALAGEM", {"P_DATA_EMBALAGEM_INI", "P_DATA_EMBALAGEM_FIM"}},
            {"P_ALMOXARIFADO", {"P_ALMOXARIFADO"}},
            {"P_ENDERECO_ALMOXARIFADO", {"ID_ENDERECO_ALMOXARIFADO"}},
            {"P_PESQUISA_CAMARA_RUA", {"P_PESQUISA_CAMARA_RUA"}},
            {"P_PESQUISA_CAMARA_COLUNA", {"P_PESQUISA_CAMARA_COLUNA"}},
            {"P_PESQUISA_CAMARA_NIVEL", {"P_PESQUISA_CAMARA_NIVEL"}},
            {"P_PESQUISA_CAMARA_APTO", {"P_PESQUISA_CAMARA_APTO"}},
            {"P_DATA_BASE", {"DATA_BASE"}},
            {"P_ID_TIPO_CONSERVACAO", {"P_ID_TIPO_CONSERVACAO"}},
            {"P_LOTE_ABATE", {"P_CODIGO_EMPRESA"}}};
        // Given at every preparation, so the check requires each of these to stand outside the
        // blocks.
        p.givenAlways = Set{"P_CODIGO_PRODUTO", "P_DIA_ESTOQUE_INI", "P_DIA_ESTOQUE_FIM", "FILTRA_SIF",
                            "FILTRA_DATA_BASE", "TIPO_RELATORIO", "FILTRA_PROD_BLOQ"} | kClasses;
        return p;
    }
    if (kSummaries.contains(s)) {
        p.switched = kSummaryOff;
        if (s == "Q_Produto" || s == "Q_LoteSeparacao")
            p.switched += {"P_ORDER_VALIDADECOD", "P_ORDER_VALIDADEDESC"};
        p.givenOnBlock = {
            {"P_DATA_EMBALAGEM", {"P_DATA_EMBALAGEM_INI", "P_DATA_EMBALAGEM_FIM"}},
            {"P_ALMOXARIFADO", {"P_ALMOXARIFADO"}},
            {"P_ID_TIPO_CONSERVACAO", {"P_ID_TIPO_CONSERVACAO"}},
            {"P_LOTE_ABATE", {"P_CODIGO_EMPRESA"}}};
        // The P_LINHA, P_CONTRATO, P_CAMARA and P_DATA blocks have no entry in givenOnBlock above.
        // Their parameters pass the check only through this list, and only if they also stand
        // outside the blocks.
        p.givenBeforeOpen = {"P_CODIGO_PRODUTO", "P_CODIGO_EMPRESA", "P_LINHA", "P_CAMARA", "P_CONTRATO",
                             "P_DATA_INICIAL", "P_DATA_FINAL", "P_DIA_ESTOQUE_INI", "P_DIA_ESTOQUE_FIM",
                             "FILTRA_SIF", "FILTRA_DATA_BASE", "FILTRA_PROD_BLOQ", "DATA_BASE",
                             "P_ID_TIPO_CONSERVACAO"};
        p.givenBeforeOpen += s == "qryLinhaAbate" ? Set{"P_TENDAL"} : kClasses;
        if (s == "Q_Produto" || s == "Q_LoteSeparacao")
            p.givenBeforeOpen += {"AGRUPA_SIF", "AGRUPA_VALIDADE"};
        return p;
    }
    // An unknown name gets an empty preparation, so the check reports every block and every
    // outside parameter that its template holds.
    if (!masters().contains(s))
        return p;

    const QString master = masterOf(s);
    p.switched = kDetailOff;
    if (isAddressed(s) || s == "Q_CamaraAna")
        p.switched.remove("P_QUEBRA_ENDERECAMENTO");
    // Details of these masters take the single date P_DATA, the others a range: Q_DataAna gets
    // P_DATA, Q_LinhaAna gets P_DATA_INICIAL and P_DATA_FINAL.
    const bool dateDetail = master == "Q_Data" || master == "Q_DataEmbalagem" || master == "Q_Produto"
                            || master == "Q_LoteSeparacao";
    p.givenOnBlock = {
        {"P_CODIGO_EMPRESA", {"P_CODIGO_EMPRESA"}}, {"P_LINHA", {"P_LINHA"}},
        {"P_CONTRATO", {"P_CONTRATO"}}, {"P_CAMARA", {"P_CAMARA"}},
        {"P_DATA", dateDetail ? Set{"P_DATA"} : Set{"P_DATA_INICIAL", "P_DATA_FINAL"}},
        {"P_DATA_EMBALAGEM", {"P_DATA_EMBALAGEM_INI", "P_DATA_EMBALAGEM_FIM"}},
        {"P_ALMOXARIFADO", {"P_ALMOXARIFADO"}},
        {"P_DATA_BASE", {"DATA_BASE"}},
        {"P_ID_TIPO_CONSERVACAO", {"P_ID_TIPO_CONSERVACAO"}},
        // The lots are those of the chosen company, or of the session's.
        {"P_LOTE_ABATE", {"P_CODIGO_EMPRESA"}}};
    if (master == "Q_Rastreabilidade") {
        // SEM_RASTREABILIDADE is switched but gives no value of its own, so only P_RASTREABILIDADE
        // is added to givenOnBlock.
        p.switched += {"P_RASTREABILIDADE", "SEM_RASTREABILIDADE"};
        p.givenOnBlock.insert("P_RASTREABILIDADE", {"P_RASTREABILIDADE"});
    }
    p.givenAlways = {"P_SEQUENCIAL_PRODUTO", "P_DIA_ESTOQUE_INI", "P_DIA_ESTOQUE_FIM", "FILTRA_SIF",
                     "FILTRA_DATA_BASE", "FILTRA_PROD_BLOQ"};
    p.givenAlways += master == "qryLinhaAbate" ? Set{"P_TENDAL"} : kClasses;
    if (master == "Q_Produto" || master == "Q_LoteSeparacao")
        p.givenAlways += {"P_QUEBRA_SIF", "P_CODIGO_SIF"};
    return p;
}
