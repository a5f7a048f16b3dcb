#pragma once

#include "dialogs/TF_Single_Form5.h"

#include <QString>
#include <memory>

class Database;
class Query;
class QPrinter;
class InconsistenciaModel;

namespace report { class Report; class PageModel; class QueryPipeline; }

namespace Ui { class TF_ProcessarContabilizacaoInconsistencia; }

// The list of accounting inconsistencies recorded by the host's online
// accounting check, with a printed report of the same rows.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5
{
    Q_OBJECT

public:
    explicit TF_ProcessarContabilizacaoInconsistencia(Database &db, QWidget *parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    Query &Q_Inconsistencia() const;

    // Printed in the report header; filled at creation.
    QString sEmpresaContabil;
    QString sPeriodoContabil;

    // Text of the grid's row-count footer for a number of rows.
    static QString totalText(int rows);

    // The report of the listed rows (built from its template at creation).
    report::Report &Relatorio() const;
    // Lays the report out over the current rows of Q_Inconsistencia.
    std::unique_ptr<report::PageModel> GeraRelatorio();

    // The printer B_Imprime prints on; by default the system's default
    // printer, created for each print. The form does not own it.
    void setPrinter(QPrinter *printer);

public slots:
    void B_ImprimeClick();

protected:
    void FormCreate();
    void RelatorioBeforePrint();

private:
    void refreshGrid();
    void placeFooter();

    std::unique_ptr<Ui::TF_ProcessarContabilizacaoInconsistencia> ui;
    Database &m_db;
    std::unique_ptr<Query> m_query;
    InconsistenciaModel *m_model = nullptr;
    std::unique_ptr<report::Report> m_relatorio;
    std::unique_ptr<report::QueryPipeline> m_pipeline;
    QPrinter *m_printer = nullptr;
};
