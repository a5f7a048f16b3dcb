/*
 * Runs a modal lookup over a caller's SQL and returns one field of each selected row. Open starts
 * the query through the base class, queryOpened fills the model, and each change in the grid's
 * selection passes through selecaoMudou, which keeps row numbers in m_selecao. Those numbers mean
 * something only for the rows now loaded, so they are dropped when the model resets or loses rows.
 * After OK, Open turns them into texts.
 */
#include "dialogs/TF_PesquisaMultiplaSelecao5.h"
#include "ui_TF_PesquisaMultiplaSelecao5.h"

#include "dialogs/PesquisaModelo.h"
#include "platform/db/Query.h"
#include "platform/ui/Glyphs.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <algorithm>
#include <stdexcept>

TF_PesquisaMultiplaSelecao5::TF_PesquisaMultiplaSelecao5(QWidget *parent, Database *database)
    : LookupDialogBase(parent), ui(std::make_unique<Ui::TF_PesquisaMultiplaSelecao5>())
{
    ui->setupUi(this);
    wire({ui->B_OK, ui->B_Cancela, ui->B_Localiza, ui->B_Tabela, ui->Panel1, ui->ComboBox1, ui->ComboBox2,
          ui->Word_Search, ui->RadioMinuscula, ui->RadioIdentico, ui->DBGrid1},
         QStringLiteral("QueryConsulta"), database);
    Glyphs::setUp(ui->B_SelecionarTudo, Glyphs::selecionarTudo());
    ui->DBGrid1->horizontalHeader()->setSectionsClickable(true);
    // QTableView makes a new selection model with each setModel, so this connection holds only
    // while the grid keeps its present model.
    connect(ui->DBGrid1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TF_PesquisaMultiplaSelecao5::selecaoMudou);
    // A search or a sort takes the rows away, and their selection with them.
    connect(m_modelo, &QAbstractItemModel::modelReset, this, [this] { m_selecao.clear(); });
    connect(m_modelo, &QAbstractItemModel::rowsRemoved, this, [this] { m_selecao.clear(); });
    connect(ui->B_SelecionarTudo, &QToolButton::clicked, this, &TF_PesquisaMultiplaSelecao5::B_SelecionarTudoClick);
    connect(ui->DBGrid1, &QAbstractItemView::doubleClicked, this, &TF_PesquisaMultiplaSelecao5::DBGrid1DblClick);
    connect(ui->DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TF_PesquisaMultiplaSelecao5::DBGrid1TitleClick);
}

TF_PesquisaMultiplaSelecao5::~TF_PesquisaMultiplaSelecao5() = default;

void TF_PesquisaMultiplaSelecao5::queryOpened()
{
    m_modelo->carrega(*m_query);
    hideRowIdColumns();
    // The current row starts on the first, without selecting it.
    if (m_modelo->rowCount() > 0) {
        int coluna = 0;
        while (coluna < m_modelo->columnCount() && ui->DBGrid1->isColumnHidden(coluna))
            ++coluna;
        ui->DBGrid1->selectionModel()->setCurrentIndex(m_modelo->index(0, coluna), QItemSelectionModel::NoUpdate);
        ui->DBGrid1->scrollToTop();
    }
}

std::optional<QStringList> TF_PesquisaMultiplaSelecao5::Open(const QString &SQL, int ResultField, int DefaultField,
                                                             int DefaultOperator, pgStyleMultiplaSelecao Style,
                                                             const QString &OrderField)
{
    // Its destructor runs on each way out: cancel, exception or normal return.
    const OpenScope fim{*this};
    openWrapped(SQL, OrderField, Style == pgWordSearchMultiplaSelecao, DefaultField, DefaultOperator);

    if (exec() != QDialog::Accepted)
        return std::nullopt;
    // ResultField counts from 1: 1 reads field 0, while 0 gives -1 and throws. The range is
    // checked only after OK.
    const int campo = ResultField - 1;
    if (campo < 0 || campo >= m_modelo->campos().size())
        throw std::out_of_range("TF_PesquisaMultiplaSelecao5::Open: ResultField out of range");
    QStringList lista;
    for (int linha : std::as_const(m_selecao))
        lista << Pesquisa::texto(m_modelo->valor(linha, campo));
    return lista;
}

// The signal carries only the differences, one index per cell, so rows are reduced to single
// entries first. Deselected rows leave the list before new ones join its end. Rows arriving
// together are sorted: with {4, 1} held, adding 7, 5 and 6 gives {4, 1, 5, 6, 7}.
void TF_PesquisaMultiplaSelecao5::selecaoMudou(const QItemSelection &selecionadas, const QItemSelection &desmarcadas)
{
    QList<int> fora;
    for (const QModelIndex &i : desmarcadas.indexes())
        if (!fora.contains(i.row()))
            fora << i.row();
    for (int linha : std::as_const(fora))
        if (!ui->DBGrid1->selectionModel()->isRowSelected(linha, QModelIndex()))
            m_selecao.removeAll(linha);
    QList<int> novas;
    for (const QModelIndex &i : selecionadas.indexes())
        if (!novas.contains(i.row()) && !m_selecao.contains(i.row()))
            novas << i.row();
    std::sort(novas.begin(), novas.end());
    m_selecao << novas;
}

int TF_PesquisaMultiplaSelecao5::localiza()
{
    const int n = runSearch(query().sql());
    if (n == 1) {
        // The one row found is the user's choice, so it is the result.
        ui->DBGrid1->selectRow(0);
        // selectRow has already run selecaoMudou, so m_selecao holds row 0 when the dialog is
        // accepted.
        B_OKClick();
    }
    return n;
}

void TF_PesquisaMultiplaSelecao5::B_SelecionarTudoClick()
{
    const int n = m_modelo->rowCount();
    if (n == 0)
        return;
    QItemSelectionModel *s = ui->DBGrid1->selectionModel();
    // Select without Clear keeps earlier choices in place: with {3} held and five rows, the result
    // is {3, 0, 1, 2, 4}.
    for (int linha = 0; linha < n; ++linha)
        s->select(m_modelo->index(linha, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TF_PesquisaMultiplaSelecao5::DBGrid1DblClick()
{
    acceptAfterClick();
}

void TF_PesquisaMultiplaSelecao5::DBGrid1TitleClick(int column)
{
    sortByColumn(column);
}
