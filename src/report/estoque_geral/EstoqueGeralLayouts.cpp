/*
 * Loads the report templates of EST03, ties them to the statements that feed them and fills their
 * elements while they print. A static table drives it: the layout's name finds its row, the row
 * gives pipelines and handlers, and the first break that prints the layout gives the statements. A
 * loaded report is kept and shared by later runs, so its handlers read the current run's filters
 * at each printing and write captions and visibility afresh. The statements object must therefore
 * hold run values before printing starts. For label lists the group's statement is positioned
 * first and the list statements are reopened after it.
 */
#include "report/estoque_geral/EstoqueGeralLayouts.h"

#include "data/DataRoutines.h"
#include "platform/report/QueryPipeline.h"
#include "platform/report/ReportGenerator.h"
#include "platform/report/ReportModel.h"
#include "platform/report/TemplateLoader.h"
#include "report/estoque_geral/EstoqueGeralFilter.h"
#include "report/estoque_geral/EstoqueGeralPreparation.h"

#include <stdexcept>

// Stands outside any namespace because Q_INIT_RESOURCE declares a global function, which would not
// link if declared inside one. loadReport calls it before it opens a ":/estoque_geral" path.
static void initTemplateResources()
{
    Q_INIT_RESOURCE(estoque_templates);
}

using Handler = void (EstoqueGeralLayouts::*)(report::PrintContext &);

// One layout (template): the names of its elements that the handlers fill,
// its pipelines and its print-time handlers. What it prints and from which
// statements comes from the break that prints it (EstoqueGeralBreaks).
struct EstoqueGeralLayouts::LayoutRow
{
    // Has to equal the sintetico or analitico name of some break, since breakPrinting finds the
    // layout's statements by that match and throws when there is none.
    const char *name;
    const char *suffix;            // the header elements are the reference names plus this
    // Bound to the summary statement of the break in every layout; the two label pipelines are
    // bound when they are not null.
    const char *mainPipeline;
    const char *firstPipeline;     // the group's labels; null: no label lists
    const char *secondPipeline;    // its addressed labels; null: none
    // Must be set wherever detail is set: detailBeforePrint looks this element up without a null
    // test, while it does test secondList and listTitle.
    const char *firstList;         // child reports of the label lists
    const char *secondList;
    const char *listTitle;         // the first list's title, retitled when the addressed labels go apart
    Handler header;
    Handler detail;                // null: no label lists to refresh
    bool productColumns = false;   // the product layout arranges its SIF and expiry columns per break
    // The chamber-and-address layouts: company, address and user labels.
    const char *companyLabel = nullptr;
    // Read together with userLabel when companyLabel is set, so the three are filled in as a group
    // or left null as a group.
    const char *addressLabel = nullptr;
    const char *userLabel = nullptr;
};

namespace
{
using L = EstoqueGeralLayouts;
using Row = EstoqueGeralLayouts::LayoutRow;

// Rows are found by name, so their order is free but a name must not occur twice: the first match
// would win. The initialisers are positional, which is why the chamber-and-address rows spell out
// the null handler and the false before their three labels. Each header and detail handler has to
// be the one that passes this row's own name.
const Row kLayouts[] = {
    {"ppReport_Linha", "", "ppDBPipeline_Linha", "ppDBPipeline_LinhaAna", "ppDBPipeline_LinhaAnaEnderecadas", "ppSRL",
     "ppSubReportEnderecadas", "ppLblEtiquetas", &L::ppHeaderBand2BeforePrint, &L::ppDetailBand2BeforePrint},
    {"ppReport_Contrato", "_Contrato", "ppDBPipeline_Contrato", "ppDBPipeline_ContratoAna",
     "ppDBPipeline_ContratoAnaEnderecadas", "ppSROP", "ppSubReportContratoEnderecados", "ppLblEtiquetasContrato",
     &L::ppHeaderBand1BeforePrint, &L::ppDetailBand1BeforePrint},
    {"ppReport_Data", "_Data", "ppDBPipeline_Data", "ppDBPipeline_DataAna", "ppDBPipeline_DataAnaEnderecadas",
     "ppSRData", "ppSubReportDataEnderecadas", "ppLblEtiquetasDataProducao", &L::ppHeaderBand4BeforePrint,
     &L::ppDetailBand4BeforePrint},
    {"ppReport_DataEmbalagem", "_DataEmbalagem", "ppDBPipeline_DataEmbalagem", "ppDBPipeline_DataEmbalagemAna",
     "ppDBPipeline_DataEmbalagemAnaEnderecada", "ppSubReport7", "ppSubReport8", "ppLblEtiquetasDataProducaoEmbalagem",
     &L::ppHeaderBand14BeforePrint, &L::ppDetailBand35BeforePrint},
    // The first list has no title to switch.
    {"ppReport_Produto", "_Produto", "ppDBPipeline_Produto", "ppDBPipeline_ProdutoAna",
     "ppDBPipeline_ProdutoAnaEnderecadas", "ppSRProdutoAna", "ppSRProdutoAnaEnderecadas", nullptr,
     &L::ppHeaderBand6BeforePrint, &L::ppDetailBand15BeforePrint, true},
    {"ppReport_Camara", "_Camara", "ppDBPipeline_Camara", "ppDBPipeline_CamaraAna", nullptr, "ppSRCamara", nullptr,
     nullptr, &L::ppHeaderBand3BeforePrint, &L::ppDetailBand3BeforePrint},
    {"ppReport_Rastreabilidade", "_Rastreabilidade", "ppDBPipeline_Rastreabilidade", "ppDBPipeline_RastreabilidadeAna",
     "ppDBPipeline_RastreabilidadeAnaEnderecadas", "ppSRR", "ppSubReportRastreabilidadeEnderecadas",
     "ppLblEtiquetasRastreabilidade", &L::ppHeaderBand5BeforePrint, &L::ppDetailBand5BeforePrint},
    {"ppReport_Grupo", "_Grupo", "ppDBPipeline_Grupo", "ppDBPipeline_GrupoAna", "ppDBPipeline_GrupoAnaEnderecadas",
     "ppSubReport1", "ppSubReport2", "ppLabel275", &L::ppHeaderBand7BeforePrint, &L::ppDetailBand18BeforePrint},
    {"ppReport_TipoConservacao", "_TipoConservacao", "ppDBPipeline_TipoConservacao",
     "ppDBPipeline_TipoConservacaoAna", "ppDBPipeline_TipoConservacaoAnaEnderecadas", "ppSubReport3", "ppSubReport4",
     "ppLabel317", &L::ppHeaderBand8BeforePrint, &L::ppDetailBand21BeforePrint},
    {"ppReport_LinhaAbate", "_LinhaAbate", "ppDBPipeline_LinhaAbate", "ppDBPipeline_LinhaAbateAnalitico",
     "ppDBPipeline_LinhaAbateAnaliticoEnd", "ppSubReport5", "ppSubReport6", "ppLabel370", &L::ppHeaderBand9BeforePrint,
     &L::ppDetailBand24BeforePrint},
    {"ppReport_Nomenclatura", "_Nomenclatura", "ppDBPipeline_Nomenclatura", "ppDBPipelineNomenclaturaAna",
     "ppDBPipeline_NomenclaturaAnaEnderecada", "ppSRL_Nomenclatura", "ppSubReportEnderecadas_Nomenclatura",
     "ppLblEtiquetas_Nomenclatura", &L::ppHeaderBand10BeforePrint, &L::ppDetailBand27BeforePrint},
    // The first list has no title to switch.
    {"ppReport_LoteSeparacao", "_LoteSeparacao", "ppDBPipeline_LoteSeparacao", "ppDBPipeline_LoteSeparacaoAna",
     "ppDBPipeline_LoteSeparacaoAnaEnderecadas", "ppSRLoteSeparacaoAna", "ppSRLoteSeparacaoAnaEnderecadas", nullptr,
     &L::ppHeaderBand11BeforePrint, &L::ppDetailBand30BeforePrint},
    {"ppR_CamaraEnderecoSintetico", "_CamaraEnderecoSintetico", "ppDBPipelineCamaraEnderecoSintetico", nullptr,
     nullptr, nullptr, nullptr, nullptr, &L::ppHeaderBand12BeforePrint, nullptr, false, "ppLblEmpresa",
     "ppLbl_Endereco", "ppLbl_Usuario"},
    {"ppR_CamaraEnderecoAnalitico", "_CamaraEnderecoAnalitico", "ppDBPipelineCamaraEnderecoAnalitico", nullptr,
     nullptr, nullptr, nullptr, nullptr, &L::ppHeaderBand13BeforePrint, nullptr, false, "ppLblEmpresaAnalitico",
     "ppLbl_EnderecoAnalitico", "ppLbl_UsuarioAnalitico"},
    {"ppReportAlmoxarifado", "_Almoxarifado", "ppDBPipelineAlmoxarifado", "ppDBPipelineAlmoxarifadoAna",
     "ppDBPipelineAnaEnderecadas", "ppSubReportAlmoxarifadoAna", "ppSubReportAlmoxarifadoAnaEnderecadas",
     "txtAlmoxarifadoEtiqueta", &L::ppHeaderBand15BeforePrint, &L::ppDetailBand38BeforePrint},
};

// Serves both loading and printing. An unknown name throws, so callers can use the returned
// reference unchecked; it points into the static table and stays valid.
const Row &layoutRow(const char *name)
{
    for (const Row &l : kLayouts)
        if (qstrcmp(l.name, name) == 0)
            return l;
    throw std::logic_error(std::string("no layout named ") + name);
}

// The first break that prints a layout: its statements feed the layout.
const EstoqueGeralBreakRow &breakPrinting(const char *layout)
{
    // qstrcmp accepts null, so a break with no layout in one of the two kinds is passed over. When
    // several breaks print one layout, the first in the list wins, and both loadReport and
    // detailBeforePrint rely on getting that same answer.
    for (const EstoqueGeralBreakRow &b : estoque_geral::breaks())
        if (qstrcmp(b.analitico, layout) == 0 || qstrcmp(b.sintetico, layout) == 0)
            return b;
    throw std::logic_error(std::string("no break prints ") + layout);
}

// Turns a missing element into an exception that names the layout, so a template that has lost an
// element stops the printing with a clear message instead of a null dereference.
report::Element *elementOf(report::Report &r, const char *layout, const QString &name)
{
    report::Element *e = r.element(name);
    if (!e)
        throw std::logic_error(std::string(layout) + " has no element " + name.toStdString());
    return e;
}
}

// Keeps references to both arguments, so the database and the statements must outlive this object
// and the reports it hands out.
EstoqueGeralLayouts::EstoqueGeralLayouts(Database &db, EstoqueGeralPreparation &statements)
    : m_db(db), m_statements(statements)
{
}

// Defined here rather than in the header because the unique_ptr members need the complete Report
// and QueryPipeline types to destroy them, and the header only forward declares those.
EstoqueGeralLayouts::~EstoqueGeralLayouts() = default;

// Asked anew at each use instead of being stored, since a kept report may print for a later run
// with other filters. Printing with no run values present throws.
const EstoqueGeralRunValues &EstoqueGeralLayouts::run() const
{
    const EstoqueGeralRunValues *v = m_statements.runValues();
    if (!v)
        throw std::logic_error("a report of EST03 printed outside a run");
    return *v;
}

// The break and the kind serve only to choose a layout name. Breaks that share a layout therefore
// get the same Report object, and what differs between them is set at print time.
report::Report &EstoqueGeralLayouts::reportOf(EstoqueGeralBreak quebra, bool analitico)
{
    return loadReport(estoque_geral::layoutName(quebra, analitico));
}

// Builds a report on the first request and returns the kept one afterwards. The report enters
// m_reports as the last step, so a load that throws half way is not cached and the next request
// tries again. The reference returned lasts as long as this object, which owns the report.
report::Report &EstoqueGeralLayouts::loadReport(const QString &name)
{
    auto it = m_reports.find(name);
    if (it != m_reports.end())
        return *it->second;
    const QByteArray key = name.toLatin1();
    const Row &layout = layoutRow(key.constData());
    const EstoqueGeralBreakRow &statements = breakPrinting(layout.name);
    initTemplateResources();
    std::unique_ptr<report::Report> r =
        report::TemplateLoader::load(QStringLiteral(":/estoque_geral/templates/%1.rpt").arg(name));
    // The lists are planned before their queries first open: name their fields.
    const QStringList etiquetas = {QStringLiteral("DATA_PRODUCAO"), QStringLiteral("NUMERO_CAIXA"),
                                   QStringLiteral("PESO")};
    // The report receives a raw pointer, and m_pipelines keeps the pipeline alive for it. Growth
    // of the vector moves the unique_ptrs but not the pipelines, so pointers given to earlier
    // reports remain valid.
    auto bind = [&](const char *statement, const char *pipeline, const QStringList &fields) {
        Query *q = m_statements.query(QLatin1String(statement));
        if (!q)
            throw std::logic_error(std::string("no statement ") + statement);
        m_pipelines.push_back(std::make_unique<report::QueryPipeline>(*q, fields));
        r->setPipeline(QLatin1String(pipeline), m_pipelines.back().get());
    };
    bind(statements.summary, layout.mainPipeline, {});
    if (layout.firstPipeline)
        bind(statements.detail, layout.firstPipeline, etiquetas);
    if (layout.secondPipeline)
        bind(statements.addressed, layout.secondPipeline, etiquetas);
    // The member pointers are copied into the closures together with this. The class cannot be
    // copied, so the captured this keeps naming the object that owns the report.
    const Handler header = layout.header;
    const Handler detail = layout.detail;
    r->pageHeader->beforePrint = [this, header](report::PrintContext &c) { (this->*header)(c); };
    if (detail)
        r->detail->beforePrint = [this, detail](report::PrintContext &c) { (this->*detail)(c); };
    // Taken before the move, because r is empty once the map owns the report.
    report::Report &ref = *r;
    m_reports.emplace(name, std::move(r));
    return ref;
}

// ---------------------------------------------------------------- page headers

void EstoqueGeralLayouts::headerBeforePrint(report::PrintContext &ctx, const char *layoutName)
{
    // The layout decides which elements are filled, by suffix and labels; the run's break, which
    // may differ from the one that supplied the statements, decides the title and the stock date
    // rule.
    const Row &layout = layoutRow(layoutName);
    const EstoqueGeralFilter &f = run().filter;
    const EstoqueGeralRunState &d = run().derived;
    const EstoqueGeralBreakRow &quebra = estoque_geral::breakRow(f.quebra);
    auto el = [&ctx, &layout](const char *name) {
        // With the suffix "_Contrato", "ppImage2" becomes "ppImage2_Contrato"; ppReport_Linha has
        // an empty suffix and uses the plain names.
        const QString full = QLatin1String(name) + QLatin1String(layout.suffix);
        report::Element *e = ctx.element(full);
        if (!e)
            throw std::logic_error(std::string(layout.name) + " has no element " + full.toStdString());
        return e;
    };

    // The picture is cleared when there is no logo, since the kept report would otherwise go on
    // showing the one from an earlier printing.
    report::Element *logo = el("ppImage2");
    if (const std::optional<QImage> img = CompanyLogo(m_db))
        logo->picture = *img;
    else
        logo->picture = QImage();

    el("pplabelCamara")->caption = f.chamber.caption();
    el("pplabelContrato")->caption = f.contract.caption();
    el("txtTipoConservacaoLinha")->caption = f.conservation.caption();
    el("ppLabelProduto")->caption = f.product.caption();
    el("ppLabelLinha")->caption = f.line.caption();
    el("ppLblAlmoxarifadoLinha")->caption = f.warehouse.caption();
    el("ppLblDiasEstoqueLinha")->caption = f.stockDaysFirstText + QStringLiteral(" à ") + f.stockDaysLastText;
    el("MemoSIF1")->caption = d.cabecalhoSIF;
    el("ppEspecieMovimento2")->caption = d.cabecalhoEspecieMovimento;
    // The slaughter lots have their row only in a run that filters by them.
    el("pplblLoteAbate")->visible = d.vUtilizaFiltroLote;
    el("ppLoteAbate")->visible = d.vUtilizaFiltroLote;
    el("ppLoteAbate")->caption = d.cabecalhoLoteAbate;

    // Visibility is written in both directions, on and off, because the same elements are used
    // again by the next run, which may not have this filter.
    el("pplblMixProduto2")->visible = f.mixOn;
    el("ppMixProduto2")->visible = f.mixOn;
    el("ppMixProduto2")->caption = d.cabecalhoMixProduto;

    el("pplblDataBase2")->visible = f.baseDateOn;
    el("ppDataBase2")->visible = f.baseDateOn;
    el("ppDataBase2")->caption = f.baseDate.text();

    el("ppchlListarCaixaDisponivelLinha")->checked = f.availableForSale;
    marcaProducaoBloqueada(static_cast<int>(f.blocked), el("ppCkbListarCaixasBloqueadasLinha"), el("ppLabel361"));

    el("ppLabel132")->visible = f.production.on;
    el("ppLabelperiodo")->visible = f.production.on;
    // With the filter off the old caption may stay in place, as the element has just been hidden.
    if (f.production.on)
        el("ppLabelperiodo")->caption = f.production.caption();
    // The stock date prints when no production period is chosen, or despite one in a break marked
    // AlwaysShown. With a period chosen and any other mark, both elements are hidden.
    const bool estoqueEm = quebra.stockDate == EstoqueGeralStockDate::AlwaysShown || !f.production.on;
    el("ppLabel27")->visible = estoqueEm;
    el("ppSystemVariable4")->visible = estoqueEm;
    // A base date replaces the stock date, so this test must come after the one above and override
    // it. For example, AlwaysShown with a base date ends up hidden, while PeriodOnly with a base
    // date and no period stays shown.
    if (f.baseDateOn && quebra.stockDate != EstoqueGeralStockDate::PeriodOnly) {
        el("ppLabel27")->visible = false;
        el("ppSystemVariable4")->visible = false;
    }

    // Comes from the run's break rather than the layout, so breaks sharing a layout still print
    // their own titles. The kind is appended in parentheses, and fromUtf8 keeps accented letters
    // whole.
    el("ppLabel1")->caption = QString::fromUtf8(quebra.title)
        + (f.analitico() ? QStringLiteral(" (Analítico)") : QStringLiteral(" (Sintético)"));

    el("ppLabel447")->visible = f.packaging.on;
    el("ppLabelEmbalagemLinha")->visible = f.packaging.on;
    if (f.packaging.on)
        el("ppLabelEmbalagemLinha")->caption = f.packaging.caption();

    if (layout.productColumns)
        productColumns(ctx);
    // companyLabel doubles as the mark of a chamber-and-address layout; the other layouts leave it
    // null and stop here.
    if (layout.companyLabel)
        chamberAddressHeader(ctx, layout);
}

// The product report serves three breaks: the break picks which of the SIF
// and expiry columns print, and where the day columns stand. Set on every
// printing, so that a previous break's arrangement never lingers.
void EstoqueGeralLayouts::productColumns(report::PrintContext &ctx)
{
    // One full set of column positions: which optional column shows, and the left edge of each
    // movable element.
    struct Arrangement
    {
        bool sif;
        bool validade;
        double sifLeft, validadeLeft;
        // The first pair places the production days and the second the validity days, each a
        // heading followed by its value.
        double diasProducaoCaption, diasProducao, diasValidadeCaption, diasValidade;
    };
    // The day columns stand furthest right here, starting at 126.56, to leave room for the expiry
    // column at 105.3.
    static const Arrangement kExpiry{false, true, 105.04, 105.3, 126.56, 133.70, 149.91, 157.07};
    static const Arrangement kSif{true, false, 105.04, 105.3, 119.78, 126.93, 143.15, 150.30};
    // With both optional columns hidden the day columns move into their space: the first heading
    // goes from 126.56 to 104.87, about where the hidden columns begin. A heading and its value
    // keep nearly the same gap in all three sets, 7.14 to 7.21, so move them as a pair.
    static const Arrangement kPlain{false, false, 105.04, 105.3, 104.87, 112.08, 126.94, 134.08};
    const EstoqueGeralProductColumns columns = estoque_geral::breakRow(run().filter.quebra).productColumns;
    // Any value other than Expiry or Sif falls to the plain arrangement, so a new kind of column
    // needs its own test here.
    const Arrangement &a = columns == EstoqueGeralProductColumns::Expiry ? kExpiry
        : columns == EstoqueGeralProductColumns::Sif                     ? kSif
                                                                         : kPlain;
    // Takes complete element names, suffix included, unlike the helper in headerBeforePrint that
    // appends it.
    auto el = [&ctx](const char *name) { return elementOf(ctx.report(), "ppReport_Produto", QLatin1String(name)); };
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

// The chamber-and-address headers add the company, the address and the
// database user.
void EstoqueGeralLayouts::chamberAddressHeader(report::PrintContext &ctx, const LayoutRow &layout)
{
    const EstoqueGeralFilter &f = run().filter;
    // The names come whole from the layout row, so no suffix is added.
    auto el = [&ctx, &layout](const char *name) {
        report::Element *e = ctx.element(QLatin1String(name));
        if (!e)
            throw std::logic_error(std::string(layout.name) + " has no element " + name);
        return e;
    };
    // A company text of 1 with the name ABC prints as "( 1 ) - ABC".
    el(layout.companyLabel)->caption = QStringLiteral("( ") + f.company.text + QStringLiteral(" )")
        + QStringLiteral(" - ") + f.company.name;

    QString texto;
    if (f.structuredAddress) {
        // A blank part means no restriction and prints its placeholder. Trimming is for the test
        // alone; a part that has text prints as it was typed.
        auto parte = [](const QString &t, const char *todos) {
            return t.trimmed().isEmpty() ? QString::fromUtf8(todos) : t;
        };
        texto = QStringLiteral("Rua: ") + parte(f.street, " <Todas> ") + QStringLiteral(" ") + QStringLiteral("Coluna: ")
            + parte(f.column, " <Todas> ") + QStringLiteral(" ") + QStringLiteral("Nível: ") + parte(f.level, " <Todos> ")
            + QStringLiteral(" ") + QStringLiteral("Apto: ") + parte(f.slot, " <Todos> ");
    } else {
        texto = f.address.caption();
    }
    el(layout.addressLabel)->caption = texto;
    el(layout.userLabel)->caption = DatabaseUser(m_db);
}

// A Handler receives just the print context, so each layout needs its own method to supply its
// name. The band numbers do not follow the table: band 1 is ppReport_Contrato although
// ppReport_Linha is the first row. A wrong name here would look for elements with another layout's
// suffix.
void EstoqueGeralLayouts::ppHeaderBand1BeforePrint(report::PrintContext &ctx) { headerBeforePrint(ctx, "ppReport_Contrato"); }
void EstoqueGeralLayouts::ppHeaderBand2BeforePrint(report::PrintContext &ctx) { headerBeforePrint(ctx, "ppReport_Linha"); }
void EstoqueGeralLayouts::ppHeaderBand3BeforePrint(report::PrintContext &ctx) { headerBeforePrint(ctx, "ppReport_Camara"); }
void EstoqueGeralLayouts::ppHeaderBand4BeforePrint(report::PrintContext &ctx) { headerBeforePrint(ctx, "ppReport_Data"); }
void EstoqueGeralLayouts::ppHeaderBand5BeforePrint(report::PrintContext &ctx) { headerBeforePrint(ctx, "ppReport_Rastreabilidade"); }
void EstoqueGeralLayouts::ppHeaderBand6BeforePrint(report::PrintContext &ctx) { headerBeforePrint(ctx, "ppReport_Produto"); }
void EstoqueGeralLayouts::ppHeaderBand7BeforePrint(report::PrintContext &ctx) { headerBeforePrint(ctx, "ppReport_Grupo"); }
void EstoqueGeralLayouts::ppHeaderBand8BeforePrint(report::PrintContext &ctx) { headerBeforePrint(ctx, "ppReport_TipoConservacao"); }
void EstoqueGeralLayouts::ppHeaderBand9BeforePrint(report::PrintContext &ctx) { headerBeforePrint(ctx, "ppReport_LinhaAbate"); }
void EstoqueGeralLayouts::ppHeaderBand10BeforePrint(report::PrintContext &ctx) { headerBeforePrint(ctx, "ppReport_Nomenclatura"); }
void EstoqueGeralLayouts::ppHeaderBand11BeforePrint(report::PrintContext &ctx) { headerBeforePrint(ctx, "ppReport_LoteSeparacao"); }
void EstoqueGeralLayouts::ppHeaderBand12BeforePrint(report::PrintContext &ctx) { headerBeforePrint(ctx, "ppR_CamaraEnderecoSintetico"); }
void EstoqueGeralLayouts::ppHeaderBand13BeforePrint(report::PrintContext &ctx) { headerBeforePrint(ctx, "ppR_CamaraEnderecoAnalitico"); }
void EstoqueGeralLayouts::ppHeaderBand14BeforePrint(report::PrintContext &ctx) { headerBeforePrint(ctx, "ppReport_DataEmbalagem"); }
void EstoqueGeralLayouts::ppHeaderBand15BeforePrint(report::PrintContext &ctx) { headerBeforePrint(ctx, "ppReportAlmoxarifado"); }

// ---------------------------------------------------------------- label lists

void EstoqueGeralLayouts::detailBeforePrint(report::PrintContext &ctx, const char *layoutName)
{
    // Runs before each detail row prints. It first settles which lists show, then refreshes their
    // statements for the row's group.
    const Row &layout = layoutRow(layoutName);
    const EstoqueGeralFilter &f = run().filter;
    // Found by layout, not by the run's break, so that the statements reopened below are the very
    // ones loadReport bound to the pipelines.
    const EstoqueGeralBreakRow &statements = breakPrinting(layout.name);
    auto el = [&ctx, &layout](const char *name) { return elementOf(ctx.report(), layout.name, QLatin1String(name)); };
    report::Element *first = el(layout.firstList);
    report::Element *second = layout.secondList ? el(layout.secondList) : nullptr;
    report::Element *title = layout.listTitle ? el(layout.listTitle) : nullptr;

    // A layout without the addressed list prints every label in its one list.
    const bool agrupar = second && f.groupAddressed;
    // A synthetic run hides the lists and skips reopening their statements, so it prints the
    // summary rows alone.
    first->visible = f.analitico();
    if (second)
        second->visible = f.analitico() && agrupar;
    // Closing and opening makes the statement run again for the current group; otherwise the list
    // would repeat the labels of the group before.
    auto reopen = [this](const char *statement) {
        Query *q = m_statements.query(QLatin1String(statement));
        q->close();
        q->open();
    };
    if (f.analitico()) {
        // The generator reads ahead: put the group's statement on the row being printed.
        m_statements.query(QLatin1String(statements.summary))
            ->setRecNo(ctx.value(QLatin1String(report::QueryPipeline::kRecNoField)).toInt());
        // Has to follow setRecNo, because the label statement takes its values from the row on
        // which the summary stands. In the other order the labels of a different group would print
        // under this one.
        reopen(statements.detail);
    }
    // ppReport_Camara leaves here: it has one label list and no title to switch.
    if (!second)
        return;
    if (f.analitico() && agrupar)
        reopen(statements.addressed);
    // Written for every row in both cases, so "Não Endereçadas" from a split run does not remain
    // on the kept report when a later run prints a single list. ppReport_Produto and
    // ppReport_LoteSeparacao have no title and skip this.
    if (title)
        title->caption = f.analitico() && agrupar ? QStringLiteral("Não Endereçadas") : QStringLiteral("Etiquetas");
}

// Thirteen handlers against fifteen headers: the two chamber-and-address layouts have no label
// lists and so no detail handler. As with the headers, each name must match the table row that
// points to the method.
void EstoqueGeralLayouts::ppDetailBand1BeforePrint(report::PrintContext &ctx) { detailBeforePrint(ctx, "ppReport_Contrato"); }
void EstoqueGeralLayouts::ppDetailBand2BeforePrint(report::PrintContext &ctx) { detailBeforePrint(ctx, "ppReport_Linha"); }
void EstoqueGeralLayouts::ppDetailBand3BeforePrint(report::PrintContext &ctx) { detailBeforePrint(ctx, "ppReport_Camara"); }
void EstoqueGeralLayouts::ppDetailBand4BeforePrint(report::PrintContext &ctx) { detailBeforePrint(ctx, "ppReport_Data"); }
void EstoqueGeralLayouts::ppDetailBand5BeforePrint(report::PrintContext &ctx) { detailBeforePrint(ctx, "ppReport_Rastreabilidade"); }
void EstoqueGeralLayouts::ppDetailBand15BeforePrint(report::PrintContext &ctx) { detailBeforePrint(ctx, "ppReport_Produto"); }
void EstoqueGeralLayouts::ppDetailBand18BeforePrint(report::PrintContext &ctx) { detailBeforePrint(ctx, "ppReport_Grupo"); }
void EstoqueGeralLayouts::ppDetailBand21BeforePrint(report::PrintContext &ctx) { detailBeforePrint(ctx, "ppReport_TipoConservacao"); }
void EstoqueGeralLayouts::ppDetailBand24BeforePrint(report::PrintContext &ctx) { detailBeforePrint(ctx, "ppReport_LinhaAbate"); }
void EstoqueGeralLayouts::ppDetailBand27BeforePrint(report::PrintContext &ctx) { detailBeforePrint(ctx, "ppReport_Nomenclatura"); }
void EstoqueGeralLayouts::ppDetailBand30BeforePrint(report::PrintContext &ctx) { detailBeforePrint(ctx, "ppReport_LoteSeparacao"); }
void EstoqueGeralLayouts::ppDetailBand35BeforePrint(report::PrintContext &ctx) { detailBeforePrint(ctx, "ppReport_DataEmbalagem"); }
void EstoqueGeralLayouts::ppDetailBand38BeforePrint(report::PrintContext &ctx) { detailBeforePrint(ctx, "ppReportAlmoxarifado"); }
