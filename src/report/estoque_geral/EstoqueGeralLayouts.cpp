#include "report/estoque_geral/EstoqueGeralLayouts.h"

#include "data/DataRoutines.h"
#include "platform/report/QueryPipeline.h"
#include "platform/report/ReportGenerator.h"
#include "platform/report/ReportModel.h"
#include "platform/report/TemplateLoader.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/RadioGroup.h"
#include "report/estoque_geral/EstoqueGeralFilters.h"
#include "report/estoque_geral/EstoqueGeralPreparation.h"
#include "report/estoque_geral/EstoqueGeralRunState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace estoque_geral;

static void initTemplateResources()
{
    Q_INIT_RESOURCE(estoque_templates);
}

EstoqueGeralLayouts::EstoqueGeralLayouts(QWidget &form, const EstoqueGeralRunState &state, Database &db,
                                         EstoqueGeralPreparation &statements)
    : m_form(form), m_state(state), m_db(db), m_statements(statements)
{
}

EstoqueGeralLayouts::~EstoqueGeralLayouts() = default;

QString EstoqueGeralLayouts::reportName(int quebra)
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
    Query EstoqueGeralPreparation::*main;
    const char *mainPipeline;
    Query EstoqueGeralPreparation::*first;
    const char *firstPipeline;
    Query EstoqueGeralPreparation::*second;   // null: no list of addressed labels
    const char *secondPipeline;
    void (EstoqueGeralLayouts::*header)(report::PrintContext &);
    void (EstoqueGeralLayouts::*detail)(report::PrintContext &);
};

using P = EstoqueGeralPreparation;
using L = EstoqueGeralLayouts;
const Layout kLayouts[] = {
    {0, "ppReport_Linha", &P::Q_Linha, "ppDBPipeline_Linha", &P::Q_LinhaAna, "ppDBPipeline_LinhaAna",
     &P::Q_LinhaAnaEnderecadas, "ppDBPipeline_LinhaAnaEnderecadas", &L::ppHeaderBand2BeforePrint,
     &L::ppDetailBand2BeforePrint},
    {1, "ppReport_Contrato", &P::Q_Contrato, "ppDBPipeline_Contrato", &P::Q_ContratoAna,
     "ppDBPipeline_ContratoAna", &P::Q_ContratoAnaEnderecadas, "ppDBPipeline_ContratoAnaEnderecadas",
     &L::ppHeaderBand1BeforePrint, &L::ppDetailBand1BeforePrint},
    {2, "ppReport_Data", &P::Q_Data, "ppDBPipeline_Data", &P::Q_DataAna, "ppDBPipeline_DataAna",
     &P::Q_DataAnaEnderecadas, "ppDBPipeline_DataAnaEnderecadas", &L::ppHeaderBand4BeforePrint,
     &L::ppDetailBand4BeforePrint},
    {3, "ppReport_DataEmbalagem", &P::Q_DataEmbalagem, "ppDBPipeline_DataEmbalagem", &P::Q_DataEmbalagemAna,
     "ppDBPipeline_DataEmbalagemAna", &P::Q_DataEmbalagemAnaEnderecadas, "ppDBPipeline_DataEmbalagemAnaEnderecada",
     &L::ppHeaderBand14BeforePrint, &L::ppDetailBand35BeforePrint},
    {5, "ppReport_Camara", &P::Q_Camara, "ppDBPipeline_Camara", &P::Q_CamaraAna, "ppDBPipeline_CamaraAna",
     nullptr, nullptr, &L::ppHeaderBand3BeforePrint, &L::ppDetailBand3BeforePrint},
    {6, "ppReport_Rastreabilidade", &P::Q_Rastreabilidade, "ppDBPipeline_Rastreabilidade",
     &P::Q_RastreabilidadeAna, "ppDBPipeline_RastreabilidadeAna", &P::Q_RastreabilidadeAnaEnderecadas,
     "ppDBPipeline_RastreabilidadeAnaEnderecadas", &L::ppHeaderBand5BeforePrint, &L::ppDetailBand5BeforePrint},
    {9, "ppReport_Grupo", &P::Q_Grupo, "ppDBPipeline_Grupo", &P::Q_GrupoAna, "ppDBPipeline_GrupoAna",
     &P::Q_GrupoAnaEnderecadas, "ppDBPipeline_GrupoAnaEnderecadas", &L::ppHeaderBand7BeforePrint,
     &L::ppDetailBand18BeforePrint},
    {10, "ppReport_TipoConservacao", &P::Q_TipoConservacao, "ppDBPipeline_TipoConservacao",
     &P::Q_TipoConservacaoAna, "ppDBPipeline_TipoConservacaoAna", &P::Q_TipoConservacaoAnaEnderecadas,
     "ppDBPipeline_TipoConservacaoAnaEnderecadas", &L::ppHeaderBand8BeforePrint, &L::ppDetailBand21BeforePrint},
    {11, "ppReport_LinhaAbate", &P::qryLinhaAbate, "ppDBPipeline_LinhaAbate", &P::qryLinhaAbateAnalitico,
     "ppDBPipeline_LinhaAbateAnalitico", &P::qryLinhaAbateAnaliticoEnd, "ppDBPipeline_LinhaAbateAnaliticoEnd",
     &L::ppHeaderBand9BeforePrint, &L::ppDetailBand24BeforePrint},
    {12, "ppReport_Nomenclatura", &P::Q_Nomenclatura, "ppDBPipeline_Nomenclatura", &P::Q_NomenclaturaAna,
     "ppDBPipelineNomenclaturaAna", &P::Q_NomenclaturaAnaEnderecada, "ppDBPipeline_NomenclaturaAnaEnderecada",
     &L::ppHeaderBand10BeforePrint, &L::ppDetailBand27BeforePrint},
    {4, "ppReport_Produto", &P::Q_Produto, "ppDBPipeline_Produto", &P::Q_ProdutoAna, "ppDBPipeline_ProdutoAna",
     &P::Q_ProdutoAnaEnderecadas, "ppDBPipeline_ProdutoAnaEnderecadas", &L::ppHeaderBand6BeforePrint,
     &L::ppDetailBand15BeforePrint},
    {7, "ppReport_Produto", &P::Q_Produto, "ppDBPipeline_Produto", &P::Q_ProdutoAna, "ppDBPipeline_ProdutoAna",
     &P::Q_ProdutoAnaEnderecadas, "ppDBPipeline_ProdutoAnaEnderecadas", &L::ppHeaderBand6BeforePrint,
     &L::ppDetailBand15BeforePrint},
    {8, "ppReport_Produto", &P::Q_Produto, "ppDBPipeline_Produto", &P::Q_ProdutoAna, "ppDBPipeline_ProdutoAna",
     &P::Q_ProdutoAnaEnderecadas, "ppDBPipeline_ProdutoAnaEnderecadas", &L::ppHeaderBand6BeforePrint,
     &L::ppDetailBand15BeforePrint},
    {13, "ppReport_LoteSeparacao", &P::Q_LoteSeparacao, "ppDBPipeline_LoteSeparacao", &P::Q_LoteSeparacaoAna,
     "ppDBPipeline_LoteSeparacaoAna", &P::Q_LoteSeparacaoAnaEnderecadas, "ppDBPipeline_LoteSeparacaoAnaEnderecadas",
     &L::ppHeaderBand11BeforePrint, &L::ppDetailBand30BeforePrint},
    // The chamber-and-address break has one template per layout and no label lists.
    {14, "ppR_CamaraEnderecoSintetico", &P::Q_CamaraEndereco, "ppDBPipelineCamaraEnderecoSintetico", nullptr, nullptr,
     nullptr, nullptr, &L::ppHeaderBand12BeforePrint, nullptr},
    {14, "ppR_CamaraEnderecoAnalitico", &P::Q_CamaraEndereco, "ppDBPipelineCamaraEnderecoAnalitico", nullptr, nullptr,
     nullptr, nullptr, &L::ppHeaderBand13BeforePrint, nullptr},
    {15, "ppReportAlmoxarifado", &P::Q_Almoxarifado, "ppDBPipelineAlmoxarifado", &P::Q_AlmoxarifadoAna,
     "ppDBPipelineAlmoxarifadoAna", &P::Q_AlmoxarifadoAnaEnderecadas, "ppDBPipelineAnaEnderecadas",
     &L::ppHeaderBand15BeforePrint, &L::ppDetailBand38BeforePrint},
};

const Layout *layoutOf(int quebra)
{
    for (const Layout &l : kLayouts)
        if (l.quebra == quebra)
            return &l;
    return nullptr;
}
}

bool EstoqueGeralLayouts::hasLayout(int quebra)
{
    return layoutOf(quebra) != nullptr;
}

report::Report *EstoqueGeralLayouts::reportOf(int quebra)
{
    if (!hasLayout(quebra))
        return nullptr;
    if (quebra == 14)
        return &loadReport(CTL(RadioGroup, rgTipoRelatorio)->itemIndex() == 0
                               ? QStringLiteral("ppR_CamaraEnderecoAnalitico")
                               : QStringLiteral("ppR_CamaraEnderecoSintetico"));
    return &loadReport(reportName(quebra));
}

report::Report &EstoqueGeralLayouts::loadReport(const QString &name)
{
    auto it = m_reports.find(name);
    if (it != m_reports.end())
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
        m_pipelines.push_back(std::make_unique<report::QueryPipeline>(q, fields));
        r->setPipeline(QLatin1String(pipeline), m_pipelines.back().get());
    };
    bind(m_statements.*(layout->main), layout->mainPipeline, {});
    if (layout->first)
        bind(m_statements.*(layout->first), layout->firstPipeline, etiquetas);
    if (layout->second)
        bind(m_statements.*(layout->second), layout->secondPipeline, etiquetas);
    const auto header = layout->header;
    const auto detail = layout->detail;
    r->pageHeader->beforePrint = [this, header](report::PrintContext &c) { (this->*header)(c); };
    if (detail)
        r->detail->beforePrint = [this, detail](report::PrintContext &c) { (this->*detail)(c); };
    report::Report &ref = *r;
    m_reports.emplace(name, std::move(r));
    return ref;
}

// ---------------------------------------------------------------- print-time handlers

// How a layout's page header differs from the reference one.
struct EstoqueGeralLayouts::HeaderRoles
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

void EstoqueGeralLayouts::headerBeforePrint(report::PrintContext &ctx, const HeaderRoles &roles)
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
    el("MemoSIF1")->caption = m_state.cabecalhoSIF;
    el("ppEspecieMovimento2")->caption = m_state.cabecalhoEspecieMovimento;

    const bool mix = CTL(QCheckBox, ckbMixProduto)->isChecked();
    el("pplblMixProduto2")->visible = mix;
    el("ppMixProduto2")->visible = mix;
    el("ppMixProduto2")->caption = m_state.cabecalhoMixProduto;

    const bool dataBase = CTL(QCheckBox, ckbDataBase)->isChecked();
    el("pplblDataBase2")->visible = dataBase;
    el("ppDataBase2")->visible = dataBase;
    el("ppDataBase2")->caption = CTL(DateEdit, edtDataBase)->isEmpty() ? QString() : CTL(DateEdit, edtDataBase)->text();

    el("ppchlListarCaixaDisponivelLinha")->checked = CTL(QCheckBox, chkListarSomenteCaixasDisponivel)->isChecked();
    marcaProducaoBloqueada(CTL(RadioGroup, grpbxProducaoBloqueada)->itemIndex(), el("ppCkbListarCaixasBloqueadasLinha"),
                           el("ppLabel361"));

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


void EstoqueGeralLayouts::ppHeaderBand1BeforePrint(report::PrintContext &ctx)
{
    static const HeaderRoles roles{"ppReport_Contrato", QStringLiteral("_Contrato"), titulo("Contrato", "Sintético"), titulo("Contrato", "Analítico"),
                                   HeaderRoles::BaseDate::HidesStockDate};
    headerBeforePrint(ctx, roles);
}

void EstoqueGeralLayouts::ppHeaderBand2BeforePrint(report::PrintContext &ctx)
{
    static const HeaderRoles roles{"ppReport_Linha", QStringLiteral(""), titulo("Linha de Produto", "Sintético"), titulo("Linha de Produto", "Analítico"),
                                   HeaderRoles::BaseDate::HidesStockDate};
    headerBeforePrint(ctx, roles);
}

void EstoqueGeralLayouts::ppHeaderBand3BeforePrint(report::PrintContext &ctx)
{
    static const HeaderRoles roles{"ppReport_Camara", QStringLiteral("_Camara"), titulo("Câmara", "Sintético"), titulo("Câmara", "Analítico"),
                                   HeaderRoles::BaseDate::HidesStockDate};
    headerBeforePrint(ctx, roles);
}

void EstoqueGeralLayouts::ppHeaderBand4BeforePrint(report::PrintContext &ctx)
{
    static const HeaderRoles roles{"ppReport_Data", QStringLiteral("_Data"), titulo("Data de Produção", "Sintético"), titulo("Data de Produção", "Analítico"),
                                   HeaderRoles::BaseDate::HidesStockDate};
    headerBeforePrint(ctx, roles);
}

void EstoqueGeralLayouts::ppHeaderBand5BeforePrint(report::PrintContext &ctx)
{
    static const HeaderRoles roles{"ppReport_Rastreabilidade", QStringLiteral("_Rastreabilidade"), titulo("Código de Rastreabilidade", "Sintético"), titulo("Código de Rastreabilidade", "Analítico"),
                                   HeaderRoles::BaseDate::HidesStockDate};
    headerBeforePrint(ctx, roles);
}

// One product report serves three breaks: the break picks the title and
// which of the SIF and expiry columns print, and where the day columns stand.
void EstoqueGeralLayouts::ppHeaderBand6BeforePrint(report::PrintContext &ctx)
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

void EstoqueGeralLayouts::ppHeaderBand7BeforePrint(report::PrintContext &ctx)
{
    static const HeaderRoles roles{"ppReport_Grupo", QStringLiteral("_Grupo"), titulo("Família e Grupo", "Sintético"), titulo("Família e Grupo", "Analítico"),
                                   HeaderRoles::BaseDate::Ignored};
    headerBeforePrint(ctx, roles);
}

void EstoqueGeralLayouts::ppHeaderBand8BeforePrint(report::PrintContext &ctx)
{
    static const HeaderRoles roles{"ppReport_TipoConservacao", QStringLiteral("_TipoConservacao"), titulo("Tipo Conservação", "Sintético"), titulo("Tipo Conservação", "Analítico"),
                                   HeaderRoles::BaseDate::Ignored};
    headerBeforePrint(ctx, roles);
}

void EstoqueGeralLayouts::ppHeaderBand9BeforePrint(report::PrintContext &ctx)
{
    static const HeaderRoles roles{"ppReport_LinhaAbate", QStringLiteral("_LinhaAbate"), titulo("Classificação Abate", "Sintético"), titulo("Classificação Abate", "Analítico"),
                                   HeaderRoles::BaseDate::Ignored};
    headerBeforePrint(ctx, roles);
}

void EstoqueGeralLayouts::ppHeaderBand10BeforePrint(report::PrintContext &ctx)
{
    static const HeaderRoles roles{"ppReport_Nomenclatura", QStringLiteral("_Nomenclatura"), titulo("Nomenclatura e Linha Produto", "Sintético"), titulo("Nomenclatura e Linha Produto", "Analítico"),
                                   HeaderRoles::BaseDate::HidesStockDate};
    headerBeforePrint(ctx, roles);
}

void EstoqueGeralLayouts::ppHeaderBand11BeforePrint(report::PrintContext &ctx)
{
    static const HeaderRoles roles{"ppReport_LoteSeparacao", QStringLiteral("_LoteSeparacao"), QStringLiteral("Lote Separação (Sintético)"), QStringLiteral("Lote Separação (Analítico)"),
                                   HeaderRoles::BaseDate::HidesStockDate};
    headerBeforePrint(ctx, roles);
}

// The chamber-and-address headers: the shared summary with a fixed title,
// plus the company, the address and the database user as labels.
void EstoqueGeralLayouts::chamberAddressHeader(report::PrintContext &ctx, const HeaderRoles &roles, const char *empresa,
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

void EstoqueGeralLayouts::ppHeaderBand12BeforePrint(report::PrintContext &ctx)
{
    static const QString titulo = QStringLiteral("Estoque Físico por Câmara e Endereço (Sintético)");
    static const HeaderRoles roles{"ppR_CamaraEnderecoSintetico", QStringLiteral("_CamaraEnderecoSintetico"), titulo,
                                   titulo, HeaderRoles::BaseDate::HidesStockDate};
    chamberAddressHeader(ctx, roles, "ppLblEmpresa", "ppLbl_Endereco", "ppLbl_Usuario");
}

void EstoqueGeralLayouts::ppHeaderBand13BeforePrint(report::PrintContext &ctx)
{
    static const QString titulo = QStringLiteral("Estoque Físico por Câmara e Endereço (Analítico)");
    static const HeaderRoles roles{"ppR_CamaraEnderecoAnalitico", QStringLiteral("_CamaraEnderecoAnalitico"), titulo,
                                   titulo, HeaderRoles::BaseDate::HidesStockDate};
    chamberAddressHeader(ctx, roles, "ppLblEmpresaAnalitico", "ppLbl_EnderecoAnalitico", "ppLbl_UsuarioAnalitico");
}

void EstoqueGeralLayouts::ppHeaderBand14BeforePrint(report::PrintContext &ctx)
{
    static const HeaderRoles roles{"ppReport_DataEmbalagem", QStringLiteral("_DataEmbalagem"), titulo("Data de Embalagem / Produção", "Sintético"), titulo("Data de Embalagem / Produção", "Analítico"),
                                   HeaderRoles::BaseDate::StockDateAlwaysShown};
    headerBeforePrint(ctx, roles);
}

void EstoqueGeralLayouts::ppHeaderBand15BeforePrint(report::PrintContext &ctx)
{
    static const HeaderRoles roles{"ppReportAlmoxarifado", QStringLiteral("_Almoxarifado"), titulo("Almoxarifado", "Sintético"), titulo("Almoxarifado", "Analítico"),
                                   HeaderRoles::BaseDate::HidesStockDate};
    headerBeforePrint(ctx, roles);
}

// The label lists of one layout's detail band.
struct EstoqueGeralLayouts::LabelLists
{
    const char *report;
    Query EstoqueGeralPreparation::*master;
    const char *first;                 // child report of the row's labels
    Query EstoqueGeralPreparation::*firstQuery;
    const char *second = nullptr;      // child report of the addressed labels, if any
    Query EstoqueGeralPreparation::*secondQuery = nullptr;
    const char *title = nullptr;       // the first list's title label, if retitled
};

void EstoqueGeralLayouts::detailBeforePrint(report::PrintContext &ctx, const LabelLists &lists)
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
        (m_statements.*lists.master).setRecNo(ctx.value(QLatin1String(report::QueryPipeline::kRecNoField)).toInt());
        Query &q = m_statements.*lists.firstQuery;
        q.close();
        q.open();
    }
    if (!second)
        return;
    if (analitico && agrupar) {
        Query &q = m_statements.*lists.secondQuery;
        q.close();
        q.open();
    }
    if (title)
        title->caption = analitico && agrupar ? QStringLiteral("Não Endereçadas") : QStringLiteral("Etiquetas");
}

void EstoqueGeralLayouts::ppDetailBand1BeforePrint(report::PrintContext &ctx)
{
    static const LabelLists lists{"ppReport_Contrato", &EstoqueGeralPreparation::Q_Contrato, "ppSROP", &EstoqueGeralPreparation::Q_ContratoAna, "ppSubReportContratoEnderecados", &EstoqueGeralPreparation::Q_ContratoAnaEnderecadas, "ppLblEtiquetasContrato"};
    detailBeforePrint(ctx, lists);
}

void EstoqueGeralLayouts::ppDetailBand2BeforePrint(report::PrintContext &ctx)
{
    static const LabelLists lists{"ppReport_Linha", &EstoqueGeralPreparation::Q_Linha, "ppSRL", &EstoqueGeralPreparation::Q_LinhaAna, "ppSubReportEnderecadas", &EstoqueGeralPreparation::Q_LinhaAnaEnderecadas, "ppLblEtiquetas"};
    detailBeforePrint(ctx, lists);
}

void EstoqueGeralLayouts::ppDetailBand3BeforePrint(report::PrintContext &ctx)
{
    static const LabelLists lists{"ppReport_Camara", &EstoqueGeralPreparation::Q_Camara, "ppSRCamara", &EstoqueGeralPreparation::Q_CamaraAna};
    detailBeforePrint(ctx, lists);
}

void EstoqueGeralLayouts::ppDetailBand4BeforePrint(report::PrintContext &ctx)
{
    static const LabelLists lists{"ppReport_Data", &EstoqueGeralPreparation::Q_Data, "ppSRData", &EstoqueGeralPreparation::Q_DataAna, "ppSubReportDataEnderecadas", &EstoqueGeralPreparation::Q_DataAnaEnderecadas, "ppLblEtiquetasDataProducao"};
    detailBeforePrint(ctx, lists);
}

void EstoqueGeralLayouts::ppDetailBand5BeforePrint(report::PrintContext &ctx)
{
    static const LabelLists lists{"ppReport_Rastreabilidade", &EstoqueGeralPreparation::Q_Rastreabilidade, "ppSRR", &EstoqueGeralPreparation::Q_RastreabilidadeAna, "ppSubReportRastreabilidadeEnderecadas", &EstoqueGeralPreparation::Q_RastreabilidadeAnaEnderecadas, "ppLblEtiquetasRastreabilidade"};
    detailBeforePrint(ctx, lists);
}

void EstoqueGeralLayouts::ppDetailBand15BeforePrint(report::PrintContext &ctx)
{
    // The first list has no title to switch.
    static const LabelLists lists{"ppReport_Produto", &EstoqueGeralPreparation::Q_Produto, "ppSRProdutoAna", &EstoqueGeralPreparation::Q_ProdutoAna, "ppSRProdutoAnaEnderecadas", &EstoqueGeralPreparation::Q_ProdutoAnaEnderecadas};
    detailBeforePrint(ctx, lists);
}

void EstoqueGeralLayouts::ppDetailBand18BeforePrint(report::PrintContext &ctx)
{
    static const LabelLists lists{"ppReport_Grupo", &EstoqueGeralPreparation::Q_Grupo, "ppSubReport1", &EstoqueGeralPreparation::Q_GrupoAna, "ppSubReport2", &EstoqueGeralPreparation::Q_GrupoAnaEnderecadas, "ppLabel275"};
    detailBeforePrint(ctx, lists);
}

void EstoqueGeralLayouts::ppDetailBand21BeforePrint(report::PrintContext &ctx)
{
    static const LabelLists lists{"ppReport_TipoConservacao", &EstoqueGeralPreparation::Q_TipoConservacao, "ppSubReport3", &EstoqueGeralPreparation::Q_TipoConservacaoAna, "ppSubReport4", &EstoqueGeralPreparation::Q_TipoConservacaoAnaEnderecadas, "ppLabel317"};
    detailBeforePrint(ctx, lists);
}

void EstoqueGeralLayouts::ppDetailBand24BeforePrint(report::PrintContext &ctx)
{
    static const LabelLists lists{"ppReport_LinhaAbate", &EstoqueGeralPreparation::qryLinhaAbate, "ppSubReport5", &EstoqueGeralPreparation::qryLinhaAbateAnalitico, "ppSubReport6", &EstoqueGeralPreparation::qryLinhaAbateAnaliticoEnd, "ppLabel370"};
    detailBeforePrint(ctx, lists);
}

void EstoqueGeralLayouts::ppDetailBand27BeforePrint(report::PrintContext &ctx)
{
    static const LabelLists lists{"ppReport_Nomenclatura", &EstoqueGeralPreparation::Q_Nomenclatura, "ppSRL_Nomenclatura", &EstoqueGeralPreparation::Q_NomenclaturaAna, "ppSubReportEnderecadas_Nomenclatura", &EstoqueGeralPreparation::Q_NomenclaturaAnaEnderecada, "ppLblEtiquetas_Nomenclatura"};
    detailBeforePrint(ctx, lists);
}

void EstoqueGeralLayouts::ppDetailBand30BeforePrint(report::PrintContext &ctx)
{
    // The first list has no title to switch.
    static const LabelLists lists{"ppReport_LoteSeparacao", &EstoqueGeralPreparation::Q_LoteSeparacao, "ppSRLoteSeparacaoAna", &EstoqueGeralPreparation::Q_LoteSeparacaoAna, "ppSRLoteSeparacaoAnaEnderecadas", &EstoqueGeralPreparation::Q_LoteSeparacaoAnaEnderecadas};
    detailBeforePrint(ctx, lists);
}

void EstoqueGeralLayouts::ppDetailBand35BeforePrint(report::PrintContext &ctx)
{
    static const LabelLists lists{"ppReport_DataEmbalagem", &EstoqueGeralPreparation::Q_DataEmbalagem, "ppSubReport7", &EstoqueGeralPreparation::Q_DataEmbalagemAna, "ppSubReport8", &EstoqueGeralPreparation::Q_DataEmbalagemAnaEnderecadas, "ppLblEtiquetasDataProducaoEmbalagem"};
    detailBeforePrint(ctx, lists);
}

void EstoqueGeralLayouts::ppDetailBand38BeforePrint(report::PrintContext &ctx)
{
    static const LabelLists lists{"ppReportAlmoxarifado", &EstoqueGeralPreparation::Q_Almoxarifado, "ppSubReportAlmoxarifadoAna", &EstoqueGeralPreparation::Q_AlmoxarifadoAna, "ppSubReportAlmoxarifadoAnaEnderecadas", &EstoqueGeralPreparation::Q_AlmoxarifadoAnaEnderecadas, "txtAlmoxarifadoEtiqueta"};
    detailBeforePrint(ctx, lists);
}
