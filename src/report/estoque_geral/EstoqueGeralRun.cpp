#include "report/estoque_geral/EstoqueGeralRun.h"

#include "data/DataRoutines.h"
#include "data/InList.h"
#include "data/SqlSwitches.h"
#include "platform/db/Database.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportGenerator.h"
#include "platform/report/TemplateLoader.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RadioGroup.h"
#include "report/estoque_geral/EstoqueGeralPipeline.h"
#include "report/estoque_geral/Statements.h"
#include "report/estoque_geral/TF_REstoqueGeral.h"
#include "report/output/TF_Preview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>
#include <map>

static void initTemplateResources()
{
    Q_INIT_RESOURCE(estoque_templates);
}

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

QVariant dateValue(const DateEdit *e)
{
    const QDate d = e->date();
    return d.isValid() ? QVariant(d) : QVariant();
}

QVariant dateTimeValue(const DateEdit *e)
{
    const QDate d = e->date();
    return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant();
}

// A text read as a decimal number in the user's number format (the C form is
// accepted too); the conversion message names the text, as the platform's does.
double toNumber(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    double v = QLocale().toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return v;
}

// A code field: tested as a whole number.
qint64 toCode(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return v;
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
struct EstoqueGeralRun::DetailRules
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

struct EstoqueGeralRun::Private
{
    std::map<QString, Query *> queries;
    std::map<QString, std::unique_ptr<report::Report>> reports;
    std::vector<std::unique_ptr<EstoqueGeralPipeline>> pipelines;
    QPointer<TF_Preview> preview;
};

// ---------------------------------------------------------------- widgets

namespace
{
template<class W>
W *control(TF_REstoqueGeral &form, const char *name)
{
    W *w = form.findChild<W *>(QLatin1String(name));
    if (!w)
        throw std::logic_error(std::string("the EST03 form has no control ") + name);
    return w;
}
}

#define CTL(Type, name) control<Type>(m_form, #name)

EstoqueGeralRun::EstoqueGeralRun(TF_REstoqueGeral &form, Database &db)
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
      m_form(form), m_db(db), d(std::make_unique<Private>())
{
    wire();
}

EstoqueGeralRun::~EstoqueGeralRun() = default;

void EstoqueGeralRun::wire()
{
    using H = void (EstoqueGeralRun::*)(Query &);
    const struct
    {
        const char *name;
        Query *q;
        H handler;
    } table[] = {
        {"Q_Linha", &Q_Linha, &EstoqueGeralRun::Q_LinhaBeforeOpen},
        {"Q_LinhaAna", &Q_LinhaAna, &EstoqueGeralRun::Q_LinhaAnaBeforeOpen},
        {"Q_LinhaAnaEnderecadas", &Q_LinhaAnaEnderecadas, &EstoqueGeralRun::Q_LinhaAnaEnderecadasBeforeOpen},
        {"Q_Contrato", &Q_Contrato, &EstoqueGeralRun::Q_ContratoBeforeOpen},
        {"Q_ContratoAna", &Q_ContratoAna, &EstoqueGeralRun::Q_ContratoAnaBeforeOpen},
        {"Q_ContratoAnaEnderecadas", &Q_ContratoAnaEnderecadas, &EstoqueGeralRun::Q_ContratoAnaEnderecadasBeforeOpen},
        {"Q_Data", &Q_Data, &EstoqueGeralRun::Q_DataBeforeOpen},
        {"Q_DataAna", &Q_DataAna, &EstoqueGeralRun::Q_DataAnaBeforeOpen},
        {"Q_DataAnaEnderecadas", &Q_DataAnaEnderecadas, &EstoqueGeralRun::Q_DataAnaEnderecadasBeforeOpen},
        {"Q_DataEmbalagem", &Q_DataEmbalagem, &EstoqueGeralRun::Q_DataEmbalagemBeforeOpen},
        {"Q_DataEmbalagemAna", &Q_DataEmbalagemAna, &EstoqueGeralRun::Q_DataEmbalagemAnaBeforeOpen},
        {"Q_DataEmbalagemAnaEnderecadas", &Q_DataEmbalagemAnaEnderecadas,
         &EstoqueGeralRun::Q_DataEmbalagemAnaEnderecadasBeforeOpen},
        {"Q_Produto", &Q_Produto, &EstoqueGeralRun::Q_ProdutoBeforeOpen},
        {"Q_ProdutoAna", &Q_ProdutoAna, &EstoqueGeralRun::Q_ProdutoAnaBeforeOpen},
        {"Q_ProdutoAnaEnderecadas", &Q_ProdutoAnaEnderecadas, &EstoqueGeralRun::Q_ProdutoAnaEnderecadasBeforeOpen},
        {"Q_Camara", &Q_Camara, &EstoqueGeralRun::Q_CamaraBeforeOpen},
        {"Q_CamaraAna", &Q_CamaraAna, &EstoqueGeralRun::Q_CamaraAnaBeforeOpen},
        {"Q_Rastreabilidade", &Q_Rastreabilidade, &EstoqueGeralRun::Q_RastreabilidadeBeforeOpen},
        {"Q_RastreabilidadeAna", &Q_RastreabilidadeAna, &EstoqueGeralRun::Q_RastreabilidadeAnaBeforeOpen},
        {"Q_RastreabilidadeAnaEnderecadas", &Q_RastreabilidadeAnaEnderecadas,
         &EstoqueGeralRun::Q_RastreabilidadeAnaEnderecadasBeforeOpen},
        {"Q_Grupo", &Q_Grupo, &EstoqueGeralRun::Q_GrupoBeforeOpen},
        {"Q_GrupoAna", &Q_GrupoAna, &EstoqueGeralRun::Q_GrupoAnaBeforeOpen},
        {"Q_GrupoAnaEnderecadas", &Q_GrupoAnaEnderecadas, &EstoqueGeralRun::Q_GrupoAnaEnderecadasBeforeOpen},
        {"Q_TipoConservacao", &Q_TipoConservacao, &EstoqueGeralRun::Q_TipoConservacaoBeforeOpen},
        {"Q_TipoConservacaoAna", &Q_TipoConservacaoAna, &EstoqueGeralRun::Q_TipoConservacaoAnaBeforeOpen},
        {"Q_TipoConservacaoAnaEnderecadas", &Q_TipoConservacaoAnaEnderecadas,
         &EstoqueGeralRun::Q_TipoConservacaoAnaEnderecadasBeforeOpen},
        {"qryLinhaAbate", &qryLinhaAbate, &EstoqueGeralRun::qryLinhaAbateBeforeOpen},
        {"qryLinhaAbateAnalitico", &qryLinhaAbateAnalitico, &EstoqueGeralRun::qryLinhaAbateAnaliticoBeforeOpen},
        {"qryLinhaAbateAnaliticoEnd", &qryLinhaAbateAnaliticoEnd, &EstoqueGeralRun::qryLinhaAbateAnaliticoEndBeforeOpen},
        {"Q_Nomenclatura", &Q_Nomenclatura, &EstoqueGeralRun::Q_NomenclaturaBeforeOpen},
        {"Q_NomenclaturaAna", &Q_NomenclaturaAna, &EstoqueGeralRun::Q_NomenclaturaAnaBeforeOpen},
        {"Q_NomenclaturaAnaEnderecada", &Q_NomenclaturaAnaEnderecada,
         &EstoqueGeralRun::Q_NomenclaturaAnaEnderecadaBeforeOpen},
        {"Q_LoteSeparacao", &Q_LoteSeparacao, &EstoqueGeralRun::Q_LoteSeparacaoBeforeOpen},
        {"Q_LoteSeparacaoAna", &Q_LoteSeparacaoAna, &EstoqueGeralRun::Q_LoteSeparacaoAnaBeforeOpen},
        {"Q_LoteSeparacaoAnaEnderecadas", &Q_LoteSeparacaoAnaEnderecadas,
         &EstoqueGeralRun::Q_LoteSeparacaoAnaEnderecadasBeforeOpen},
        {"Q_CamaraEndereco", &Q_CamaraEndereco, &EstoqueGeralRun::Q_CamaraEnderecoBeforeOpen},
        {"Q_Almoxarifado", &Q_Almoxarifado, &EstoqueGeralRun::Q_AlmoxarifadoBeforeOpen},
        {"Q_AlmoxarifadoAna", &Q_AlmoxarifadoAna, &EstoqueGeralRun::Q_AlmoxarifadoAnaBeforeOpen},
        {"Q_AlmoxarifadoAnaEnderecadas", &Q_AlmoxarifadoAnaEnderecadas,
         &EstoqueGeralRun::Q_AlmoxarifadoAnaEnderecadasBeforeOpen},
    };
    for (const auto &t : table) {
        const QString name = QLatin1String(t.name);
        t.q->setName(name);
        t.q->setSql(Statements::lines(name));
        const H h = t.handler;
        t.q->beforeOpen = [this, h](Query &q) { (this->*h)(q); };
        d->queries[name] = t.q;
    }
}

Query *EstoqueGeralRun::query(const QString &name)
{
    const auto it = d->queries.find(name);
    return it == d->queries.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- preparation: summaries

void EstoqueGeralRun::summaryFilters(Query &q)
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
    if (m_form.vUtilizaFiltroLote > 0)
        on(q, QStringLiteral("P_LOTE_ABATE"));
    if (m_form.vUtilizaFiltroEspecieMovimento > 0)
        on(q, QStringLiteral("P_ESPECIE_MOVIMENTO"));
    if (m_form.vUtilizaFiltroMixProduto > 0)
        on(q, QStringLiteral("P_MIX_PRODUTO"));
    if (m_form.vUtilizaFiltroDataBase > 0)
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

void EstoqueGeralRun::prepareSummary(Query &q, const QStringList &extraOff, bool validityOrder)
{
    SetSqlSwitches(q, kSummaryOff + extraOff, false);
    summaryFilters(q);
    const bool alfabetica = CTL(RadioGroup, rgOrdenacao)->itemIndex() != 0;
    if (validityOrder && CTL(QComboBox, cmbQuebra)->currentIndex() == 7)
        on(q, alfabetica ? QStringLiteral("P_ORDER_VALIDADEDESC") : QStringLiteral("P_ORDER_VALIDADECOD"));
    else
        on(q, alfabetica ? QStringLiteral("P_ORDER_DESCRICAO") : QStringLiteral("P_ORDER_CODIGO"));
}

void EstoqueGeralRun::Q_LinhaBeforeOpen(Query &q) { prepareSummary(q, {}, false); }
void EstoqueGeralRun::Q_ContratoBeforeOpen(Query &q) { prepareSummary(q, {}, false); }
void EstoqueGeralRun::Q_CamaraBeforeOpen(Query &q) { prepareSummary(q, {}, false); }
void EstoqueGeralRun::Q_DataBeforeOpen(Query &q) { prepareSummary(q, {}, false); }
void EstoqueGeralRun::Q_RastreabilidadeBeforeOpen(Query &q) { prepareSummary(q, {}, false); }
void EstoqueGeralRun::Q_GrupoBeforeOpen(Query &q) { prepareSummary(q, {}, false); }
void EstoqueGeralRun::Q_TipoConservacaoBeforeOpen(Query &q) { prepareSummary(q, {}, false); }
void EstoqueGeralRun::qryLinhaAbateBeforeOpen(Query &q) { prepareSummary(q, {}, false); }
void EstoqueGeralRun::Q_NomenclaturaBeforeOpen(Query &q) { prepareSummary(q, {}, false); }
void EstoqueGeralRun::Q_AlmoxarifadoBeforeOpen(Query &q) { prepareSummary(q, {}, false); }

void EstoqueGeralRun::Q_DataEmbalagemBeforeOpen(Query &q)
{
    SetSqlSwitches(q, kSummaryOff, false);
    q.setParam(QStringLiteral("FILTRA_PROD_BLOQ"), CTL(RadioGroup, grpbxProducaoBloqueada)->itemIndex());
    summaryFilters(q);
    on(q, CTL(RadioGroup, rgOrdenacao)->itemIndex() != 0 ? QStringLiteral("P_ORDER_DESCRICAO")
                                                         : QStringLiteral("P_ORDER_CODIGO"));
}

void EstoqueGeralRun::Q_ProdutoBeforeOpen(Query &q)
{
    prepareSummary(q, {QStringLiteral("P_ORDER_VALIDADECOD"), QStringLiteral("P_ORDER_VALIDADEDESC")}, true);
}

void EstoqueGeralRun::Q_LoteSeparacaoBeforeOpen(Query &q)
{
    prepareSummary(q, {QStringLiteral("P_ORDER_VALIDADECOD"), QStringLiteral("P_ORDER_VALIDADEDESC")}, true);
}

// ---------------------------------------------------------------- preparation: details

void EstoqueGeralRun::prepareDetail(Query &q, Query &master, const DetailRules &r)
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
    q.setParam(QStringLiteral("FILTRA_SIF"), m_form.vUtilizaFiltroSIF);
    q.setParam(QStringLiteral("FILTRA_DATA_BASE"), m_form.vUtilizaFiltroDataBase);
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
            q.setParam(QStringLiteral("P_LINHA"), m_form.v_sequencialLinha);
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

    if (m_form.vUtilizaFiltroLote > 0)
        on(q, QStringLiteral("P_LOTE_ABATE"));
    if (m_form.vUtilizaFiltroEspecieMovimento > 0)
        on(q, QStringLiteral("P_ESPECIE_MOVIMENTO"));
    if (m_form.vUtilizaFiltroMixProduto > 0)
        on(q, QStringLiteral("P_MIX_PRODUTO"));

    if (m_form.vUtilizaFiltroDataBase > 0) {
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

void EstoqueGeralRun::Q_LinhaAnaBeforeOpen(Query &q) { prepareDetail(q, Q_Linha, {}); }
void EstoqueGeralRun::Q_LinhaAnaEnderecadasBeforeOpen(Query &q)
{
    DetailRules r;
    r.addressed = true;
    prepareDetail(q, Q_Linha, r);
}

void EstoqueGeralRun::Q_ContratoAnaBeforeOpen(Query &q)
{
    DetailRules r;
    r.lineFromForm = r.contractFromMaster = true;
    prepareDetail(q, Q_Contrato, r);
}
void EstoqueGeralRun::Q_ContratoAnaEnderecadasBeforeOpen(Query &q)
{
    DetailRules r;
    r.addressed = r.lineFromForm = r.contractFromMaster = true;
    prepareDetail(q, Q_Contrato, r);
}

void EstoqueGeralRun::Q_CamaraAnaBeforeOpen(Query &q)
{
    DetailRules r;
    r.noAddressedSplit = r.lineFromForm = r.chamberFromMaster = true;
    prepareDetail(q, Q_Camara, r);
}

void EstoqueGeralRun::Q_DataAnaBeforeOpen(Query &q)
{
    DetailRules r;
    r.lineFromForm = r.dateFromMaster = true;
    prepareDetail(q, Q_Data, r);
}
void EstoqueGeralRun::Q_DataAnaEnderecadasBeforeOpen(Query &q)
{
    DetailRules r;
    r.addressed = r.lineFromForm = r.dateFromMaster = true;
    prepareDetail(q, Q_Data, r);
}

void EstoqueGeralRun::Q_DataEmbalagemAnaBeforeOpen(Query &q)
{
    DetailRules r;
    r.lineFromForm = r.dateFromMaster = true;
    prepareDetail(q, Q_DataEmbalagem, r);
}
void EstoqueGeralRun::Q_DataEmbalagemAnaEnderecadasBeforeOpen(Query &q)
{
    DetailRules r;
    r.addressed = r.lineFromForm = r.dateFromMaster = true;
    prepareDetail(q, Q_DataEmbalagem, r);
}

void EstoqueGeralRun::Q_ProdutoAnaBeforeOpen(Query &q)
{
    DetailRules r;
    r.lineFromForm = r.dateFromMaster = r.sifFromMaster = true;
    prepareDetail(q, Q_Produto, r);
}
void EstoqueGeralRun::Q_ProdutoAnaEnderecadasBeforeOpen(Query &q)
{
    DetailRules r;
    r.addressed = r.lineFromForm = r.dateFromMaster = r.sifFromMaster = true;
    prepareDetail(q, Q_Produto, r);
}

void EstoqueGeralRun::Q_LoteSeparacaoAnaBeforeOpen(Query &q)
{
    DetailRules r;
    r.lineFromForm = r.dateFromMaster = r.sifFromMaster = true;
    prepareDetail(q, Q_LoteSeparacao, r);
}
void EstoqueGeralRun::Q_LoteSeparacaoAnaEnderecadasBeforeOpen(Query &q)
{
    DetailRules r;
    r.addressed = r.lineFromForm = r.dateFromMaster = r.sifFromMaster = true;
    prepareDetail(q, Q_LoteSeparacao, r);
}

void EstoqueGeralRun::Q_RastreabilidadeAnaBeforeOpen(Query &q)
{
    DetailRules r;
    r.traceability = true;
    prepareDetail(q, Q_Rastreabilidade, r);
}
void EstoqueGeralRun::Q_RastreabilidadeAnaEnderecadasBeforeOpen(Query &q)
{
    DetailRules r;
    r.addressed = r.traceability = true;
    prepareDetail(q, Q_Rastreabilidade, r);
}

void EstoqueGeralRun::Q_GrupoAnaBeforeOpen(Query &q)
{
    DetailRules r;
    r.lineFromForm = true;
    prepareDetail(q, Q_Grupo, r);
}
void EstoqueGeralRun::Q_GrupoAnaEnderecadasBeforeOpen(Query &q)
{
    DetailRules r;
    r.addressed = r.lineFromForm = true;
    prepareDetail(q, Q_Grupo, r);
}

void EstoqueGeralRun::Q_TipoConservacaoAnaBeforeOpen(Query &q)
{
    DetailRules r;
    r.lineFromForm = true;
    prepareDetail(q, Q_TipoConservacao, r);
}
void EstoqueGeralRun::Q_TipoConservacaoAnaEnderecadasBeforeOpen(Query &q)
{
    DetailRules r;
    r.addressed = r.lineFromForm = true;
    prepareDetail(q, Q_TipoConservacao, r);
}

void EstoqueGeralRun::qryLinhaAbateAnaliticoBeforeOpen(Query &q)
{
    DetailRules r;
    r.tendalOnly = true;
    prepareDetail(q, qryLinhaAbate, r);
}
void EstoqueGeralRun::qryLinhaAbateAnaliticoEndBeforeOpen(Query &q)
{
    DetailRules r;
    r.addressed = r.tendalOnly = true;
    prepareDetail(q, qryLinhaAbate, r);
}

void EstoqueGeralRun::Q_NomenclaturaAnaBeforeOpen(Query &q) { prepareDetail(q, Q_Nomenclatura, {}); }
void EstoqueGeralRun::Q_NomenclaturaAnaEnderecadaBeforeOpen(Query &q)
{
    DetailRules r;
    r.addressed = true;
    prepareDetail(q, Q_Nomenclatura, r);
}

void EstoqueGeralRun::Q_AlmoxarifadoAnaBeforeOpen(Query &q)
{
    DetailRules r;
    r.noLine = true;
    prepareDetail(q, Q_Almoxarifado, r);
}
void EstoqueGeralRun::Q_AlmoxarifadoAnaEnderecadasBeforeOpen(Query &q)
{
    DetailRules r;
    r.addressed = r.noLine = true;
    prepareDetail(q, Q_Almoxarifado, r);
}

// ---------------------------------------------------------------- preparation: chamber and address

void EstoqueGeralRun::Q_CamaraEnderecoBeforeOpen(Query &q)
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
        q.setParam(QStringLiteral("P_LINHA"), m_form.v_sequencialLinha);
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
        q.setParam(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), toNumber(m_form.V_Id_EnderecoAlmoxarifado));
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
    if (m_form.vUtilizaFiltroEspecieMovimento > 0)
        on(q, QStringLiteral("P_ESPECIE_MOVIMENTO"));
    if (m_form.vUtilizaFiltroMixProduto > 0)
        on(q, QStringLiteral("P_MIX_PRODUTO"));
    if (m_form.vUtilizaFiltroDataBase > 0) {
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
    q.setParam(QStringLiteral("FILTRA_SIF"), m_form.vUtilizaFiltroSIF);
    q.setParam(QStringLiteral("FILTRA_DATA_BASE"), m_form.vUtilizaFiltroDataBase);
    q.setParam(QStringLiteral("TIPO_RELATORIO"), CTL(RadioGroup, rgTipoRelatorio)->itemIndex());
    q.setParam(QStringLiteral("FILTRA_PROD_BLOQ"), CTL(RadioGroup, grpbxProducaoBloqueada)->itemIndex());
}

// ---------------------------------------------------------------- breaks

Query *EstoqueGeralRun::mainQuery(int quebra)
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

QString EstoqueGeralRun::reportName(int quebra)
{
    switch (quebra) {
    case 0: return QStringLiteral("ppReport_Linha");
    case 1: return QStringLiteral("ppReport_Contrato");
    case 2: return QStringLiteral("ppReport_Data");
    case 3: return QStringLiteral("ppReport_DataEmbalagem");
    case 4:
    case 7:
    case 8: return QStringLiteral("ppReport_Produto");
    case 5: return QStringLiteral("ppReport_Camara");
    case 6: return QStringLiteral("ppReport_Rastreabilidade");
    case 9: return QStringLiteral("ppReport_Grupo");
    case 10: return QStringLiteral("ppReport_TipoConservacao");
    case 11: return QStringLiteral("ppReport_LinhaAbate");
    case 12: return QStringLiteral("ppReport_Nomenclatura");
    case 13: return QStringLiteral("ppReport_LoteSeparacao");
    case 14: return QStringLiteral("ppR_CamaraEndereco");
    case 15: return QStringLiteral("ppReportAlmoxarifado");
    default: return QString();
    }
}

namespace
{
// One layout: its template, the statements behind its three pipelines and
// its two print-time handlers.
struct Layout
{
    int quebra;
    const char *name;
    Query EstoqueGeralRun::*main;
    const char *mainPipeline;
    Query EstoqueGeralRun::*first;
    const char *firstPipeline;
    Query EstoqueGeralRun::*second;   // null: no list of addressed labels
    const char *secondPipeline;
    void (EstoqueGeralRun::*header)(report::PrintContext &);
    void (EstoqueGeralRun::*detail)(report::PrintContext &);
};

using R = EstoqueGeralRun;
const Layout kLayouts[] = {
    {0, "ppReport_Linha", &R::Q_Linha, "ppDBPipeline_Linha", &R::Q_LinhaAna, "ppDBPipeline_LinhaAna",
     &R::Q_LinhaAnaEnderecadas, "ppDBPipeline_LinhaAnaEnderecadas", &R::ppHeaderBand2BeforePrint,
     &R::ppDetailBand2BeforePrint},
    {1, "ppReport_Contrato", &R::Q_Contrato, "ppDBPipeline_Contrato", &R::Q_ContratoAna,
     "ppDBPipeline_ContratoAna", &R::Q_ContratoAnaEnderecadas, "ppDBPipeline_ContratoAnaEnderecadas",
     &R::ppHeaderBand1BeforePrint, &R::ppDetailBand1BeforePrint},
    {2, "ppReport_Data", &R::Q_Data, "ppDBPipeline_Data", &R::Q_DataAna, "ppDBPipeline_DataAna",
     &R::Q_DataAnaEnderecadas, "ppDBPipeline_DataAnaEnderecadas", &R::ppHeaderBand4BeforePrint,
     &R::ppDetailBand4BeforePrint},
    {3, "ppReport_DataEmbalagem", &R::Q_DataEmbalagem, "ppDBPipeline_DataEmbalagem", &R::Q_DataEmbalagemAna,
     "ppDBPipeline_DataEmbalagemAna", &R::Q_DataEmbalagemAnaEnderecadas, "ppDBPipeline_DataEmbalagemAnaEnderecada",
     &R::ppHeaderBand14BeforePrint, &R::ppDetailBand35BeforePrint},
    {5, "ppReport_Camara", &R::Q_Camara, "ppDBPipeline_Camara", &R::Q_CamaraAna, "ppDBPipeline_CamaraAna",
     nullptr, nullptr, &R::ppHeaderBand3BeforePrint, &R::ppDetailBand3BeforePrint},
    {6, "ppReport_Rastreabilidade", &R::Q_Rastreabilidade, "ppDBPipeline_Rastreabilidade",
     &R::Q_RastreabilidadeAna, "ppDBPipeline_RastreabilidadeAna", &R::Q_RastreabilidadeAnaEnderecadas,
     "ppDBPipeline_RastreabilidadeAnaEnderecadas", &R::ppHeaderBand5BeforePrint, &R::ppDetailBand5BeforePrint},
    {9, "ppReport_Grupo", &R::Q_Grupo, "ppDBPipeline_Grupo", &R::Q_GrupoAna, "ppDBPipeline_GrupoAna",
     &R::Q_GrupoAnaEnderecadas, "ppDBPipeline_GrupoAnaEnderecadas", &R::ppHeaderBand7BeforePrint,
     &R::ppDetailBand18BeforePrint},
    {10, "ppReport_TipoConservacao", &R::Q_TipoConservacao, "ppDBPipeline_TipoConservacao",
     &R::Q_TipoConservacaoAna, "ppDBPipeline_TipoConservacaoAna", &R::Q_TipoConservacaoAnaEnderecadas,
     "ppDBPipeline_TipoConservacaoAnaEnderecadas", &R::ppHeaderBand8BeforePrint, &R::ppDetailBand21BeforePrint},
    {11, "ppReport_LinhaAbate", &R::qryLinhaAbate, "ppDBPipeline_LinhaAbate", &R::qryLinhaAbateAnalitico,
     "ppDBPipeline_LinhaAbateAnalitico", &R::qryLinhaAbateAnaliticoEnd, "ppDBPipeline_LinhaAbateAnaliticoEnd",
     &R::ppHeaderBand9BeforePrint, &R::ppDetailBand24BeforePrint},
    {12, "ppReport_Nomenclatura", &R::Q_Nomenclatura, "ppDBPipeline_Nomenclatura", &R::Q_NomenclaturaAna,
     "ppDBPipelineNomenclaturaAna", &R::Q_NomenclaturaAnaEnderecada, "ppDBPipeline_NomenclaturaAnaEnderecada",
     &R::ppHeaderBand10BeforePrint, &R::ppDetailBand27BeforePrint},
    {4, "ppReport_Produto", &R::Q_Produto, "ppDBPipeline_Produto", &R::Q_ProdutoAna, "ppDBPipeline_ProdutoAna",
     &R::Q_ProdutoAnaEnderecadas, "ppDBPipeline_ProdutoAnaEnderecadas", &R::ppHeaderBand6BeforePrint,
     &R::ppDetailBand15BeforePrint},
    {7, "ppReport_Produto", &R::Q_Produto, "ppDBPipeline_Produto", &R::Q_ProdutoAna, "ppDBPipeline_ProdutoAna",
     &R::Q_ProdutoAnaEnderecadas, "ppDBPipeline_ProdutoAnaEnderecadas", &R::ppHeaderBand6BeforePrint,
     &R::ppDetailBand15BeforePrint},
    {8, "ppReport_Produto", &R::Q_Produto, "ppDBPipeline_Produto", &R::Q_ProdutoAna, "ppDBPipeline_ProdutoAna",
     &R::Q_ProdutoAnaEnderecadas, "ppDBPipeline_ProdutoAnaEnderecadas", &R::ppHeaderBand6BeforePrint,
     &R::ppDetailBand15BeforePrint},
    {13, "ppReport_LoteSeparacao", &R::Q_LoteSeparacao, "ppDBPipeline_LoteSeparacao", &R::Q_LoteSeparacaoAna,
     "ppDBPipeline_LoteSeparacaoAna", &R::Q_LoteSeparacaoAnaEnderecadas, "ppDBPipeline_LoteSeparacaoAnaEnderecadas",
     &R::ppHeaderBand11BeforePrint, &R::ppDetailBand30BeforePrint},
    // The chamber-and-address break has one template per layout and no label lists.
    {14, "ppR_CamaraEnderecoSintetico", &R::Q_CamaraEndereco, "ppDBPipelineCamaraEnderecoSintetico", nullptr, nullptr,
     nullptr, nullptr, &R::ppHeaderBand12BeforePrint, nullptr},
    {14, "ppR_CamaraEnderecoAnalitico", &R::Q_CamaraEndereco, "ppDBPipelineCamaraEnderecoAnalitico", nullptr, nullptr,
     nullptr, nullptr, &R::ppHeaderBand13BeforePrint, nullptr},
    {15, "ppReportAlmoxarifado", &R::Q_Almoxarifado, "ppDBPipelineAlmoxarifado", &R::Q_AlmoxarifadoAna,
     "ppDBPipelineAlmoxarifadoAna", &R::Q_AlmoxarifadoAnaEnderecadas, "ppDBPipelineAnaEnderecadas",
     &R::ppHeaderBand15BeforePrint, &R::ppDetailBand38BeforePrint},
};

const Layout *layoutOf(int quebra)
{
    for (const Layout &l : kLayouts)
        if (l.quebra == quebra)
            return &l;
    return nullptr;
}
}

bool EstoqueGeralRun::hasLayout(int quebra)
{
    return layoutOf(quebra) != nullptr;
}

report::Report *EstoqueGeralRun::reportOf(int quebra)
{
    if (!hasLayout(quebra))
        return nullptr;
    if (quebra == 14)
        return &loadReport(CTL(RadioGroup, rgTipoRelatorio)->itemIndex() == 0
                               ? QStringLiteral("ppR_CamaraEnderecoAnalitico")
                               : QStringLiteral("ppR_CamaraEnderecoSintetico"));
    return &loadReport(reportName(quebra));
}

report::Report &EstoqueGeralRun::loadReport(const QString &name)
{
    auto it = d->reports.find(name);
    if (it != d->reports.end())
        return *it->second;
    const Layout *layout = nullptr;
    for (const Layout &l : kLayouts)
        if (name == QLatin1String(l.name))
            layout = &l;
    if (!layout)
        throw std::logic_error("no layout named " + name.toStdString());
    initTemplateResources();
    std::unique_ptr<report::Report> r =
        report::TemplateLoader::load(QStringLiteral(":/estoque_geral/templates/%1.rpt").arg(name));
    // The lists are planned before their queries first open: name their fields.
    const QStringList etiquetas = {QStringLiteral("DATA_PRODUCAO"), QStringLiteral("NUMERO_CAIXA"),
                                   QStringLiteral("PESO")};
    auto bind = [&](Query &q, const char *pipeline, const QStringList &fields) {
        d->pipelines.push_back(std::make_unique<EstoqueGeralPipeline>(q, fields));
        r->setPipeline(QLatin1String(pipeline), d->pipelines.back().get());
    };
    bind(this->*(layout->main), layout->mainPipeline, {});
    if (layout->first)
        bind(this->*(layout->first), layout->firstPipeline, etiquetas);
    if (layout->second)
        bind(this->*(layout->second), layout->secondPipeline, etiquetas);
    const auto header = layout->header;
    const auto detail = layout->detail;
    r->pageHeader->beforePrint = [this, header](report::PrintContext &c) { (this->*header)(c); };
    if (detail)
        r->detail->beforePrint = [this, detail](report::PrintContext &c) { (this->*detail)(c); };
    report::Report &ref = *r;
    d->reports.emplace(name, std::move(r));
    return ref;
}

std::unique_ptr<report::PageModel> EstoqueGeralRun::generate(report::Report &r)
{
    report::ReportGenerator g(r);
    g.setLocale(QLocale());
    return g.generate();
}

// ---------------------------------------------------------------- print-time handlers

// How a layout's page header differs from the reference one.
struct EstoqueGeralRun::HeaderRoles
{
    enum class BaseDate {
        HidesStockDate,       // a base date hides "Estoque em:"
        Ignored,              // the production period alone governs "Estoque em:"
        StockDateAlwaysShown  // the production period leaves "Estoque em:" alone
    };
    const char *report;
    QString suffix;   // header elements are the reference names plus this
    QString sintetico;
    QString analitico;
    BaseDate baseDate = BaseDate::HidesStockDate;
};

void EstoqueGeralRun::headerBeforePrint(report::PrintContext &ctx, const HeaderRoles &roles)
{
    auto el = [&ctx, &roles](const char *name) {
        const QString full = QLatin1String(name) + roles.suffix;
        report::Element *e = ctx.element(full);
        if (!e)
            throw std::logic_error(std::string(roles.report) + " has no element " + full.toStdString());
        return e;
    };
    auto pair = [this](const char *edit, const char *label) {
        return control<QLineEdit>(m_form, edit)->text() + QStringLiteral(" - ") + control<QLabel>(m_form, label)->text();
    };

    report::Element *logo = el("ppImage2");
    if (const std::optional<QImage> img = CompanyLogo(m_db))
        logo->picture = *img;
    else
        logo->picture = QImage();

    el("pplabelCamara")->caption = pair("edCamara", "lblCamara");
    el("pplabelContrato")->caption = pair("edContrato", "lblContrato");
    el("txtTipoConservacaoLinha")->caption = pair("edtConservacao", "txtConservacao");
    el("ppLabelProduto")->caption = pair("EdtProduto", "Label8");
    el("ppLabelLinha")->caption = pair("edLinha", "lblLinha");
    el("ppLblAlmoxarifadoLinha")->caption = pair("Edt_Almoxarifado", "lbl_AlmoxarifadoDescricao");
    el("ppLblDiasEstoqueLinha")->caption =
        CTL(QLineEdit, EdtDiasEstoqueIni)->text() + QStringLiteral(" à ") + CTL(QLineEdit, EdtDiasEstoqueFim)->text();
    el("MemoSIF1")->caption = m_form.cabecalhoSIF;
    el("ppEspecieMovimento2")->caption = m_form.cabecalhoEspecieMovimento;

    const bool mix = CTL(QCheckBox, ckbMixProduto)->isChecked();
    el("pplblMixProduto2")->visible = mix;
    el("ppMixProduto2")->visible = mix;
    el("ppMixProduto2")->caption = m_form.cabecalhoMixProduto;

    const bool dataBase = CTL(QCheckBox, ckbDataBase)->isChecked();
    el("pplblDataBase2")->visible = dataBase;
    el("ppDataBase2")->visible = dataBase;
    el("ppDataBase2")->caption = CTL(DateEdit, edtDataBase)->isEmpty() ? QString() : CTL(DateEdit, edtDataBase)->text();

    el("ppchlListarCaixaDisponivelLinha")->checked = CTL(QCheckBox, chkListarSomenteCaixasDisponivel)->isChecked();
    m_form.MarcaProducaoBloqueada(el("ppCkbListarCaixasBloqueadasLinha"), el("ppLabel361"));

    const bool periodo = CTL(QCheckBox, Chk_Periodo)->isChecked();
    el("ppLabel132")->visible = periodo;
    el("ppLabelperiodo")->visible = periodo;
    if (periodo)
        el("ppLabelperiodo")->caption =
            CTL(DateEdit, DT_Inicial)->text() + QStringLiteral(" a ") + CTL(DateEdit, DT_Final)->text();
    const bool estoqueEm = roles.baseDate == HeaderRoles::BaseDate::StockDateAlwaysShown || !periodo;
    el("ppLabel27")->visible = estoqueEm;
    el("ppSystemVariable4")->visible = estoqueEm;
    if (dataBase && roles.baseDate != HeaderRoles::BaseDate::Ignored) {
        el("ppLabel27")->visible = false;
        el("ppSystemVariable4")->visible = false;
    }

    el("ppLabel1")->caption = CTL(RadioGroup, rgTipoRelatorio)->itemIndex() != 0 ? roles.sintetico : roles.analitico;

    const bool embalagem = CTL(QCheckBox, chk_dataEmbalagem)->isChecked();
    el("ppLabel447")->visible = embalagem;
    el("ppLabelEmbalagemLinha")->visible = embalagem;
    if (embalagem)
        el("ppLabelEmbalagemLinha")->caption = CTL(DateEdit, DT_EmbalagemInicio)->text() + QStringLiteral(" a ")
            + CTL(DateEdit, DT_EmbalagemFim)->text();
}

namespace
{
QString titulo(const char *por, const char *layout)
{
    return QStringLiteral("Estoque Físico por %1 (%2)").arg(QString::fromUtf8(por), QString::fromUtf8(layout));
}
}


void EstoqueGeralRun::ppHeaderBand1BeforePrint(report::PrintContext &ctx)
{
    static const HeaderRoles roles{"ppReport_Contrato", QStringLiteral("_Contrato"), titulo("Contrato", "Sintético"), titulo("Contrato", "Analítico"),
                                   HeaderRoles::BaseDate::HidesStockDate};
    headerBeforePrint(ctx, roles);
}

void EstoqueGeralRun::ppHeaderBand2BeforePrint(report::PrintContext &ctx)
{
    static const HeaderRoles roles{"ppReport_Linha", QStringLiteral(""), titulo("Linha de Produto", "Sintético"), titulo("Linha de Produto", "Analítico"),
                                   HeaderRoles::BaseDate::HidesStockDate};
    headerBeforePrint(ctx, roles);
}

void EstoqueGeralRun::ppHeaderBand3BeforePrint(report::PrintContext &ctx)
{
    static const HeaderRoles roles{"ppReport_Camara", QStringLiteral("_Camara"), titulo("Câmara", "Sintético"), titulo("Câmara", "Analítico"),
                                   HeaderRoles::BaseDate::HidesStockDate};
    headerBeforePrint(ctx, roles);
}

void EstoqueGeralRun::ppHeaderBand4BeforePrint(report::PrintContext &ctx)
{
    static const HeaderRoles roles{"ppReport_Data", QStringLiteral("_Data"), titulo("Data de Produção", "Sintético"), titulo("Data de Produção", "Analítico"),
                                   HeaderRoles::BaseDate::HidesStockDate};
    headerBeforePrint(ctx, roles);
}

void EstoqueGeralRun::ppHeaderBand5BeforePrint(report::PrintContext &ctx)
{
    static const HeaderRoles roles{"ppReport_Rastreabilidade", QStringLiteral("_Rastreabilidade"), titulo("Código de Rastreabilidade", "Sintético"), titulo("Código de Rastreabilidade", "Analítico"),
                                   HeaderRoles::BaseDate::HidesStockDate};
    headerBeforePrint(ctx, roles);
}

// One product report serves three breaks: the break picks the title and
// which of the SIF and expiry columns print, and where the day columns stand.
void EstoqueGeralRun::ppHeaderBand6BeforePrint(report::PrintContext &ctx)
{
    auto produto = [](const char *sintetico, const char *analitico) {
        return HeaderRoles{"ppReport_Produto", QStringLiteral("_Produto"), QString::fromUtf8(sintetico),
                           QString::fromUtf8(analitico), HeaderRoles::BaseDate::HidesStockDate};
    };
    static const HeaderRoles validade = produto("Estoque Físico Produto, Data Produção e Validade (Sintético)",
                                                "Estoque Físico Produto, Data Produção e Validade (Analítico)");
    static const HeaderRoles sif = produto("Estoque Físico Produto, Data Produção e SIF (Sintético)",
                                           "Estoque Físico Produto, Data Produção e SIF (Analítico)");
    static const HeaderRoles dataProducao = produto("Estoque Físico por Produto e Data de Produção (Sintético)",
                                                    "Estoque Físico por Produto e Data de Produção (Analítico)");
    struct Arrangement
    {
        const HeaderRoles *roles;
        bool sif;
        bool validade;
        double sifLeft, validadeLeft;
        double diasProducaoCaption, diasProducao, diasValidadeCaption, diasValidade;
    };
    static const Arrangement k7{&validade, false, true, 105.04, 105.3, 126.56, 133.70, 149.91, 157.07};
    static const Arrangement k8{&sif, true, false, 105.04, 105.3, 119.78, 126.93, 143.15, 150.30};
    static const Arrangement kOther{&dataProducao, false, false, 105.04, 105.3, 104.87, 112.08, 126.94, 134.08};
    const int quebra = CTL(QComboBox, cmbQuebra)->currentIndex();
    const Arrangement &a = quebra == 7 ? k7 : quebra == 8 ? k8 : kOther;

    headerBeforePrint(ctx, *a.roles);

    // Set on every printing, so a previous break's arrangement never lingers.
    auto el = [&ctx](const char *name) {
        report::Element *e = ctx.report().element(QLatin1String(name));
        if (!e)
            throw std::logic_error(std::string("ppReport_Produto has no element ") + name);
        return e;
    };
    for (const char *name : {"ppLblSIF_Produto", "ppDBTextSIF_Produto"}) {
        el(name)->visible = a.sif;
        el(name)->left = a.sifLeft;
    }
    for (const char *name : {"ppLblDataValidade_Produto", "ppDBTextDataValidade_Produto"}) {
        el(name)->visible = a.validade;
        el(name)->left = a.validadeLeft;
    }
    el("ppLblDiasProducao_Produto")->left = a.diasProducaoCaption;
    el("ppDBTextQtdeDias_Produto")->left = a.diasProducao;
    el("ppLblDiasValidade_Produto")->left = a.diasValidadeCaption;
    el("ppDBTextDiasValidade_Produto")->left = a.diasValidade;
}

void EstoqueGeralRun::ppHeaderBand7BeforePrint(report::PrintContext &ctx)
{
    static const HeaderRoles roles{"ppReport_Grupo", QStringLiteral("_Grupo"), titulo("Família e Grupo", "Sintético"), titulo("Família e Grupo", "Analítico"),
                                   HeaderRoles::BaseDate::Ignored};
    headerBeforePrint(ctx, roles);
}

void EstoqueGeralRun::ppHeaderBand8BeforePrint(report::PrintContext &ctx)
{
    static const HeaderRoles roles{"ppReport_TipoConservacao", QStringLiteral("_TipoConservacao"), titulo("Tipo Conservação", "Sintético"), titulo("Tipo Conservação", "Analítico"),
                                   HeaderRoles::BaseDate::Ignored};
    headerBeforePrint(ctx, roles);
}

void EstoqueGeralRun::ppHeaderBand9BeforePrint(report::PrintContext &ctx)
{
    static const HeaderRoles roles{"ppReport_LinhaAbate", QStringLiteral("_LinhaAbate"), titulo("Classificação Abate", "Sintético"), titulo("Classificação Abate", "Analítico"),
                                   HeaderRoles::BaseDate::Ignored};
    headerBeforePrint(ctx, roles);
}

void EstoqueGeralRun::ppHeaderBand10BeforePrint(report::PrintContext &ctx)
{
    static const HeaderRoles roles{"ppReport_Nomenclatura", QStringLiteral("_Nomenclatura"), titulo("Nomenclatura e Linha Produto", "Sintético"), titulo("Nomenclatura e Linha Produto", "Analítico"),
                                   HeaderRoles::BaseDate::HidesStockDate};
    headerBeforePrint(ctx, roles);
}

void EstoqueGeralRun::ppHeaderBand11BeforePrint(report::PrintContext &ctx)
{
    static const HeaderRoles roles{"ppReport_LoteSeparacao", QStringLiteral("_LoteSeparacao"), QStringLiteral("Lote Separação (Sintético)"), QStringLiteral("Lote Separação (Analítico)"),
                                   HeaderRoles::BaseDate::HidesStockDate};
    headerBeforePrint(ctx, roles);
}

// The chamber-and-address headers: the shared summary with a fixed title,
// plus the company, the address and the database user as labels.
void EstoqueGeralRun::chamberAddressHeader(report::PrintContext &ctx, const HeaderRoles &roles, const char *empresa,
                                           const char *endereco, const char *usuario)
{
    headerBeforePrint(ctx, roles);
    auto el = [&ctx, &roles](const char *name) {
        report::Element *e = ctx.element(QLatin1String(name));
        if (!e)
            throw std::logic_error(std::string(roles.report) + " has no element " + name);
        return e;
    };
    el(empresa)->caption = QStringLiteral("( ") + CTL(QLineEdit, edt_empresa)->text() + QStringLiteral(" )")
        + QStringLiteral(" - ") + CTL(QLabel, Label4)->text();

    QString texto;
    if (CTL(QWidget, Pnl_EstruturaEndereco)->isVisibleTo(&m_form)) {
        auto parte = [this](const char *edit, const char *todos) {
            const QString t = control<QLineEdit>(m_form, edit)->text();
            return t.trimmed().isEmpty() ? QString::fromUtf8(todos) : t;
        };
        texto = QStringLiteral("Rua: ") + parte("Edt_CamaraRua", " <Todas> ") + QStringLiteral(" ")
            + QStringLiteral("Coluna: ") + parte("Edt_CamaraColuna", " <Todas> ") + QStringLiteral(" ")
            + QStringLiteral("Nível: ") + parte("Edt_CamaraNivel", " <Todos> ") + QStringLiteral(" ")
            + QStringLiteral("Apto: ") + parte("Edt_CamaraApto", " <Todos> ");
    } else {
        texto = CTL(QLineEdit, Edt_Endereco)->text() + QStringLiteral(" - ") + CTL(QLabel, Lbl_Endereco)->text();
    }
    el(endereco)->caption = texto;
    el(usuario)->caption = DatabaseUser(m_db);
}

void EstoqueGeralRun::ppHeaderBand12BeforePrint(report::PrintContext &ctx)
{
    static const QString titulo = QStringLiteral("Estoque Físico por Câmara e Endereço (Sintético)");
    static const HeaderRoles roles{"ppR_CamaraEnderecoSintetico", QStringLiteral("_CamaraEnderecoSintetico"), titulo,
                                   titulo, HeaderRoles::BaseDate::HidesStockDate};
    chamberAddressHeader(ctx, roles, "ppLblEmpresa", "ppLbl_Endereco", "ppLbl_Usuario");
}

void EstoqueGeralRun::ppHeaderBand13BeforePrint(report::PrintContext &ctx)
{
    static const QString titulo = QStringLiteral("Estoque Físico por Câmara e Endereço (Analítico)");
    static const HeaderRoles roles{"ppR_CamaraEnderecoAnalitico", QStringLiteral("_CamaraEnderecoAnalitico"), titulo,
                                   titulo, HeaderRoles::BaseDate::HidesStockDate};
    chamberAddressHeader(ctx, roles, "ppLblEmpresaAnalitico", "ppLbl_EnderecoAnalitico", "ppLbl_UsuarioAnalitico");
}

void EstoqueGeralRun::ppHeaderBand14BeforePrint(report::PrintContext &ctx)
{
    static const HeaderRoles roles{"ppReport_DataEmbalagem", QStringLiteral("_DataEmbalagem"), titulo("Data de Embalagem / Produção", "Sintético"), titulo("Data de Embalagem / Produção", "Analítico"),
                                   HeaderRoles::BaseDate::StockDateAlwaysShown};
    headerBeforePrint(ctx, roles);
}

void EstoqueGeralRun::ppHeaderBand15BeforePrint(report::PrintContext &ctx)
{
    static const HeaderRoles roles{"ppReportAlmoxarifado", QStringLiteral("_Almoxarifado"), titulo("Almoxarifado", "Sintético"), titulo("Almoxarifado", "Analítico"),
                                   HeaderRoles::BaseDate::HidesStockDate};
    headerBeforePrint(ctx, roles);
}

// The label lists of one layout's detail band.
struct EstoqueGeralRun::LabelLists
{
    const char *report;
    Query EstoqueGeralRun::*master;
    const char *first;                 // child report of the row's labels
    Query EstoqueGeralRun::*firstQuery;
    const char *second = nullptr;      // child report of the addressed labels, if any
    Query EstoqueGeralRun::*secondQuery = nullptr;
    const char *title = nullptr;       // the first list's title label, if retitled
};

void EstoqueGeralRun::detailBeforePrint(report::PrintContext &ctx, const LabelLists &lists)
{
    auto el = [&ctx, &lists](const char *name) {
        report::Element *e = ctx.report().element(QLatin1String(name));
        if (!e)
            throw std::logic_error(std::string(lists.report) + " lacks its label list element " + name);
        return e;
    };
    report::Element *first = el(lists.first);
    report::Element *second = lists.second ? el(lists.second) : nullptr;
    report::Element *title = lists.title ? el(lists.title) : nullptr;

    const bool analitico = CTL(RadioGroup, rgTipoRelatorio)->itemIndex() == 0;
    // A layout without the addressed list prints every label in its one list.
    const bool agrupar = second && CTL(QCheckBox, chkAgruparEnderecadas)->isChecked();
    first->visible = analitico;
    if (second)
        second->visible = analitico && agrupar;
    if (analitico) {
        // The generator reads ahead: put the master on the row being printed.
        (this->*lists.master).setRecNo(ctx.value(QLatin1String(EstoqueGeralPipeline::kRecNoField)).toInt());
        Query &q = this->*lists.firstQuery;
        q.close();
        q.open();
    }
    if (!second)
        return;
    if (analitico && agrupar) {
        Query &q = this->*lists.secondQuery;
        q.close();
        q.open();
    }
    if (title)
        title->caption = analitico && agrupar ? QStringLiteral("Não Endereçadas") : QStringLiteral("Etiquetas");
}

void EstoqueGeralRun::ppDetailBand1BeforePrint(report::PrintContext &ctx)
{
    static const LabelLists lists{"ppReport_Contrato", &EstoqueGeralRun::Q_Contrato, "ppSROP", &EstoqueGeralRun::Q_ContratoAna, "ppSubReportContratoEnderecados", &EstoqueGeralRun::Q_ContratoAnaEnderecadas, "ppLblEtiquetasContrato"};
    detailBeforePrint(ctx, lists);
}

void EstoqueGeralRun::ppDetailBand2BeforePrint(report::PrintContext &ctx)
{
    static const LabelLists lists{"ppReport_Linha", &EstoqueGeralRun::Q_Linha, "ppSRL", &EstoqueGeralRun::Q_LinhaAna, "ppSubReportEnderecadas", &EstoqueGeralRun::Q_LinhaAnaEnderecadas, "ppLblEtiquetas"};
    detailBeforePrint(ctx, lists);
}

void EstoqueGeralRun::ppDetailBand3BeforePrint(report::PrintContext &ctx)
{
    static const LabelLists lists{"ppReport_Camara", &EstoqueGeralRun::Q_Camara, "ppSRCamara", &EstoqueGeralRun::Q_CamaraAna};
    detailBeforePrint(ctx, lists);
}

void EstoqueGeralRun::ppDetailBand4BeforePrint(report::PrintContext &ctx)
{
    static const LabelLists lists{"ppReport_Data", &EstoqueGeralRun::Q_Data, "ppSRData", &EstoqueGeralRun::Q_DataAna, "ppSubReportDataEnderecadas", &EstoqueGeralRun::Q_DataAnaEnderecadas, "ppLblEtiquetasDataProducao"};
    detailBeforePrint(ctx, lists);
}

void EstoqueGeralRun::ppDetailBand5BeforePrint(report::PrintContext &ctx)
{
    static const LabelLists lists{"ppReport_Rastreabilidade", &EstoqueGeralRun::Q_Rastreabilidade, "ppSRR", &EstoqueGeralRun::Q_RastreabilidadeAna, "ppSubReportRastreabilidadeEnderecadas", &EstoqueGeralRun::Q_RastreabilidadeAnaEnderecadas, "ppLblEtiquetasRastreabilidade"};
    detailBeforePrint(ctx, lists);
}

void EstoqueGeralRun::ppDetailBand15BeforePrint(report::PrintContext &ctx)
{
    // The first list has no title to switch.
    static const LabelLists lists{"ppReport_Produto", &EstoqueGeralRun::Q_Produto, "ppSRProdutoAna", &EstoqueGeralRun::Q_ProdutoAna, "ppSRProdutoAnaEnderecadas", &EstoqueGeralRun::Q_ProdutoAnaEnderecadas};
    detailBeforePrint(ctx, lists);
}

void EstoqueGeralRun::ppDetailBand18BeforePrint(report::PrintContext &ctx)
{
    static const LabelLists lists{"ppReport_Grupo", &EstoqueGeralRun::Q_Grupo, "ppSubReport1", &EstoqueGeralRun::Q_GrupoAna, "ppSubReport2", &EstoqueGeralRun::Q_GrupoAnaEnderecadas, "ppLabel275"};
    detailBeforePrint(ctx, lists);
}

void EstoqueGeralRun::ppDetailBand21BeforePrint(report::PrintContext &ctx)
{
    static const LabelLists lists{"ppReport_TipoConservacao", &EstoqueGeralRun::Q_TipoConservacao, "ppSubReport3", &EstoqueGeralRun::Q_TipoConservacaoAna, "ppSubReport4", &EstoqueGeralRun::Q_TipoConservacaoAnaEnderecadas, "ppLabel317"};
    detailBeforePrint(ctx, lists);
}

void EstoqueGeralRun::ppDetailBand24BeforePrint(report::PrintContext &ctx)
{
    static const LabelLists lists{"ppReport_LinhaAbate", &EstoqueGeralRun::qryLinhaAbate, "ppSubReport5", &EstoqueGeralRun::qryLinhaAbateAnalitico, "ppSubReport6", &EstoqueGeralRun::qryLinhaAbateAnaliticoEnd, "ppLabel370"};
    detailBeforePrint(ctx, lists);
}

void EstoqueGeralRun::ppDetailBand27BeforePrint(report::PrintContext &ctx)
{
    static const LabelLists lists{"ppReport_Nomenclatura", &EstoqueGeralRun::Q_Nomenclatura, "ppSRL_Nomenclatura", &EstoqueGeralRun::Q_NomenclaturaAna, "ppSubReportEnderecadas_Nomenclatura", &EstoqueGeralRun::Q_NomenclaturaAnaEnderecada, "ppLblEtiquetas_Nomenclatura"};
    detailBeforePrint(ctx, lists);
}

void EstoqueGeralRun::ppDetailBand30BeforePrint(report::PrintContext &ctx)
{
    // The first list has no title to switch.
    static const LabelLists lists{"ppReport_LoteSeparacao", &EstoqueGeralRun::Q_LoteSeparacao, "ppSRLoteSeparacaoAna", &EstoqueGeralRun::Q_LoteSeparacaoAna, "ppSRLoteSeparacaoAnaEnderecadas", &EstoqueGeralRun::Q_LoteSeparacaoAnaEnderecadas};
    detailBeforePrint(ctx, lists);
}

void EstoqueGeralRun::ppDetailBand35BeforePrint(report::PrintContext &ctx)
{
    static const LabelLists lists{"ppReport_DataEmbalagem", &EstoqueGeralRun::Q_DataEmbalagem, "ppSubReport7", &EstoqueGeralRun::Q_DataEmbalagemAna, "ppSubReport8", &EstoqueGeralRun::Q_DataEmbalagemAnaEnderecadas, "ppLblEtiquetasDataProducaoEmbalagem"};
    detailBeforePrint(ctx, lists);
}

void EstoqueGeralRun::ppDetailBand38BeforePrint(report::PrintContext &ctx)
{
    static const LabelLists lists{"ppReportAlmoxarifado", &EstoqueGeralRun::Q_Almoxarifado, "ppSubReportAlmoxarifadoAna", &EstoqueGeralRun::Q_AlmoxarifadoAna, "ppSubReportAlmoxarifadoAnaEnderecadas", &EstoqueGeralRun::Q_AlmoxarifadoAnaEnderecadas, "txtAlmoxarifadoEtiqueta"};
    detailBeforePrint(ctx, lists);
}

// ---------------------------------------------------------------- the run

bool EstoqueGeralRun::ValidaPeriodos()
{
    auto *DT_Inicial = CTL(DateEdit, DT_Inicial);
    auto *DT_Final = CTL(DateEdit, DT_Final);
    if (CTL(QCheckBox, Chk_Periodo)->isChecked()
        && (DT_Inicial->isEmpty() || DT_Final->isEmpty() || DT_Final->date() < DT_Inicial->date())) {
        Messages::show(&m_form, QStringLiteral("Período de Produção inválido!"), Messages::Kind::Error);
        DT_Inicial->setFocus(Qt::OtherFocusReason);
        return false;
    }
    auto *DT_EmbalagemInicio = CTL(DateEdit, DT_EmbalagemInicio);
    auto *DT_EmbalagemFim = CTL(DateEdit, DT_EmbalagemFim);
    if (CTL(QCheckBox, chk_dataEmbalagem)->isChecked()
        && (DT_EmbalagemInicio->isEmpty() || DT_EmbalagemFim->isEmpty()
            || DT_EmbalagemFim->date() < DT_EmbalagemInicio->date())) {
        Messages::show(&m_form, QStringLiteral("Período de Embalagem inválido!"), Messages::Kind::Error);
        DT_EmbalagemInicio->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

bool EstoqueGeralRun::ValidaDiasEstoque()
{
    auto focus = [](QWidget *w) {
        if (w->isEnabled() && w->focusPolicy() != Qt::NoFocus)
            w->setFocus(Qt::OtherFocusReason);
    };
    auto *ini = CTL(QLineEdit, EdtDiasEstoqueIni);
    auto *fim = CTL(QLineEdit, EdtDiasEstoqueFim);
    if (ini->text().trimmed().isEmpty()) {
        Messages::warning(&m_form, QStringLiteral("ATENÇÃO! É necessário informar a quantidade de Dias Estoque "
                                                  "Inicial. Por favor verifique."));
        focus(ini);
        return false;
    }
    if (fim->text().trimmed().isEmpty()) {
        Messages::warning(&m_form, QStringLiteral("ATENÇÃO! É necessário informar a quantidade de Dias Estoque "
                                                  "Final. Por favor verifique."));
        focus(fim);
        return false;
    }
    if (toNumber(fim->text()) < toNumber(ini->text())) {
        Messages::warning(&m_form, QStringLiteral("ATENÇÃO! A quantidade de Dias Estoque Final não pode ser menor "
                                                  "que a quantidade de Dias Estoque Inicial. Por favor verifique."));
        focus(fim);
        return false;
    }
    return true;
}

// One multi-value filter into the IN-list: every non-blank line sets the
// flag; a line that cannot be read or written is reported and skipped.
void EstoqueGeralRun::preencheLista(const char *memoName, int chave, double &flag, QString *cabecalho, bool asText)
{
    const QString text = control<QPlainTextEdit>(m_form, memoName)->toPlainText();
    if (text.trimmed().isEmpty()) {
        if (cabecalho)
            *cabecalho = kTodos;
        return;
    }
    bool first = true;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty())
            continue;
        flag = 1;
        try {
            AddToInList(m_db, chave, asText ? QVariant(line) : QVariant(toNumber(line)));
            if (cabecalho) {
                *cabecalho += first ? line : QStringLiteral(", ") + line.trimmed();
                first = false;
            }
        } catch (const std::exception &) {
            Messages::warning(&m_form, QStringLiteral("Campo Inválido: ") + line);
        }
    }
}

// A base-date run needs every shipped or cancelled label to carry its exit date.
bool EstoqueGeralRun::verificaDataBase()
{
    auto *almox = CTL(QLineEdit, Edt_Almoxarifado);
    if (almox->text().trimmed().isEmpty())
        almox->setText(QStringLiteral("0"));
    Query q(m_db);
    q.setSql({QStringLiteral(" select 1 existe    "),
              QStringLiteral("  from nuvra_pcp.lote_entrada l "),
              QStringLiteral("      ,nuvra_mat.almoxarifado a     "),
              QStringLiteral(" where nvl(l.expedido,0)+nvl(l.cancelado,0) > 0 "),
              QStringLiteral("   and l.data_movimentacao_saida is null "),
              QStringLiteral("   and l.data_producao >= sysdate-100 "),
              QStringLiteral("   and a.codigo_almoxarifado = l.codigo_almoxarifado "),
              QStringLiteral("   and a.codigo_almoxarifado = decode(:codigo_almoxarifado,0,a.codigo_almoxarifado,:codigo_almoxarifado) "),
              QStringLiteral("   order by nvl(l.expedido,0)+nvl(l.cancelado,0), l.data_movimentacao_saida ")});
    double codigo = 0;
    try {
        codigo = toNumber(almox->text());
    } catch (const ConversionError &) {
        almox->setText(QStringLiteral("0"));
    }
    q.setParam(QStringLiteral("codigo_almoxarifado"), codigo);
    q.open();
    if (q.recordCount() > 0) {
        Messages::warning(&m_form, QStringLiteral("OPERAÇÃO NÃO PERMITIDA!  Não é possivel utilizar a opção de Filtro "
                                                  "por Data Base existem etiquetas expedidas ou canceladas sem registro "
                                                  "no campo data movimentação saída"));
        return false;
    }
    return true;
}

void EstoqueGeralRun::bindCommonParameters(Query &q, int quebra)
{
    q.setParam(QStringLiteral("P_CODIGO_EMPRESA"), toNumber(CTL(QLineEdit, edt_empresa)->text()));
    q.setParam(QStringLiteral("P_CODIGO_PRODUTO"), toNumber(CTL(QLineEdit, EdtProduto)->text()));
    q.setParam(QStringLiteral("P_LINHA"), m_form.v_sequencialLinha);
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
    q.setParam(QStringLiteral("FILTRA_SIF"), m_form.vUtilizaFiltroSIF);
    q.setParam(QStringLiteral("FILTRA_DATA_BASE"), m_form.vUtilizaFiltroDataBase);
    q.setParam(QStringLiteral("FILTRA_PROD_BLOQ"), CTL(RadioGroup, grpbxProducaoBloqueada)->itemIndex());
    q.setParam(QStringLiteral("DATA_BASE"), dateTimeValue(CTL(DateEdit, edtDataBase)));
    q.setParam(QStringLiteral("P_ID_TIPO_CONSERVACAO"), toNumber(CTL(QLineEdit, edtConservacao)->text()));
    if (quebra == 4 || quebra == 7 || quebra == 8 || quebra == 13) {
        q.setParam(QStringLiteral("AGRUPA_SIF"), quebra == 8 ? 1 : 0);
        q.setParam(QStringLiteral("AGRUPA_VALIDADE"), quebra == 7 ? 1 : 0);
    }
}

void EstoqueGeralRun::setOutputStep(OutputStep step)
{
    m_output = std::move(step);
}

void EstoqueGeralRun::defaultOutput(Device device, report::Report *r, int quebra)
{
    if (!r)
        throw std::runtime_error(QStringLiteral("O layout %1 da quebra %2 ainda não existe.")
                                     .arg(reportName(quebra))
                                     .arg(quebra)
                                     .toStdString());
    if (device == Device::Screen) {
        // Released on the way out, also when showing the report fails.
        std::unique_ptr<TF_Preview> preview = std::make_unique<TF_Preview>(&m_form);
        d->preview = preview.get();
        preview->Execute(r);
        return;
    }
    const std::unique_ptr<report::PageModel> pages = generate(*r);
    report::PageRenderer::print(*pages, *m_form.printer());
}

void EstoqueGeralRun::Imprime_Visualiza(QObject *Sender)
{
    const Device device = Sender && Sender == m_form.findChild<QObject *>(QStringLiteral("B_Visualiza"))
        ? Device::Screen
        : Device::Printer;

    CTL(QWidget, edtEspecieMovimento)->setFocus(Qt::OtherFocusReason);

    if (CTL(QCheckBox, ckbMixProduto)->isChecked() && CTL(QLineEdit, edtMixProduto)->text().isEmpty()) {
        Messages::warning(&m_form, QStringLiteral("ATENÇÃO! É necessário informar o Mix de Produto. Por favor verifique."));
        return;
    }

    // Days in stock follow the production period: from its first day to the
    // server's today. With no first day the value stays (the period check refuses).
    if (CTL(QCheckBox, Chk_Periodo)->isChecked()) {
        const QDate inicio = CTL(DateEdit, DT_Inicial)->date();
        if (inicio.isValid()) {
            const QDate hoje = ServerDateTime(m_db).date();
            CTL(QLineEdit, EdtDiasEstoqueFim)->setText(QString::number(inicio.daysTo(hoje)));
        }
    }

    const int quebra = CTL(QComboBox, cmbQuebra)->currentIndex();
    if (quebra == 11
        && !(CTL(QCheckBox, chkTendal)->isChecked() && !CTL(QCheckBox, chkDesossa)->isChecked()
             && !CTL(QCheckBox, chkMiudos)->isChecked() && !CTL(QCheckBox, chkSubProduto)->isChecked())) {
        Messages::warning(&m_form, QStringLiteral("ATENÇÃO! A quebra por Classificação Abate só é possível para "
                                                  "produtos do tipo Tendal."));
        return;
    }

    const QString linha = CTL(QLineEdit, edLinha)->text();
    if (!linha.trimmed().isEmpty() && linha.trimmed() != QLatin1String("0")) {
        const QVariant seq = LookupValue(m_db, QStringLiteral("NUVRA_VEN.LINHA"), QStringLiteral("SEQUENCIAL_LINHA"),
                                         QStringLiteral("CODIGO_LINHA"), QString(), QVariant(linha));
        m_form.v_sequencialLinha = toNumber(seq.isNull() ? QString() : seq.toString());
    } else {
        m_form.v_sequencialLinha = 0;
    }

    if (!ValidaPeriodos())
        return;
    if (!ValidaDiasEstoque())
        return;

    m_form.vUtilizaFiltroLote = 0;
    m_form.vUtilizaFiltroSIF = 0;
    m_form.vUtilizaFiltroEspecieMovimento = 0;
    m_form.vUtilizaFiltroMixProduto = 0;
    m_form.vUtilizaFiltroDataBase = 0;
    for (int chave = 1; chave <= 4; ++chave)
        ClearInList(m_db, chave);
    m_form.cabecalhoSIF.clear();
    m_form.cabecalhoEspecieMovimento.clear();
    m_form.cabecalhoMixProduto.clear();

    preencheLista("memoLoteAbate", 1, m_form.vUtilizaFiltroLote, nullptr, false);
    preencheLista("MemoSIF", 2, m_form.vUtilizaFiltroSIF, &m_form.cabecalhoSIF, false);
    preencheLista("edtEspecieMovimento", 3, m_form.vUtilizaFiltroEspecieMovimento, &m_form.cabecalhoEspecieMovimento,
                  true);

    if (CTL(QCheckBox, ckbMixProduto)->isChecked()) {
        m_form.vUtilizaFiltroMixProduto = 1;
        const QString mix = CTL(QLineEdit, edtMixProduto)->text();
        m_form.cabecalhoMixProduto = mix + QStringLiteral(" - ") + CTL(QLabel, txtMixProduto)->text();
        Query itens(m_db);
        itens.setSql({QStringLiteral("SELECT SEQUENCIAL_PRODUTO "), QStringLiteral("  FROM NUVRA_VEN.PRODUTO_MIX_ITEM "),
                      QStringLiteral(" WHERE ID_PRODUTO_MIX = DECODE(:ID_PRODUTO_MIX, 0, ID_PRODUTO_MIX, :ID_PRODUTO_MIX)")});
        itens.setParam(QStringLiteral("ID_PRODUTO_MIX"), toNumber(mix));
        itens.open();
        for (itens.first(); !itens.eof(); itens.next())
            AddToInList(m_db, 4, itens.asFloat(QStringLiteral("SEQUENCIAL_PRODUTO")));
    }

    if (CTL(QCheckBox, ckbDataBase)->isChecked()) {
        m_form.vUtilizaFiltroDataBase = 1;
        if (!verificaDataBase())
            return;
    }

    Query *main = mainQuery(quebra);
    if (!main)
        throw std::logic_error("no statement for the chosen break");
    main->close();
    if (quebra != 14)
        bindCommonParameters(*main, quebra);
    main->open();
    if (quebra == 12 && main->recordCount() == 0) {
        Messages::warning(&m_form, QStringLiteral("Não existe dados para Impressão"));
        return;
    }
    if (quebra == 14 && main->recordCount() == 0) {
        Messages::show(&m_form, QStringLiteral("Atenção! Para os parâmetros informados não existe dados para ser impresso!"),
                       Messages::Kind::Information);
        return;
    }

    report::Report *r = reportOf(quebra);
    if (m_output)
        m_output(device, r, quebra);
    else
        defaultOutput(device, r, quebra);
}
