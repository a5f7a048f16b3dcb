/*
 * Runs a modal lookup that returns one field of the current row or of every checked row, with an
 * optional filter on an active flag. The caller fills parametrosPesquisa and calls Open, which
 * opens the wrapped SQL to learn its fields, maps them to grid columns and runs the dialog.
 * FormShow starts the first search, and localiza rebuilds the SQL for each one. Open puts the
 * parameters back to their defaults on every way out, so they must be filled again before the next
 * call.
 */
#include "dialogs/TF_PesquisaGlobal5Report.h"
#include "ui_TF_PesquisaGlobal5Report.h"

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QScopeGuard>
#include <QToolButton>
#include <stdexcept>

TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report = nullptr;

namespace
{
const QColor CorSelecao(10, 36, 106);

// tipo 0 ticks both boxes, 1 ticks neither and 2 ticks only the first. The second box is drawn
// later and covers the corner where they overlap.
QIcon iconeMarcas(int tipo)
{
    // Small drawn glyphs: all checked, none checked, inverted.
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    auto caixa = [&g](QRect r, bool marcada) {
        g.setPen(QPen(Qt::black, 1));
        g.setBrush(Qt::white);
        g.drawRect(r);
        if (marcada) {
            g.setPen(QPen(QColor(0, 100, 0), 1.6));
            g.drawLine(r.left() + 1, r.center().y(), r.center().x(), r.bottom() - 1);
            g.drawLine(r.center().x(), r.bottom() - 1, r.right() - 1, r.top() + 1);
        }
    };
    caixa(QRect(1, 1, 8, 8), tipo != 1);
    caixa(QRect(6, 6, 8, 8), tipo == 0);
    return QIcon(p);
}
}

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget *parent, Database *database)
    : LookupDialogBase(parent), ui(std::make_unique<Ui::TF_PesquisaGlobal5Report>())
{
    ui->setupUi(this);
    wire({ui->B_OK, ui->B_Cancela, ui->B_Localiza, ui->B_Tabela, ui->Panel1, ui->ComboBox1, ui->ComboBox2,
          ui->Word_Search, ui->RadioMinuscula, ui->RadioIdentico, ui->cxGrid1},
         QStringLiteral("Query"), database);
    ui->b_SelecionarTodos->setIcon(iconeMarcas(0));
    ui->b_DesmarcarTodos->setIcon(iconeMarcas(1));
    ui->b_InverterSelecao->setIcon(iconeMarcas(2));

    // -1 means that no field feeds the grid column. The list needs grdAtivo + 1 entries so that
    // grdAtivo itself is a valid index; Open replaces this empty map once it knows the fields.
    m_modelo->setMapaColunas(QList<int>(grdAtivo + 1, -1));
    m_modelo->setColunaMarca(grdColunSelecionado, -1);
    // The delegate asks this form for the colours of a row. The grid is its parent and deletes it.
    ui->cxGrid1->setItemDelegate(new PesquisaDelegate(
        [this](int linha, bool selecionada) { return cxGrid1DBTableView1CustomDrawCell(linha, selecionada); },
        ui->cxGrid1));
    ui->cxGrid1->setColumnHidden(grdAtivo, true);
    ui->cxGrid1->horizontalHeader()->setSectionsClickable(false);

    // clicked, not toggled: setting the boxes from code runs no search.
    connect(ui->chkAtivos, &QCheckBox::clicked, this, &TF_PesquisaGlobal5Report::chkAtivosClick);
    connect(ui->chkInativos, &QCheckBox::clicked, this, &TF_PesquisaGlobal5Report::chkInativosClick);
    connect(ui->b_SelecionarTodos, &QToolButton::clicked, this, &TF_PesquisaGlobal5Report::b_SelecionarTodosClick);
    connect(ui->b_DesmarcarTodos, &QToolButton::clicked, this, &TF_PesquisaGlobal5Report::b_DesmarcarTodosClick);
    connect(ui->b_InverterSelecao, &QToolButton::clicked, this, &TF_PesquisaGlobal5Report::b_InverterSelecaoClick);
    connect(ui->cxGrid1, &QAbstractItemView::doubleClicked, this,
            &TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick);

    FormCreate();
}

TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report() = default;

void TF_PesquisaGlobal5Report::FormCreate()
{
    ResetParameters();
}

void TF_PesquisaGlobal5Report::ResetParameters()
{
    parametrosPesquisa = TParametrosPesquisa();
}

void TF_PesquisaGlobal5Report::queryOpened()
{
    m_modelo->carrega(*m_query);
}

// The query is closed and the model emptied before the new statement runs, so a failing statement
// leaves no rows of an earlier lookup behind.
void TF_PesquisaGlobal5Report::OpenBaseQuery()
{
    Query &q = query();
    q.close();
    m_modelo->limpa();
    q.setSql(Pesquisa::envolveComAlias(parametrosPesquisa.Sql));
    q.open();
}

// nullopt means cancelled or rejected SQL. An accepted dialog gives a list, which is empty when
// several rows were listed and none was checked.
std::optional<QStringList> TF_PesquisaGlobal5Report::Open()
{
    // Every way out leaves the query closed and the parameters at their defaults.
    const OpenScope fechada{*this};
    // Guards run in reverse order of declaration: the parameters are reset first, then fechada
    // ends. The references and values taken from p are used only before that.
    const auto padroes = qScopeGuard([this] { ResetParameters(); });

    TParametrosPesquisa &p = parametrosPesquisa;
    const bool marcas = p.utilizaMultiplasSelecao;
    ui->pnlMultiplasSelecao->setVisible(marcas);
    ui->cxGrid1->setColumnHidden(grdColunSelecionado, !marcas);

    if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(QLatin1String("ATIVO")))
        p.nomeCampoAtivo = QStringLiteral("ATIVO");
    // This visibility is also the switch that filtroAtivoVisivel reads, so it decides whether
    // localiza adds the flag condition.
    ui->pnlAtivo->setVisible(!p.nomeCampoAtivo.isEmpty());

    try {
        OpenBaseQuery();
    } catch (const DatabaseError &e) {
        // A caller's SQL that the server rejects: no list, no message. A
        // connection or database that fails reaches the caller.
        if (e.statementRejected())
            return std::nullopt;
        throw;
    }
    Query &q = query();

    // Columns: SEL feeds the check column, the active flag the hidden
    // grdAtivo column, every other field the next data column in order.
    const QStringList campos = q.fieldNames();
    m_campoAtivo = -1;
    int campoSel = -1;
    QList<int> mapa(grdAtivo + 1, -1);
    QStringList colunas;
    int proxima = primeiraColunaDados;
    for (int i = 0; i < campos.size(); ++i) {
        const QString nome = campos.at(i).toUpper();
        if (!p.nomeCampoAtivo.isEmpty() && nome == p.nomeCampoAtivo.toUpper() && m_campoAtivo < 0) {
            m_campoAtivo = i;
            mapa[grdAtivo] = i;
            continue;
        }
        if (marcas && nome == QLatin1String("SEL") && campoSel < 0) {
            campoSel = i;
            continue;
        }
        colunas << campos.at(i);
        // Fields beyond the last data column get no place in the grid, but they remain in colunas,
        // which goes to the search panel.
        if (proxima <= ultimaColunaDados)
            mapa[proxima++] = i;
    }
    m_modelo->setMapaColunas(mapa);
    m_modelo->setColunaMarca(grdColunSelecionado, campoSel);
    m_modelo->setTituloColuna(grdColunSelecionado, QString());
    m_modelo->carrega(q);

    // A data column that received no field still has -1 in the map and is hidden.
    for (int c = primeiraColunaDados; c <= ultimaColunaDados; ++c)
        ui->cxGrid1->setColumnHidden(c, mapa.at(c) < 0);
    ui->cxGrid1->setColumnHidden(grdAtivo, true);

    // Always in search mode.
    showSearchPanel(true, colunas, p.DefaultField.toInt(), p.DefaultOperator.toInt());
    // More than three columns (counting the check column) keep their
    // best-fit widths and scroll sideways; fewer share the width.
    const bool ajustadas = colunas.size() + (marcas ? 1 : 0) > 3;
    // Three data columns alone share the width; the same three plus the check column make four and
    // keep their own widths.
    fitColumns(!ajustadas);
    QHeaderView *h = ui->cxGrid1->horizontalHeader();
    // With shared widths the check column takes only what it needs. In the other case the first
    // data column is widened to at least 50 pixels.
    if (!ajustadas)
        h->setSectionResizeMode(grdColunSelecionado, QHeaderView::ResizeToContents);
    else if (h->sectionSize(primeiraColunaDados) < 50)
        h->resizeSection(primeiraColunaDados, 50);

    if (exec() != QDialog::Accepted)
        return std::nullopt;
    QStringList lista;
    if (!marcas) {
        // Without check marks the number counts from 1 over all fields, so ResultField 1 reads
        // field 0.
        const int campo = p.ResultField.toInt() - 1;
        if (campo < 0 || campo >= campos.size())
            throw std::out_of_range("TF_PesquisaGlobal5Report::Open: ResultField out of range");
        lista << Pesquisa::texto(m_modelo->valor(currentRow(), campo));
    } else {
        // Field numbers count from the one right after SEL.
        const int campo = p.ResultField.toInt();
        // No 1 is subtracted here, because SEL is expected as field 0: ResultField 1 then reads
        // the field next to it.
        if (campo < 0 || campo >= campos.size())
            throw std::out_of_range("TF_PesquisaGlobal5Report::Open: ResultField out of range");
        const int n = m_modelo->rowCount();
        // A single listed row is returned even when unchecked. This matches localiza, which
        // accepts the dialog on a single match without marking the row.
        for (int linha = 0; linha < n; ++linha)
            if (n == 1 || m_modelo->marcada(linha))
                lista << Pesquisa::texto(m_modelo->valor(linha, campo));
    }
    return lista;
}

void TF_PesquisaGlobal5Report::FormShow()
{
    ui->Word_Search->setFocus();
    ui->Word_Search->selectAll();
    // The boxes are set before the search because localiza reads them. setChecked does not emit
    // clicked, so their handlers add no further searches.
    ui->chkInativos->setChecked(false);
    ui->chkAtivos->setChecked(true);
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::done(int r)
{
    bool canClose = true;
    // The result is stored early because FormCloseQuery reads it to tell acceptance from
    // cancelling.
    setResult(r);
    FormCloseQuery(canClose);
    if (canClose)
        LookupDialogBase::done(r);
}

void TF_PesquisaGlobal5Report::FormCloseQuery(bool &CanClose)
{
    // The parameters of an accepted dialog are still needed for its result
    // and are reset by Open afterwards.
    if (result() != QDialog::Accepted)
        ResetParameters();
    CanClose = true;
}

bool TF_PesquisaGlobal5Report::filtroAtivoVisivel() const
{
    // isVisible would also be false while the dialog itself is not yet on screen; isHidden reports
    // only whether the panel was hidden.
    return !ui->pnlAtivo->isHidden();
}

void TF_PesquisaGlobal5Report::vaiParaPrimeira()
{
    if (m_modelo->rowCount() == 0)
        return;
    // The current cell is set in the first data column, since the check column is hidden when
    // check marks are off.
    ui->cxGrid1->setCurrentIndex(m_modelo->index(0, primeiraColunaDados));
    ui->cxGrid1->scrollToTop();
}

int TF_PesquisaGlobal5Report::localiza()
{
    const bool ativos = ui->chkAtivos->isChecked();
    const bool inativos = ui->chkInativos->isChecked();
    if (filtroAtivoVisivel() && !ativos && !inativos) {
        Messages::show(this, QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"),
                       Messages::Kind::Information, QMessageBox::Ok);
        // -1 tells that no search ran, as opposed to 0 for a search without matches.
        return -1;
    }
    QStringList filtroAtivo;
    if (filtroAtivoVisivel()) {
        // The flag's name comes from the caller or is the fixed "ATIVO", never
        // from what the user types.
        const QString &nome = parametrosPesquisa.nomeCampoAtivo;
        // Each condition begins with " AND " because it continues the WHERE clause of the search,
        // for example " AND ATIVO = 1 ". With both boxes checked the entry is empty, so rows whose
        // flag is NULL are listed too.
        if (ativos && !inativos)
            filtroAtivo << QStringLiteral(" AND ") + nome + QStringLiteral(" = 1 ");
        else if (!ativos && inativos)
            filtroAtivo << QStringLiteral(" AND ") + nome + QStringLiteral(" = 0 ");
        else
            filtroAtivo << QString();
    }
    // The list is rebuilt from the caller's SQL.
    const int n = runSearch(Pesquisa::envolveComAlias(parametrosPesquisa.Sql), filtroAtivo);
    // A single match closes the dialog at once with that row. With no match it stays open for
    // another try.
    if (n == 1)
        B_OKClick();
    else if (n > 1)
        vaiParaPrimeira();
    return n;
}

void TF_PesquisaGlobal5Report::chkAtivosClick()
{
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::chkInativosClick()
{
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick()
{
    if (m_modelo->rowCount() == 0)
        return;
    // Open returns only marked rows when several are listed, so the double-clicked row has to be
    // marked before accepting. Rows marked earlier stay in the result.
    if (parametrosPesquisa.utilizaMultiplasSelecao)
        m_modelo->setMarcada(currentRow(), true);
    acceptAfterClick();
}

// novaMarca receives a row's present mark and returns the new one, which lets the three buttons
// share this loop. It covers only the rows now in the model, that is, the result of the last
// search.
template<class F>
void TF_PesquisaGlobal5Report::marcaTodas(F novaMarca)
{
    const int n = m_modelo->rowCount();
    if (n == 0)
        return;
    // Remembered so that the user's current cell is put back after the loop.
    const QModelIndex atual = ui->cxGrid1->currentIndex();
    for (int linha = 0; linha < n; ++linha)
        m_modelo->setMarcada(linha, novaMarca(m_modelo->marcada(linha)));
    if (atual.isValid())
        ui->cxGrid1->setCurrentIndex(atual);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick()
{
    marcaTodas([](bool) { return true; });
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick()
{
    marcaTodas([](bool) { return false; });
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick()
{
    marcaTodas([](bool marcada) { return !marcada; });
}

PesquisaDelegate::Cores TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell(int linha, bool selecionada) const
{
    // Selection is tested first, so a selected inactive row is white on the selection colour and
    // not red.
    if (selecionada)
        return {CorSelecao, Qt::white};
    const QColor fundo = ui->cxGrid1->palette().color(QPalette::Base);
    // Going through Pesquisa::texto lets a flag delivered as 1 or 1.0 compare equal to "1". Any
    // other value, including NULL, which reads as "", paints the row red.
    if (!filtroAtivoVisivel() || Pesquisa::texto(m_modelo->valor(linha, m_campoAtivo)) == QLatin1String("1"))
        return {fundo, Qt::black};
    return {fundo, Qt::red};
}
