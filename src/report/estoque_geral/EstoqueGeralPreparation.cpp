#include "report/estoque_geral/EstoqueGeralPreparation.h"

#include "data/SqlSwitches.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/RadioGroup.h"
#include "report/estoque_geral/EstoqueGeralFilters.h"
#include "report/estoque_geral/EstoqueGeralRunState.h"
#include "report/estoque_geral/Statements.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

using namespace estoque_geral;

namespace
{
const QString kTodos = QStringLiteral("<Todos>");

// Blocks every summary statement switches off before applying the filters.
const QStringList kSummaryOff = {
    QStringLiteral("P_LINHA"), QStringLiteral("P_CONTRATO"), QStringLiteral("SEM_CONTRATO"),
    QStringLiteral("P_CAMARA"), QStringLiteral("P_SEM_CAMARA"), QStringLiteral("P_DATA"),
    QStringLiteral("P_CODIGO_EMPRESA"), QStringLiteral("P_ALMOXARIFADO"), QStringLiteral("P_LOTE_ABATE"),
    QStringLiteral("P_ESPECIE_MOVIMENTO"), QStringLiteral("P_MIX_PRODUTO"), QStringLiteral("P_DATA_BASE"),
    QStringLiteral("P_ID_TIPO_CONSERVACAO"), QStringLiteral("P_DISPONIVEL_VENDA"),
    QStringLiteral("P_ORDER_CODIGO"), QStringLiteral("P_ORDER_DESCRICAO"), QStringLiteral("P_DATA_EMBALAGEM")};

// Blocks of the detail statements (the addressed twins leave out
// P_QUEBRA_ENDERECAMENTO).
const QStringList kDetailOff = {
    QStringLiteral("P_LINHA"), QStringLiteral("P_CONTRATO"), QStringLiteral("SEM_CONTRATO"),
    QStringLiteral("P_CAMARA"), QStringLiteral("P_SEM_CAMARA"), QStringLiteral("P_DATA"),
    QStringLiteral("P_CODIGO_EMPRESA"), QStringLiteral("P_ALMOXARIFADO"), QStringLiteral("P_QUEBRA_ENDERECAMENTO"),
    QStringLiteral("P_LOTE_ABATE"), QStringLiteral("P_ESPECIE_MOVIMENTO"), QStringLiteral("P_MIX_PRODUTO"),
    QStringLiteral("P_DATA_BASE"), QStringLiteral("P_ID_TIPO_CONSERVACAO"), QStringLiteral("P_DISPONIVEL_VENDA"),
    QStringLiteral("P_DATA_EMBALAGEM")};

void on(Query &q, const QString &name)
{
    SetSqlSwitches(q, {name}, true);
}

QVariant masterValue(Query &master, const QString &field)
{
    if (!master.isOpen() || master.recordCount() == 0 || master.recNo() < 0 || !master.hasField(field))
        return QVariant();
    return master.value(field);
}

bool isEmptyValue(const QVariant &v)
{
    return !v.isValid() || v.isNull() || v.toString().isEmpty();
}
}

// What sets the preparation of one detail statement apart.
struct EstoqueGeralPreparation::DetailRules
{
    bool addressed = false;          // addressed twin: no P_QUEBRA_ENDERECAMENTO
    bool noAddressedSplit = false;   // the chamber detail has no addressed list
    bool lineFromForm = false;       // line from edLinha / v_sequencialLinha
    bool noLine = false;             // warehouse detail: the master's warehouse instead
    bool contractFromMaster = false;
    bool chamberFromMaster = false;
    bool dateFromMaster = false;
    bool sifFromMaster = false;
    bool traceability = false;
    bool tendalOnly = false;
};

EstoqueGeralPreparation::EstoqueGeralPreparation(QWidget &form, const EstoqueGeralRunState &state, Database &db)
    : Q_Linha(db), Q_LinhaAna(db), Q_LinhaAnaEnderecadas(db),
      Q_Contrato(db), Q_ContratoAna(db), Q_ContratoAnaEnderecadas(db),
      Q_Data(db), Q_DataAna(db), Q_DataAnaEnderecadas(db),
      Q_DataEmbalagem(db), Q_DataEmbalagemAna(db), Q_DataEmbalagemAnaEnderecadas(db),
      Q_Produto(db), Q_ProdutoAna(db), Q_ProdutoAnaEnderecadas(db),
      Q_Camara(db), Q_CamaraAna(db),
      Q_Rastreabilidade(db), Q_RastreabilidadeAna(db), Q_RastreabilidadeAnaEnderecadas(db),
      Q_Grupo(db), Q_GrupoAna(db), Q_GrupoAnaEnderecadas(db),
      Q_TipoConservacao(db), Q_TipoConservacaoAna(db), Q_TipoConservacaoAnaEnderecadas(db),
      qryLinhaAbate(db), qryLinhaAbateAnalitico(db), qryLinhaAbateAnaliticoEnd(db),
      Q_Nomenclatura(db), Q_NomenclaturaAna(db), Q_NomenclaturaAnaEnderecada(db),
      Q_LoteSeparacao(db), Q_LoteSeparacaoAna(db), Q_LoteSeparacaoAnaEnderecadas(db),
      Q_CamaraEndereco(db),
      Q_Almoxarifado(db), Q_AlmoxarifadoAna(db), Q_AlmoxarifadoAnaEnderecadas(db),
      m_form(form), m_state(state)
{
    wire();
}

EstoqueGeralPreparation::~EstoqueGeralPreparation() = default;

void EstoqueGeralPreparation::wire()
{
    using H = void (EstoqueGeralPreparation::*)(Query &);
    const struct
    {
        const char *name;
        Query *q;
        H handler;
    } table[] = {
        {"Q_Linha", &Q_Linha, &EstoqueGeralPreparation::Q_LinhaBeforeOpen},
        {"Q_LinhaAna", &Q_LinhaAna, &EstoqueGeralPreparation::Q_LinhaAnaBeforeOpen},
        {"Q_LinhaAnaEnderecadas", &Q_LinhaAnaEnderecadas, &EstoqueGeralPreparation::Q_LinhaAnaEnderecadasBeforeOpen},
        {"Q_Contrato", &Q_Contrato, &EstoqueGeralPreparation::Q_ContratoBeforeOpen},
        {"Q_ContratoAna", &Q_ContratoAna, &EstoqueGeralPreparation::Q_ContratoAnaBeforeOpen},
        {"Q_ContratoAnaEnderecadas", &Q_ContratoAnaEnderecadas, &EstoqueGeralPreparation::Q_ContratoAnaEnderecadasBeforeOpen},
        {"Q_Data", &Q_Data, &EstoqueGeralPreparation::Q_DataBeforeOpen},
        {"Q_DataAna", &Q_DataAna, &EstoqueGeralPreparation::Q_DataAnaBeforeOpen},
        {"Q_DataAnaEnderecadas", &Q_DataAnaEnderecadas, &EstoqueGeralPreparation::Q_DataAnaEnderecadasBeforeOpen},
        {"Q_DataEmbalagem", &Q_DataEmbalagem, &EstoqueGeralPreparation::Q_DataEmbalagemBeforeOpen},
        {"Q_DataEmbalagemAna", &Q_DataEmbalagemAna, &EstoqueGeralPreparation::Q_DataEmbalagemAnaBeforeOpen},
        {"Q_DataEmbalagemAnaEnderecadas", &Q_DataEmbalagemAnaEnderecadas,
         &EstoqueGeralPreparation::Q_DataEmbalagemAnaEnderecadasBeforeOpen},
        {"Q_Produto", &Q_Produto, &EstoqueGeralPreparation::Q_ProdutoBeforeOpen},
        {"Q_ProdutoAna", &Q_ProdutoAna, &EstoqueGeralPreparation::Q_ProdutoAnaBeforeOpen},
        {"Q_ProdutoAnaEnderecadas", &Q_ProdutoAnaEnderecadas, &EstoqueGeralPreparation::Q_ProdutoAnaEnderecadasBeforeOpen},
        {"Q_Camara", &Q_Camara, &EstoqueGeralPreparation::Q_CamaraBeforeOpen},
        {"Q_CamaraAna", &Q_CamaraAna, &EstoqueGeralPreparation::Q_CamaraAnaBeforeOpen},
        {"Q_Rastreabilidade", &Q_Rastreabilidade, &EstoqueGeralPreparation::Q_RastreabilidadeBeforeOpen},
        {"Q_RastreabilidadeAna", &Q_RastreabilidadeAna, &EstoqueGeralPreparation::Q_RastreabilidadeAnaBeforeOpen},
        {"Q_RastreabilidadeAnaEnderecadas", &Q_RastreabilidadeAnaEnderecadas,
         &EstoqueGeralPreparation::Q_RastreabilidadeAnaEnderecadasBeforeOpen},
        {"Q_Grupo", &Q_Grupo, &EstoqueGeralPreparation::Q_GrupoBeforeOpen},
        {"Q_GrupoAna", &Q_GrupoAna, &EstoqueGeralPreparation::Q_GrupoAnaBeforeOpen},
        {"Q_GrupoAnaEnderecadas", &Q_GrupoAnaEnderecadas, &EstoqueGeralPreparation::Q_GrupoAnaEnderecadasBeforeOpen},
        {"Q_TipoConservacao", &Q_TipoConservacao, &EstoqueGeralPreparation::Q_TipoConservacaoBeforeOpen},
        {"Q_TipoConservacaoAna", &Q_TipoConservacaoAna, &EstoqueGeralPreparation::Q_TipoConservacaoAnaBeforeOpen},
        {"Q_TipoConservacaoAnaEnderecadas", &Q_TipoConservacaoAnaEnderecadas,
         &EstoqueGeralPreparation::Q_TipoConservacaoAnaEnderecadasBeforeOpen},
        {"qryLinhaAbate", &qryLinhaAbate, &EstoqueGeralPreparation::qryLinhaAbateBeforeOpen},
        {"qryLinhaAbateAnalitico", &qryLinhaAbateAnalitico, &EstoqueGeralPreparation::qryLinhaAbateAnaliticoBeforeOpen},
        {"qryLinhaAbateAnaliticoEnd", &qryLinhaAbateAnaliticoEnd, &EstoqueGeralPreparation::qryLinhaAbateAnaliticoEndBeforeOpen},
        {"Q_Nomenclatura", &Q_Nomenclatura, &EstoqueGeralPreparation::Q_NomenclaturaBeforeOpen},
        {"Q_NomenclaturaAna", &Q_NomenclaturaAna, &EstoqueGeralPreparation::Q_NomenclaturaAnaBeforeOpen},
        {"Q_NomenclaturaAnaEnderecada", &Q_NomenclaturaAnaEnderecada,
         &EstoqueGeralPreparation::Q_NomenclaturaAnaEnderecadaBeforeOpen},
        {"Q_LoteSeparacao", &Q_LoteSeparacao, &EstoqueGeralPreparation::Q_LoteSeparacaoBeforeOpen},
        {"Q_LoteSeparacaoAna", &Q_LoteSeparacaoAna, &EstoqueGeralPreparation::Q_LoteSeparacaoAnaBeforeOpen},
        {"Q_LoteSeparacaoAnaEnderecadas", &Q_LoteSeparacaoAnaEnderecadas,
         &EstoqueGeralPreparation::Q_LoteSeparacaoAnaEnderecadasBeforeOpen},
        {"Q_CamaraEndereco", &Q_CamaraEndereco, &EstoqueGeralPreparation::Q_CamaraEnderecoBeforeOpen},
        {"Q_Almoxarifado", &Q_Almoxarifado, &EstoqueGeralPreparation::Q_AlmoxarifadoBeforeOpen},
        {"Q_AlmoxarifadoAna", &Q_AlmoxarifadoAna, &EstoqueGeralPreparation::Q_AlmoxarifadoAnaBeforeOpen},
        {"Q_AlmoxarifadoAnaEnderecadas", &Q_AlmoxarifadoAnaEnderecadas,
         &EstoqueGeralPreparation::Q_AlmoxarifadoAnaEnderecadasBeforeOpen},
    };
    for (const auto &t : table) {
        const QString name = QLatin1String(t.name);
        t.q->setName(name);
        t.q->setSql(Statements::lines(name));
        const H h = t.handler;
        t.q->beforeOpen = [this, h](Query &q) { (this->*h)(q); };
        m_queries[name] = t.q;
    }
}

Query *EstoqueGeralPreparation::query(const QString &name)
{
    const auto it = m_queries.find(name);
    return it == m_queries.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- preparation: summaries

void EstoqueGeralPreparation::summaryFilters(Query &q)
{
    if (toCode(CTL(QLineEdit, edt_empresa)->text()) > 0)
        on(q, QStringLiteral("P_CODIGO_EMPRESA"));
    if (toCode(CTL(QLineEdit, edLinha)->text()) > 0)
        on(q, QStringLiteral("P_LINHA"));
    const qint64 contrato = toCode(CTL(QLineEdit, edContrato)->text());
    if (contrato < 1) {
        if (contrato == -1)
            on(q, QStringLiteral("SEM_CONTRATO"));
    } else {
        on(q, QStringLiteral("P_CONTRATO"));
    }
    const qint64 camara = toCode(CTL(QLineEdit, edCamara)->text());
    if (camara < 1) {
        if (camara == -1)
            on(q, QStringLiteral("P_SEM_CAMARA"));
    } else {
        on(q, QStringLiteral("P_CAMARA"));
    }
    if (CTL(QCheckBox, Chk_Periodo)->isChecked())
        on(q, QStringLiteral("P_DATA"));
    if (CTL(QCheckBox, chk_dataEmbalagem)->isChecked()) {
        on(q, QStringLiteral("P_DATA_EMBALAGEM"));
        q.setParam(QStringLiteral("P_DATA_EMBALAGEM_INI"), dateValue(CTL(DateEdit, DT_EmbalagemInicio)));
        q.setParam(QStringLiteral("P_DATA_EMBALAGEM_FIM"), dateValue(CTL(DateEdit, DT_EmbalagemFim)));
    }
    if (m_state.vUtilizaFiltroLote > 0)
        on(q, QStringLiteral("P_LOTE_ABATE"));
    if (m_state.vUtilizaFiltroEspecieMovimento > 0)
        on(q, QStringLiteral("P_ESPECIE_MOVIMENTO"));
    if (m_state.vUtilizaFiltroMixProduto > 0)
        on(q, QStringLiteral("P_MIX_PRODUTO"));
    if (m_state.vUtilizaFiltroDataBase > 0)
        on(q, QStringLiteral("P_DATA_BASE"));
    const QString almox = CTL(QLineEdit, Edt_Almoxarifado)->text();
    if (toCode(almox) > 0) {
        on(q, QStringLiteral("P_ALMOXARIFADO"));
        q.setParam(QStringLiteral("P_ALMOXARIFADO"), toNumber(almox));
    }
    const QString conservacao = CTL(QLineEdit, edtConservacao)->text();
    if (toCode(conservacao) > 0) {
        on(q, QStringLiteral("P_ID_TIPO_CONSERVACAO"));
        q.setParam(QStringLiteral("P_ID_TIPO_CONSERVACAO"), toNumber(conservacao));
    }
    if (CTL(QCheckBox, chkListarSomenteCaixasDisponivel)->isChecked())
        on(q, QStringLiteral("P_DISPONIVEL_VENDA"));
}

void EstoqueGeralPreparation::prepareSummary(Query &q, const QStringList &extraOff, bool validityOrder)
{
    SetSqlSwitches(q, kSummaryOff + extraOff, false);
    summaryFilters(q);
    const bool alfabetica = CTL(RadioGroup, rgOrdenacao)->itemIndex() != 0;
    if (validityOrder && CTL(QComboBox, cmbQuebra)->currentIndex() == 7)
        on(q, alfabetica ? QStringLiteral("P_ORDER_VALIDADEDESC") : QStringLiteral("P_ORDER_VALIDADECOD"));
    else
        on(q, alfabetica ? QStringLiteral("P_ORDER_DESCRICAO") : QStringLiteral("P_ORDER_CODIGO"));
}

void EstoqueGeralPreparation::Q_LinhaBeforeOpen(Query &q) { prepareSummary(q, {}, false); }
void EstoqueGeralPreparation::Q_ContratoBeforeOpen(Query &q) { prepareSummary(q, {}, false); }
void EstoqueGeralPreparation::Q_CamaraBeforeOpen(Query &q) { prepareSummary(q, {}, false); }
void EstoqueGeralPreparation::Q_DataBeforeOpen(Query &q) { prepareSummary(q, {}, false); }
void EstoqueGeralPreparation::Q_RastreabilidadeBeforeOpen(Query &q) { prepareSummary(q, {}, false); }
void EstoqueGeralPreparation::Q_GrupoBeforeOpen(Query &q) { prepareSummary(q, {}, false); }
void EstoqueGeralPreparation::Q_TipoConservacaoBeforeOpen(Query &q) { prepareSummary(q, {}, false); }
void EstoqueGeralPreparation::qryLinhaAbateBeforeOpen(Query &q) { prepareSummary(q, {}, false); }
void EstoqueGeralPreparation::Q_NomenclaturaBeforeOpen(Query &q) { prepareSummary(q, {}, false); }
void EstoqueGeralPreparation::Q_AlmoxarifadoBeforeOpen(Query &q) { prepareSummary(q, {}, false); }

void EstoqueGeralPreparation::Q_DataEmbalagemBeforeOpen(Query &q)
{
    SetSqlSwitches(q, kSummaryOff, false);
    q.setParam(QStringLiteral("FILTRA_PROD_BLOQ"), CTL(RadioGroup, grpbxProducaoBloqueada)->itemIndex());
    summaryFilters(q);
    on(q, CTL(RadioGroup, rgOrdenacao)->itemIndex() != 0 ? QStringLiteral("P_ORDER_DESCRICAO")
                                                         : QStringLiteral("P_ORDER_CODIGO"));
}

void EstoqueGeralPreparation::Q_ProdutoBeforeOpen(Query &q)
{
    prepareSummary(q, {QStringLiteral("P_ORDER_VALIDADECOD"), QStringLiteral("P_ORDER_VALIDADEDESC")}, true);
}

void EstoqueGeralPreparation::Q_LoteSeparacaoBeforeOpen(Query &q)
{
    prepareSummary(q, {QStringLiteral("P_ORDER_VALIDADECOD"), QStringLiteral("P_ORDER_VALIDADEDESC")}, true);
}

// ---------------------------------------------------------------- preparation: details

void EstoqueGeralPreparation::prepareDetail(Query &q, Query &master, const DetailRules &r)
{
    QStringList off = kDetailOff;
    if (r.addressed || r.noAddressedSplit)
        off.removeAll(QStringLiteral("P_QUEBRA_ENDERECAMENTO"));
    if (r.traceability)
        off << QStringLiteral("P_RASTREABILIDADE") << QStringLiteral("SEM_RASTREABILIDADE");
    SetSqlSwitches(q, off, false);

    q.setParam(QStringLiteral("P_SEQUENCIAL_PRODUTO"), masterValue(master, QStringLiteral("SEQUENCIAL_PRODUTO")));
    q.setParam(QStringLiteral("P_DIA_ESTOQUE_INI"), toNumber(CTL(QLineEdit, EdtDiasEstoqueIni)->text()));
    q.setParam(QStringLiteral("P_DIA_ESTOQUE_FIM"), toNumber(CTL(QLineEdit, EdtDiasEstoqueFim)->text()));
    q.setParam(QStringLiteral("P_TENDAL"), CTL(QCheckBox, chkTendal)->isChecked() ? 1 : 0);
    if (!r.tendalOnly) {
        q.setParam(QStringLiteral("P_DESOSSA"), CTL(QCheckBox, chkDesossa)->isChecked() ? 1 : 0);
        q.setParam(QStringLiteral("P_MIUDO"), CTL(QCheckBox, chkMiudos)->isChecked() ? 1 : 0);
        q.setParam(QStringLiteral("P_SUBPRODUTO"), CTL(QCheckBox, chkSubProduto)->isChecked() ? 1 : 0);
    }
    q.setParam(QStringLiteral("FILTRA_SIF"), m_state.vUtilizaFiltroSIF);
    q.setParam(QStringLiteral("FILTRA_DATA_BASE"), m_state.vUtilizaFiltroDataBase);
    q.setParam(QStringLiteral("FILTRA_PROD_BLOQ"), CTL(RadioGroup, grpbxProducaoBloqueada)->itemIndex());
    if (r.sifFromMaster) {
        q.setParam(QStringLiteral("P_QUEBRA_SIF"), CTL(QComboBox, cmbQuebra)->currentIndex() == 8 ? 1 : 0);
        q.setParam(QStringLiteral("P_CODIGO_SIF"), masterValue(master, QStringLiteral("CODIGO_SIF")).toString());
    }

    const QString empresa = CTL(QLineEdit, edt_empresa)->text();
    if (toCode(empresa) > 0) {
        on(q, QStringLiteral("P_CODIGO_EMPRESA"));
        q.setParam(QStringLiteral("P_CODIGO_EMPRESA"), toNumber(empresa));
    }

    if (r.noLine) {
        const QVariant almox = masterValue(master, QStringLiteral("CODIGO_ALMOXARIFADO"));
        if (!isEmptyValue(almox)) {
            on(q, QStringLiteral("P_ALMOXARIFADO"));
            q.setParam(QStringLiteral("P_ALMOXARIFADO"), almox);
        }
    } else if (r.lineFromForm) {
        if (toCode(CTL(QLineEdit, edLinha)->text()) > 0) {
            on(q, QStringLiteral("P_LINHA"));
            q.setParam(QStringLiteral("P_LINHA"), m_state.v_sequencialLinha);
        }
    } else {
        const QVariant linha = masterValue(master, QStringLiteral("SEQUENCIAL_LINHA"));
        if (!isEmptyValue(linha)) {
            on(q, QStringLiteral("P_LINHA"));
            q.setParam(QStringLiteral("P_LINHA"), linha);
        }
    }

    if (r.contractFromMaster) {
        const QVariant ordem = masterValue(master, QStringLiteral("ID_ORDEM_VENDA"));
        if (!isEmptyValue(ordem)) {
            on(q, QStringLiteral("P_CONTRATO"));
            q.setParam(QStringLiteral("P_CONTRATO"), ordem);
        } else {
            on(q, QStringLiteral("SEM_CONTRATO"));
        }
    } else {
        const QString text = CTL(QLineEdit, edContrato)->text();
        const qint64 contrato = toCode(text);
        if (contrato < 1) {
            if (contrato == -1)
                on(q, QStringLiteral("SEM_CONTRATO"));
        } else {
            on(q, QStringLiteral("P_CONTRATO"));
            q.setParam(QStringLiteral("P_CONTRATO"), toNumber(text));
        }
    }

    if (r.chamberFromMaster) {
        const QVariant camara = masterValue(master, QStringLiteral("CODIGO_CAMARA"));
        if (!isEmptyValue(camara)) {
            on(q, QStringLiteral("P_CAMARA"));
            q.setParam(QStringLiteral("P_CAMARA"), camara);
        } else {
            on(q, QStringLiteral("P_SEM_CAMARA"));
        }
    } else {
        const QString text = CTL(QLineEdit, edCamara)->text();
        const qint64 camara = toCode(text);
        if (camara < 1) {
            if (camara == -1)
                on(q, QStringLiteral("P_SEM_CAMARA"));
        } else {
            on(q, QStringLiteral("P_CAMARA"));
            q.setParam(QStringLiteral("P_CAMARA"), toNumber(text));
        }
    }

    if (r.traceability) {
        const QVariant rastro = masterValue(master, QStringLiteral("RASTREABILIDADE_ORIGINAL"));
        if (!isEmptyValue(rastro)) {
            on(q, QStringLiteral("P_RASTREABILIDADE"));
            q.setParam(QStringLiteral("P_RASTREABILIDADE"), rastro.toString());
        } else {
            on(q, QStringLiteral("SEM_RASTREABILIDADE"));
        }
    }

    if (r.dateFromMaster) {
        on(q, QStringLiteral("P_DATA"));
        q.setParam(QStringLiteral("P_DATA"), masterValue(master, QStringLiteral("DATA_PRODUCAO")));
    } else if (CTL(QCheckBox, Chk_Periodo)->isChecked()) {
        on(q, QStringLiteral("P_DATA"));
        q.setParam(QStringLiteral("P_DATA_INICIAL"), dateValue(CTL(DateEdit, DT_Inicial)));
        q.setParam(QStringLiteral("P_DATA_FINAL"), dateValue(CTL(DateEdit, DT_Final)));
    }

    if (CTL(QCheckBox, chk_dataEmbalagem)->isChecked()) {
        on(q, QStringLiteral("P_DATA_EMBALAGEM"));
        q.setParam(QStringLiteral("P_DATA_EMBALAGEM_INI"), dateValue(CTL(DateEdit, DT_EmbalagemInicio)));
        q.setParam(QStringLiteral("P_DATA_EMBALAGEM_FIM"), dateValue(CTL(DateEdit, DT_EmbalagemFim)));
    }

    const QString almox = CTL(QLineEdit, Edt_Almoxarifado)->text();
    if (toCode(almox) > 0) {
        on(q, QStringLiteral("P_ALMOXARIFADO"));
        q.setParam(QStringLiteral("P_ALMOXARIFADO"), toNumber(almox));
    }

    if (!r.addressed && !r.noAddressedSplit && CTL(QCheckBox, chkAgruparEnderecadas)->isChecked())
        on(q, QStringLiteral("P_QUEBRA_ENDERECAMENTO"));

    if (m_state.vUtilizaFiltroLote > 0)
        on(q, QStringLiteral("P_LOTE_ABATE"));
    if (m_state.vUtilizaFiltroEspecieMovimento > 0)
        on(q, QStringLiteral("P_ESPECIE_MOVIMENTO"));
    if (m_state.vUtilizaFiltroMixProduto > 0)
        on(q, QStringLiteral("P_MIX_PRODUTO"));

    if (m_state.vUtilizaFiltroDataBase > 0) {
        on(q, QStringLiteral("P_DATA_BASE"));
        q.setParam(QStringLiteral("DATA_BASE"), dateTimeValue(CTL(DateEdit, edtDataBase)));
    }

    const QString conservacao = CTL(QLineEdit, edtConservacao)->text();
    if (toCode(conservacao) > 0) {
        on(q, QStringLiteral("P_ID_TIPO_CONSERVACAO"));
        q.setParam(QStringLiteral("P_ID_TIPO_CONSERVACAO"), toNumber(conservacao));
    }

    if (CTL(QCheckBox, chkListarSomenteCaixasDisponivel)->isChecked())
        on(q, QStringLiteral("P_DISPONIVEL_VENDA"));
}

void EstoqueGeralPreparation::Q_LinhaAnaBeforeOpen(Query &q) { prepareDetail(q, Q_Linha, {}); }
void EstoqueGeralPreparation::Q_LinhaAnaEnderecadasBeforeOpen(Query &q)
{
    DetailRules r;
    r.addressed = true;
    prepareDetail(q, Q_Linha, r);
}

void EstoqueGeralPreparation::Q_ContratoAnaBeforeOpen(Query &q)
{
    DetailRules r;
    r.lineFromForm = r.contractFromMaster = true;
    prepareDetail(q, Q_Contrato, r);
}
void EstoqueGeralPreparation::Q_ContratoAnaEnderecadasBeforeOpen(Query &q)
{
    DetailRules r;
    r.addressed = r.lineFromForm = r.contractFromMaster = true;
    prepareDetail(q, Q_Contrato, r);
}

void EstoqueGeralPreparation::Q_CamaraAnaBeforeOpen(Query &q)
{
    DetailRules r;
    r.noAddressedSplit = r.lineFromForm = r.chamberFromMaster = true;
    prepareDetail(q, Q_Camara, r);
}

void EstoqueGeralPreparation::Q_DataAnaBeforeOpen(Query &q)
{
    DetailRules r;
    r.lineFromForm = r.dateFromMaster = true;
    prepareDetail(q, Q_Data, r);
}
void EstoqueGeralPreparation::Q_DataAnaEnderecadasBeforeOpen(Query &q)
{
    DetailRules r;
    r.addressed = r.lineFromForm = r.dateFromMaster = true;
    prepareDetail(q, Q_Data, r);
}

void EstoqueGeralPreparation::Q_DataEmbalagemAnaBeforeOpen(Query &q)
{
    DetailRules r;
    r.lineFromForm = r.dateFromMaster = true;
    prepareDetail(q, Q_DataEmbalagem, r);
}
void EstoqueGeralPreparation::Q_DataEmbalagemAnaEnderecadasBeforeOpen(Query &q)
{
    DetailRules r;
    r.addressed = r.lineFromForm = r.dateFromMaster = true;
    prepareDetail(q, Q_DataEmbalagem, r);
}

void EstoqueGeralPreparation::Q_ProdutoAnaBeforeOpen(Query &q)
{
    DetailRules r;
    r.lineFromForm = r.dateFromMaster = r.sifFromMaster = true;
    prepareDetail(q, Q_Produto, r);
}
void EstoqueGeralPreparation::Q_ProdutoAnaEnderecadasBeforeOpen(Query &q)
{
    DetailRules r;
    r.addressed = r.lineFromForm = r.dateFromMaster = r.sifFromMaster = true;
    prepareDetail(q, Q_Produto, r);
}

void EstoqueGeralPreparation::Q_LoteSeparacaoAnaBeforeOpen(Query &q)
{
    DetailRules r;
    r.lineFromForm = r.dateFromMaster = r.sifFromMaster = true;
    prepareDetail(q, Q_LoteSeparacao, r);
}
void EstoqueGeralPreparation::Q_LoteSeparacaoAnaEnderecadasBeforeOpen(Query &q)
{
    DetailRules r;
    r.addressed = r.lineFromForm = r.dateFromMaster = r.sifFromMaster = true;
    prepareDetail(q, Q_LoteSeparacao, r);
}

void EstoqueGeralPreparation::Q_RastreabilidadeAnaBeforeOpen(Query &q)
{
    DetailRules r;
    r.traceability = true;
    prepareDetail(q, Q_Rastreabilidade, r);
}
void EstoqueGeralPreparation::Q_RastreabilidadeAnaEnderecadasBeforeOpen(Query &q)
{
    DetailRules r;
    r.addressed = r.traceability = true;
    prepareDetail(q, Q_Rastreabilidade, r);
}

void EstoqueGeralPreparation::Q_GrupoAnaBeforeOpen(Query &q)
{
    DetailRules r;
    r.lineFromForm = true;
    prepareDetail(q, Q_Grupo, r);
}
void EstoqueGeralPreparation::Q_GrupoAnaEnderecadasBeforeOpen(Query &q)
{
    DetailRules r;
    r.addressed = r.lineFromForm = true;
    prepareDetail(q, Q_Grupo, r);
}

void EstoqueGeralPreparation::Q_TipoConservacaoAnaBeforeOpen(Query &q)
{
    DetailRules r;
    r.lineFromForm = true;
    prepareDetail(q, Q_TipoConservacao, r);
}
void EstoqueGeralPreparation::Q_TipoConservacaoAnaEnderecadasBeforeOpen(Query &q)
{
    DetailRules r;
    r.addressed = r.lineFromForm = true;
    prepareDetail(q, Q_TipoConservacao, r);
}

void EstoqueGeralPreparation::qryLinhaAbateAnaliticoBeforeOpen(Query &q)
{
    DetailRules r;
    r.tendalOnly = true;
    prepareDetail(q, qryLinhaAbate, r);
}
void EstoqueGeralPreparation::qryLinhaAbateAnaliticoEndBeforeOpen(Query &q)
{
    DetailRules r;
    r.addressed = r.tendalOnly = true;
    prepareDetail(q, qryLinhaAbate, r);
}

void EstoqueGeralPreparation::Q_NomenclaturaAnaBeforeOpen(Query &q) { prepareDetail(q, Q_Nomenclatura, {}); }
void EstoqueGeralPreparation::Q_NomenclaturaAnaEnderecadaBeforeOpen(Query &q)
{
    DetailRules r;
    r.addressed = true;
    prepareDetail(q, Q_Nomenclatura, r);
}

void EstoqueGeralPreparation::Q_AlmoxarifadoAnaBeforeOpen(Query &q)
{
    DetailRules r;
    r.noLine = true;
    prepareDetail(q, Q_Almoxarifado, r);
}
void EstoqueGeralPreparation::Q_AlmoxarifadoAnaEnderecadasBeforeOpen(Query &q)
{
    DetailRules r;
    r.addressed = r.noLine = true;
    prepareDetail(q, Q_Almoxarifado, r);
}

// ---------------------------------------------------------------- preparation: chamber and address

void EstoqueGeralPreparation::Q_CamaraEnderecoBeforeOpen(Query &q)
{
    QStringList off = kSummaryOff;
    off.removeAll(QStringLiteral("P_DATA_EMBALAGEM"));
    off << QStringLiteral("P_ENDERECO_ALMOXARIFADO") << QStringLiteral("P_PESQUISA_CAMARA_RUA")
        << QStringLiteral("P_PESQUISA_CAMARA_COLUNA") << QStringLiteral("P_PESQUISA_CAMARA_NIVEL")
        << QStringLiteral("P_PESQUISA_CAMARA_APTO") << QStringLiteral("P_DATA_EMBALAGEM");
    SetSqlSwitches(q, off, false);

    const QString empresa = CTL(QLineEdit, edt_empresa)->text();
    if (toCode(empresa) > 0) {
        on(q, QStringLiteral("P_CODIGO_EMPRESA"));
        q.setParam(QStringLiteral("P_CODIGO_EMPRESA"), toNumber(empresa));
    }
    if (toCode(CTL(QLineEdit, edLinha)->text()) > 0) {
        on(q, QStringLiteral("P_LINHA"));
        q.setParam(QStringLiteral("P_LINHA"), m_state.v_sequencialLinha);
    }
    const QString contratoText = CTL(QLineEdit, edContrato)->text();
    const qint64 contrato = toCode(contratoText);
    if (contrato < 1) {
        if (contrato == -1)
            on(q, QStringLiteral("SEM_CONTRATO"));
    } else {
        on(q, QStringLiteral("P_CONTRATO"));
        q.setParam(QStringLiteral("P_CONTRATO"), toNumber(contratoText));
    }
    const QString camaraText = CTL(QLineEdit, edCamara)->text();
    const qint64 camara = toCode(camaraText);
    if (camara < 1) {
        if (camara == -1)
            on(q, QStringLiteral("P_SEM_CAMARA"));
    } else {
        on(q, QStringLiteral("P_CAMARA"));
        q.setParam(QStringLiteral("P_CAMARA"), toNumber(camaraText));
    }
    if (CTL(QCheckBox, Chk_Periodo)->isChecked()) {
        on(q, QStringLiteral("P_DATA"));
        q.setParam(QStringLiteral("P_DATA_INICIAL"), dateValue(CTL(DateEdit, DT_Inicial)));
        q.setParam(QStringLiteral("P_DATA_FINAL"), dateValue(CTL(DateEdit, DT_Final)));
    }
    if (CTL(QCheckBox, chk_dataEmbalagem)->isChecked()) {
        on(q, QStringLiteral("P_DATA_EMBALAGEM"));
        q.setParam(QStringLiteral("P_DATA_EMBALAGEM_INI"), dateValue(CTL(DateEdit, DT_EmbalagemInicio)));
        q.setParam(QStringLiteral("P_DATA_EMBALAGEM_FIM"), dateValue(CTL(DateEdit, DT_EmbalagemFim)));
    }
    const QString almox = CTL(QLineEdit, Edt_Almoxarifado)->text();
    if (toCode(almox) > 0) {
        on(q, QStringLiteral("P_ALMOXARIFADO"));
        q.setParam(QStringLiteral("P_ALMOXARIFADO"), toNumber(almox));
    }
    if (toCode(CTL(QLineEdit, Edt_Endereco)->text()) > 0) {
        on(q, QStringLiteral("P_ENDERECO_ALMOXARIFADO"));
        q.setParam(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), toNumber(m_state.V_Id_EnderecoAlmoxarifado));
    }
    auto *estrutura = CTL(QWidget, Pnl_EstruturaEndereco);
    if (estrutura->isVisibleTo(&m_form)) {
        const std::pair<const char *, const char *> partes[] = {
            {"Edt_CamaraRua", "P_PESQUISA_CAMARA_RUA"},
            {"Edt_CamaraColuna", "P_PESQUISA_CAMARA_COLUNA"},
            {"Edt_CamaraNivel", "P_PESQUISA_CAMARA_NIVEL"},
            {"Edt_CamaraApto", "P_PESQUISA_CAMARA_APTO"}};
        for (const auto &[edit, name] : partes) {
            const QString text = control<QLineEdit>(m_form, edit)->text();
            if (!text.trimmed().isEmpty()) {
                on(q, QLatin1String(name));
                q.setParam(QLatin1String(name), text);
            }
        }
    }
    if (m_state.vUtilizaFiltroEspecieMovimento > 0)
        on(q, QStringLiteral("P_ESPECIE_MOVIMENTO"));
    if (m_state.vUtilizaFiltroMixProduto > 0)
        on(q, QStringLiteral("P_MIX_PRODUTO"));
    if (m_state.vUtilizaFiltroDataBase > 0) {
        on(q, QStringLiteral("P_DATA_BASE"));
        q.setParam(QStringLiteral("DATA_BASE"), dateTimeValue(CTL(DateEdit, edtDataBase)));
    }
    const QString conservacao = CTL(QLineEdit, edtConservacao)->text();
    if (toCode(conservacao) > 0) {
        on(q, QStringLiteral("P_ID_TIPO_CONSERVACAO"));
        q.setParam(QStringLiteral("P_ID_TIPO_CONSERVACAO"), toNumber(conservacao));
    }
    if (CTL(QCheckBox, chkListarSomenteCaixasDisponivel)->isChecked())
        on(q, QStringLiteral("P_DISPONIVEL_VENDA"));
    on(q, CTL(RadioGroup, rgOrdenacao)->itemIndex() != 0 ? QStringLiteral("P_ORDER_DESCRICAO")
                                                         : QStringLiteral("P_ORDER_CODIGO"));

    q.setParam(QStringLiteral("P_CODIGO_PRODUTO"), toNumber(CTL(QLineEdit, EdtProduto)->text()));
    q.setParam(QStringLiteral("P_DIA_ESTOQUE_INI"), toNumber(CTL(QLineEdit, EdtDiasEstoqueIni)->text()));
    q.setParam(QStringLiteral("P_DIA_ESTOQUE_FIM"), toNumber(CTL(QLineEdit, EdtDiasEstoqueFim)->text()));
    q.setParam(QStringLiteral("P_TENDAL"), CTL(QCheckBox, chkTendal)->isChecked() ? 1 : 0);
    q.setParam(QStringLiteral("P_DESOSSA"), CTL(QCheckBox, chkDesossa)->isChecked() ? 1 : 0);
    q.setParam(QStringLiteral("P_MIUDO"), CTL(QCheckBox, chkMiudos)->isChecked() ? 1 : 0);
    q.setParam(QStringLiteral("P_SUBPRODUTO"), CTL(QCheckBox, chkSubProduto)->isChecked() ? 1 : 0);
    q.setParam(QStringLiteral("FILTRA_SIF"), m_state.vUtilizaFiltroSIF);
    q.setParam(QStringLiteral("FILTRA_DATA_BASE"), m_state.vUtilizaFiltroDataBase);
    q.setParam(QStringLiteral("TIPO_RELATORIO"), CTL(RadioGroup, rgTipoRelatorio)->itemIndex());
    q.setParam(QStringLiteral("FILTRA_PROD_BLOQ"), CTL(RadioGroup, grpbxProducaoBloqueada)->itemIndex());
}

// ---------------------------------------------------------------- the summary of each break

Query *EstoqueGeralPreparation::mainQuery(int quebra)
{
    switch (quebra) {
    case 0: return &Q_Linha;
    case 1: return &Q_Contrato;
    case 2: return &Q_Data;
    case 3: return &Q_DataEmbalagem;
    case 4:
    case 7:
    case 8: return &Q_Produto;
    case 5: return &Q_Camara;
    case 6: return &Q_Rastreabilidade;
    case 9: return &Q_Grupo;
    case 10: return &Q_TipoConservacao;
    case 11: return &qryLinhaAbate;
    case 12: return &Q_Nomenclatura;
    case 13: return &Q_LoteSeparacao;
    case 14: return &Q_CamaraEndereco;
    case 15: return &Q_Almoxarifado;
    default: return nullptr;
    }
}

// The values bound on a break's summary before the run opens it, whatever
// blocks its before-open handler switches on.
void EstoqueGeralPreparation::bindCommonParameters(Query &q, int quebra)
{
    q.setParam(QStringLiteral("P_CODIGO_EMPRESA"), toNumber(CTL(QLineEdit, edt_empresa)->text()));
    q.setParam(QStringLiteral("P_CODIGO_PRODUTO"), toNumber(CTL(QLineEdit, EdtProduto)->text()));
    q.setParam(QStringLiteral("P_LINHA"), m_state.v_sequencialLinha);
    q.setParam(QStringLiteral("P_CAMARA"), toNumber(CTL(QLineEdit, edCamara)->text()));
    q.setParam(QStringLiteral("P_CONTRATO"), toNumber(CTL(QLineEdit, edContrato)->text()));
    // Bound whether or not the period is on; an empty edit binds NULL.
    q.setParam(QStringLiteral("P_DATA_INICIAL"), dateValue(CTL(DateEdit, DT_Inicial)));
    q.setParam(QStringLiteral("P_DATA_FINAL"), dateValue(CTL(DateEdit, DT_Final)));
    q.setParam(QStringLiteral("P_DIA_ESTOQUE_INI"), toNumber(CTL(QLineEdit, EdtDiasEstoqueIni)->text()));
    q.setParam(QStringLiteral("P_DIA_ESTOQUE_FIM"), toNumber(CTL(QLineEdit, EdtDiasEstoqueFim)->text()));
    q.setParam(QStringLiteral("P_TENDAL"), CTL(QCheckBox, chkTendal)->isChecked() ? 1 : 0);
    if (quebra != 11) {
        q.setParam(QStringLiteral("P_DESOSSA"), CTL(QCheckBox, chkDesossa)->isChecked() ? 1 : 0);
        q.setParam(QStringLiteral("P_MIUDO"), CTL(QCheckBox, chkMiudos)->isChecked() ? 1 : 0);
        q.setParam(QStringLiteral("P_SUBPRODUTO"), CTL(QCheckBox, chkSubProduto)->isChecked() ? 1 : 0);
    }
    q.setParam(QStringLiteral("FILTRA_SIF"), m_state.vUtilizaFiltroSIF);
    q.setParam(QStringLiteral("FILTRA_DATA_BASE"), m_state.vUtilizaFiltroDataBase);
    q.setParam(QStringLiteral("FILTRA_PROD_BLOQ"), CTL(RadioGroup, grpbxProducaoBloqueada)->itemIndex());
    q.setParam(QStringLiteral("DATA_BASE"), dateTimeValue(CTL(DateEdit, edtDataBase)));
    q.setParam(QStringLiteral("P_ID_TIPO_CONSERVACAO"), toNumber(CTL(QLineEdit, edtConservacao)->text()));
    if (quebra == 4 || quebra == 7 || quebra == 8 || quebra == 13) {
        q.setParam(QStringLiteral("AGRUPA_SIF"), quebra == 8 ? 1 : 0);
        q.setParam(QStringLiteral("AGRUPA_VALIDADE"), quebra == 7 ? 1 : 0);
    }
}
