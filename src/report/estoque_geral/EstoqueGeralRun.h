#pragma once

#include "platform/db/Query.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>

class Database;
class QObject;
class QWidget;
class TF_REstoqueGeral;
namespace report
{
class Report;
class PageModel;
class PrintContext;
}

// A text typed into a numeric filter that does not read as a number.
class ConversionError : public std::runtime_error
{
public:
    explicit ConversionError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// The run of report EST03: the statements of every break with their
// preparation before each open, the run dispatcher behind "Visualiza" and
// "Imprime", and the report layouts with their print-time handlers.
//
// The filters are read from the controls of the form at the moment of use;
// the run state (v_sequencialLinha, the flags, the header texts) is written
// into the form's public fields.
class EstoqueGeralRun
{
public:
    enum class Device { Screen, Printer };
    // The last step of a run: shows or prints the report of the break.
    // report is null for a break whose layout does not exist.
    using OutputStep = std::function<void(Device device, report::Report *report, int quebra)>;

    EstoqueGeralRun(TF_REstoqueGeral &form, Database &db);
    ~EstoqueGeralRun();
    EstoqueGeralRun(const EstoqueGeralRun &) = delete;
    EstoqueGeralRun &operator=(const EstoqueGeralRun &) = delete;

    // The click handler of both run buttons: the report goes to the preview
    // window when Sender is the form's B_Visualiza, else to the printer.
    void Imprime_Visualiza(QObject *Sender);

    // Replaces the output step (tests, the command-line tool). Without one,
    // Screen shows TF_Preview modally and Printer prints on the form's printer.
    void setOutputStep(OutputStep step);
    void defaultOutput(Device device, report::Report *report, int quebra);

    // Main query, report name and report of a break (0..15); the report is
    // null while the break has no layout.
    Query *mainQuery(int quebra);
    static QString reportName(int quebra);
    report::Report *reportOf(int quebra);
    static bool hasLayout(int quebra);
    // A statement by its component name ("Q_LinhaAna"); null when unknown.
    Query *query(const QString &name);

    // Lays a report out with the data of the last run.
    std::unique_ptr<report::PageModel> generate(report::Report &report);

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

    // Print-time handlers: the page header of each layout writes the filter
    // summary, the detail band decides and refreshes the label lists.
    void ppHeaderBand1BeforePrint(report::PrintContext &ctx);   // ppReport_Contrato
    void ppHeaderBand2BeforePrint(report::PrintContext &ctx);   // ppReport_Linha
    void ppHeaderBand3BeforePrint(report::PrintContext &ctx);   // ppReport_Camara
    void ppHeaderBand4BeforePrint(report::PrintContext &ctx);   // ppReport_Data
    void ppHeaderBand5BeforePrint(report::PrintContext &ctx);   // ppReport_Rastreabilidade
    void ppHeaderBand6BeforePrint(report::PrintContext &ctx);   // ppReport_Produto
    void ppHeaderBand7BeforePrint(report::PrintContext &ctx);   // ppReport_Grupo
    void ppHeaderBand8BeforePrint(report::PrintContext &ctx);   // ppReport_TipoConservacao
    void ppHeaderBand9BeforePrint(report::PrintContext &ctx);   // ppReport_LinhaAbate
    void ppHeaderBand10BeforePrint(report::PrintContext &ctx);  // ppReport_Nomenclatura
    void ppHeaderBand11BeforePrint(report::PrintContext &ctx);  // ppReport_LoteSeparacao
    void ppHeaderBand12BeforePrint(report::PrintContext &ctx);  // ppR_CamaraEnderecoSintetico
    void ppHeaderBand13BeforePrint(report::PrintContext &ctx);  // ppR_CamaraEnderecoAnalitico
    void ppHeaderBand14BeforePrint(report::PrintContext &ctx);  // ppReport_DataEmbalagem
    void ppHeaderBand15BeforePrint(report::PrintContext &ctx);  // ppReportAlmoxarifado

    void ppDetailBand1BeforePrint(report::PrintContext &ctx);
    void ppDetailBand2BeforePrint(report::PrintContext &ctx);
    void ppDetailBand3BeforePrint(report::PrintContext &ctx);
    void ppDetailBand4BeforePrint(report::PrintContext &ctx);
    void ppDetailBand5BeforePrint(report::PrintContext &ctx);
    void ppDetailBand15BeforePrint(report::PrintContext &ctx);
    void ppDetailBand18BeforePrint(report::PrintContext &ctx);
    void ppDetailBand21BeforePrint(report::PrintContext &ctx);
    void ppDetailBand24BeforePrint(report::PrintContext &ctx);
    void ppDetailBand27BeforePrint(report::PrintContext &ctx);
    void ppDetailBand30BeforePrint(report::PrintContext &ctx);
    void ppDetailBand35BeforePrint(report::PrintContext &ctx);
    void ppDetailBand38BeforePrint(report::PrintContext &ctx);

    // Validations of the run; false after a refusal (message shown).
    bool ValidaPeriodos();
    bool ValidaDiasEstoque();

private:
    struct DetailRules;
    struct HeaderRoles;
    struct LabelLists;
    void headerBeforePrint(report::PrintContext &ctx, const HeaderRoles &roles);
    void chamberAddressHeader(report::PrintContext &ctx, const HeaderRoles &roles, const char *empresa,
                              const char *endereco, const char *usuario);
    void detailBeforePrint(report::PrintContext &ctx, const LabelLists &lists);
    void prepareSummary(Query &q, const QStringList &extraOff, bool validityOrder);
    void prepareDetail(Query &q, Query &master, const DetailRules &rules);
    void summaryFilters(Query &q);
    void bindCommonParameters(Query &q, int quebra);
    void preencheLista(const char *memoName, int chave, double &flag, QString *cabecalho, bool asText);
    bool verificaDataBase();
    void wire();
    report::Report &loadReport(const QString &name);

    TF_REstoqueGeral &m_form;
    Database &m_db;
    OutputStep m_output;
    struct Private;
    std::unique_ptr<Private> d;
};
