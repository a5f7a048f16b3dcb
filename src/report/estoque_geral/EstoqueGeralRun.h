#pragma once

#include "report/estoque_geral/EstoqueGeralFilters.h"
#include "report/estoque_geral/EstoqueGeralLayouts.h"
#include "report/estoque_geral/EstoqueGeralPreparation.h"
#include "report/estoque_geral/EstoqueGeralRunState.h"

#include <QString>
#include <functional>
#include <memory>

class Database;
class QObject;
class TF_Print_Form5;
namespace report
{
class Report;
class PageModel;
}

// The run of report EST03 behind "Visualiza" and "Imprime": the checks of the
// filters, the IN-lists and the run state, then the summary statement of the
// chosen break opened and its layout shown or printed.
//
// The filters are read from the controls of the window at the moment of use;
// the statements and their preparation live in preparation(), the layouts
// and their print-time handlers in layouts().
class EstoqueGeralRun
{
public:
    enum class Device { Screen, Printer };
    // The last step of a run: shows or prints the report of the break.
    // report is null for a break whose layout does not exist.
    using OutputStep = std::function<void(Device device, report::Report *report, int quebra)>;

    // form: the EST03 window, whose controls are the filters; state: the run
    // state it carries, written here and read by the preparation and layouts.
    EstoqueGeralRun(TF_Print_Form5 &form, EstoqueGeralRunState &state, Database &db);
    // The same for a window that carries its run state (TF_REstoqueGeral).
    template<class Form>
    EstoqueGeralRun(Form &form, Database &db) : EstoqueGeralRun(form, static_cast<EstoqueGeralRunState &>(form), db)
    {
    }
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

    // Lays a report out with the data of the last run; progress, when given,
    // hears the number of pages after each finished page.
    std::unique_ptr<report::PageModel> generate(report::Report &report, std::function<void(int)> progress = {});

    EstoqueGeralPreparation &preparation() { return m_preparation; }
    EstoqueGeralLayouts &layouts() { return m_layouts; }

    // Validations of the run; false after a refusal (message shown).
    bool ValidaPeriodos();
    bool ValidaDiasEstoque();

private:
    void preencheLista(const char *memoName, int chave, double &flag, QString *cabecalho, bool asText);
    bool verificaDataBase();

    TF_Print_Form5 &m_form;
    EstoqueGeralRunState &m_state;
    Database &m_db;
    EstoqueGeralPreparation m_preparation;
    EstoqueGeralLayouts m_layouts;
    OutputStep m_output;
    struct Private;
    std::unique_ptr<Private> d;
};
