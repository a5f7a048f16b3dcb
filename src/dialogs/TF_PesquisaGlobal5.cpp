/*
 * Runs a modal lookup over the caller's SELECT and returns one field of the chosen row. Open wraps
 * and opens the query, queryOpened loads the rows into the grid, and localiza reruns the query
 * with the typed condition, accepting the dialog by itself when a single row remains.
 */
#include "dialogs/TF_PesquisaGlobal5.h"
#include "ui_TF_PesquisaGlobal5.h"

#include "dialogs/PesquisaModelo.h"
#include "platform/db/Query.h"

#include <QHeaderView>
#include <stdexcept>

TF_PesquisaGlobal5 *F_PesquisaGlobal5 = nullptr;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget *parent, Database *database)
    : LookupDialogBase(parent), ui(std::make_unique<Ui::TF_PesquisaGlobal5>())
{
    ui->setupUi(this);
    wire({ui->B_OK, ui->B_Cancela, ui->B_Localiza, ui->B_Tabela, ui->Panel1, ui->ComboBox1, ui->ComboBox2,
          ui->Word_Search, ui->RadioMinuscula, ui->RadioIdentico, ui->DBGrid1},
         QStringLiteral("Query"), database);
    ui->DBGrid1->horizontalHeader()->setSectionsClickable(true);
    connect(ui->DBGrid1, &QAbstractItemView::doubleClicked, this, &TF_PesquisaGlobal5::DBGrid1DblClick);
    connect(ui->DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TF_PesquisaGlobal5::DBGrid1TitleClick);
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5() = default;

QVariant TF_PesquisaGlobal5::Open(const QString &SQL, int ResultField, int DefaultField,
                                  int DefaultOperator, pgStyle Style, const QString &OrderField)
{
    Query &q = query();
    // Declared before the query is opened so that its cleanup also runs on an exception; the
    // result is read while it is still alive.
    const OpenScope fim{*this};
    openWrapped(SQL, OrderField, Style == pgWordSearch, DefaultField, DefaultOperator);

    QVariant resultado;
    if (exec() == QDialog::Accepted) {
        // ResultField 1 is field index 0. The range is checked only after acceptance, so
        // cancelling returns an invalid QVariant whatever the number.
        const int campo = ResultField - 1;
        if (campo < 0 || (q.isOpen() && campo >= q.fieldCount()))
            throw std::out_of_range("TF_PesquisaGlobal5::Open: ResultField out of range");
        const int linha = currentRow();
        if (q.isOpen() && linha >= 0) {
            q.setRecNo(linha);
            resultado = Pesquisa::normaliza(q.value(campo));
            // Drops the type of a typed null, so a NULL field looks the same to the caller as a
            // cancelled dialog.
            if (resultado.isNull())
                resultado = QVariant();
        }
    }
    return resultado;
}

void TF_PesquisaGlobal5::queryOpened()
{
    QueryAfterOpen();
}

void TF_PesquisaGlobal5::QueryAfterOpen()
{
    m_modelo->carrega(*m_query);
    hideRowIdColumns();
    goToFirstRow();
}

int TF_PesquisaGlobal5::localiza()
{
    // Starts from the query's current SQL, unlike the report lookup, which wraps the caller's text
    // afresh.
    const int n = runSearch(query().sql());
    if (n == 1)
        B_OKClick();
    else if (n > 1)
        goToFirstRow();
    return n;
}

void TF_PesquisaGlobal5::DBGrid1DblClick()
{
    acceptAfterClick();
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(int column)
{
    sortByColumn(column);
}
