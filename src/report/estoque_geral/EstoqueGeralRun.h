#pragma once

#include "report/estoque_geral/EstoqueGeralFilter.h"
#include "report/estoque_geral/EstoqueGeralLayouts.h"
#include "report/estoque_geral/EstoqueGeralPreparation.h"

#include <QString>
#include <QVariantList>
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

// The fields a run writes into or puts the focus back in.
enum class EstoqueGeralField { Warehouse, ProductionFirst, PackagingFirst, StockDaysFirst, StockDaysLast };

// What a run needs of the window it starts from (TF_REstoqueGeral), so that
// the run reads the filters as one value and never a control.
class EstoqueGeralWindow
{
public:
    virtual ~EstoqueGeralWindow() = default;
    // The report window: parent of messages and of the preview, and its printer.
    virtual TF_Print_Form5 &reportForm() = 0;
    // The run's own focus move out of the field being edited, whose exit handler runs.
    virtual void leaveEditedField() = 0;
    // The filters as the window shows them now.
    virtual EstoqueGeralFilter filter() = 0;
    // A value the run puts into a field (the days in stock that follow from
    // the production period), shown in the window.
    virtual void showText(EstoqueGeralField field, const QString &text) = 0;
    // A refused filter: the focus goes back to its field.
    virtual void focusField(EstoqueGeralField field) = 0;
    // The state the run derived, published by the window.
    virtual void publishRunState(const EstoqueGeralRunState &state) = 0;
};

// The run of report EST03 behind "Visualiza" and "Imprime": the filters read
// once from the window, their checks, the IN-lists and the derived state,
// then the summary statement of the chosen break opened and its layout shown
// or printed. The statements and their preparation live in preparation(), the
// layouts and their print-time handlers in layouts(); both read the run's
// values (values()), which stay until the next run.
class EstoqueGeralRun
{
public:
    enum class Device { Screen, Printer };
    // The last step of a run: shows or prints the report of the break.
    using OutputStep = std::function<void(Device device, report::Report &report, EstoqueGeralBreak quebra)>;

    EstoqueGeralRun(EstoqueGeralWindow &window, Database &db);
    ~EstoqueGeralRun();
    EstoqueGeralRun(const EstoqueGeralRun &) = delete;
    EstoqueGeralRun &operator=(const EstoqueGeralRun &) = delete;

    // The click handler of both run buttons: the report goes to the preview
    // window when Sender is the form's B_Visualiza, else to the printer.
    void Imprime_Visualiza(QObject *Sender);

    // Replaces the output step (tests, the command-line tool). Without one,
    // Screen shows TF_Preview modally and Printer prints on the form's printer.
    void setOutputStep(OutputStep step);
    void defaultOutput(Device device, report::Report &report);

    // Lays a report out with the data of the last run; progress, when given,
    // hears the number of pages after each finished page.
    std::unique_ptr<report::PageModel> generate(report::Report &report, std::function<void(int)> progress = {});

    EstoqueGeralPreparation &preparation() { return m_preparation; }
    EstoqueGeralLayouts &layouts() { return m_layouts; }
    // The values of the last run (those its statements and layouts read).
    const EstoqueGeralRunValues &values() const { return m_values; }

    // Validations of the run on its filters; false after a refusal (message shown).
    bool ValidaPeriodos(const EstoqueGeralFilter &filter);
    bool ValidaDiasEstoque(const EstoqueGeralFilter &filter);

private:
    QVariantList listValues(const QStringList &lines, bool &flag, QString *cabecalho, bool asText);
    bool verificaDataBase(const EstoqueGeralFilter &filter);
    QWidget *parentWidget();

    EstoqueGeralWindow &m_window;
    Database &m_db;
    EstoqueGeralRunValues m_values;
    EstoqueGeralPreparation m_preparation;
    EstoqueGeralLayouts m_layouts;
    OutputStep m_output;
    struct Private;
    std::unique_ptr<Private> d;
};
