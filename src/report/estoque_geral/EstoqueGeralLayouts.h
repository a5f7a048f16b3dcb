#pragma once

#include <QString>
#include <map>
#include <memory>
#include <vector>

class Database;
class EstoqueGeralPreparation;
class QWidget;
struct EstoqueGeralRunState;
namespace report
{
class Report;
class PrintContext;
class QueryPipeline;
}

// The fifteen report layouts of EST03: the template of each break bound to
// its statements, and the print-time handlers. The page header of each layout
// writes the filter summary; the detail band decides and refreshes the label
// lists. Templates load on first use and are kept.
class EstoqueGeralLayouts
{
public:
    // form: the EST03 window, whose controls are the filters shown.
    EstoqueGeralLayouts(QWidget &form, const EstoqueGeralRunState &state, Database &db,
                        EstoqueGeralPreparation &statements);
    ~EstoqueGeralLayouts();
    EstoqueGeralLayouts(const EstoqueGeralLayouts &) = delete;
    EstoqueGeralLayouts &operator=(const EstoqueGeralLayouts &) = delete;

    // Report name and report of a break (0..15); the report is null while
    // the break has no layout. The chamber-and-address break takes the
    // layout chosen in rgTipoRelatorio.
    static QString reportName(int quebra);
    static bool hasLayout(int quebra);
    report::Report *reportOf(int quebra);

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

private:
    struct HeaderRoles;
    struct LabelLists;
    void headerBeforePrint(report::PrintContext &ctx, const HeaderRoles &roles);
    void chamberAddressHeader(report::PrintContext &ctx, const HeaderRoles &roles, const char *empresa,
                              const char *endereco, const char *usuario);
    void detailBeforePrint(report::PrintContext &ctx, const LabelLists &lists);
    report::Report &loadReport(const QString &name);

    QWidget &m_form;
    const EstoqueGeralRunState &m_state;
    Database &m_db;
    EstoqueGeralPreparation &m_statements;
    std::map<QString, std::unique_ptr<report::Report>> m_reports;
    std::vector<std::unique_ptr<report::QueryPipeline>> m_pipelines;
};
