#pragma once

#include "report/estoque_geral/EstoqueGeralBreaks.h"

#include <QString>
#include <map>
#include <memory>
#include <vector>

class Database;
class EstoqueGeralPreparation;
struct EstoqueGeralRunValues;
namespace report
{
class Report;
class PrintContext;
class QueryPipeline;
}

// The fifteen report layouts of EST03: the template of each break bound to
// its statements, and the print-time handlers. The page header of each layout
// writes the filter summary of the run being printed; the detail band decides
// and refreshes the label lists. Templates load on first use and are kept.
class EstoqueGeralLayouts
{
public:
    // The run values printed are those of the statements' current run.
    EstoqueGeralLayouts(Database &db, EstoqueGeralPreparation &statements);
    ~EstoqueGeralLayouts();
    EstoqueGeralLayouts(const EstoqueGeralLayouts &) = delete;
    EstoqueGeralLayouts &operator=(const EstoqueGeralLayouts &) = delete;

    // The report a break prints in a report kind.
    report::Report &reportOf(EstoqueGeralBreak quebra, bool analitico);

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

    struct LayoutRow;

private:
    const EstoqueGeralRunValues &run() const;
    void headerBeforePrint(report::PrintContext &ctx, const char *layout);
    void productColumns(report::PrintContext &ctx);
    void chamberAddressHeader(report::PrintContext &ctx, const LayoutRow &layout);
    void detailBeforePrint(report::PrintContext &ctx, const char *layout);
    report::Report &loadReport(const QString &name);

    Database &m_db;
    EstoqueGeralPreparation &m_statements;
    std::map<QString, std::unique_ptr<report::Report>> m_reports;
    std::vector<std::unique_ptr<report::QueryPipeline>> m_pipelines;
};
