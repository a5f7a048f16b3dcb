#include "dialogs/TF_PesquisaMultiplaSelecao5.h"
#include "ui_TF_PesquisaMultiplaSelecao5.h"

#include "dialogs/PesquisaAtalhos.h"
#include "dialogs/PesquisaModelo.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/ui/DesignFont.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Glyphs.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <stdexcept>

TF_PesquisaMultiplaSelecao5::TF_PesquisaMultiplaSelecao5(QWidget *parent, Database *database)
    : QDialog(parent), ui(std::make_unique<Ui::TF_PesquisaMultiplaSelecao5>())
{
    DesignFont::install();
    ui->setupUi(this);
    Glyphs::setUp(ui->B_OK, Glyphs::ok());
    Glyphs::setUp(ui->B_Cancela, Glyphs::cancela());
    Glyphs::setUp(ui->B_SelecionarTudo, Glyphs::selecionarTudo());
    Glyphs::setUp(ui->B_Localiza, Glyphs::localiza());
    ui->B_Tabela->setVisible(false);
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));

    m_modelo = new PesquisaModelo(this);
    ui->DBGrid1->setModel(m_modelo);
    ui->DBGrid1->horizontalHeader()->setSectionsClickable(true);
    ui->DBGrid1->horizontalHeader()->setStretchLastSection(true);
    connect(ui->DBGrid1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TF_PesquisaMultiplaSelecao5::selecaoMudou);
    connect(m_modelo, &QAbstractItemModel::modelReset, this, [this] { m_selecao.clear(); });

    const PesquisaMenus menus = PesquisaMenus::cria(this, ui->Word_Search, ui->DBGrid1);
    PopupMenu1 = menus.grade;
    PopupMenu2 = menus.busca;
    Pesquisar1 = menus.acoes.pesquisar;
    OK1 = menus.acoes.ok;
    Cancela1 = menus.acoes.cancela;
    Localizar1 = menus.acoes.localizar;

    connect(Pesquisar1, &QAction::triggered, this, &TF_PesquisaMultiplaSelecao5::Pesquisar1Click);
    connect(OK1, &QAction::triggered, this, &TF_PesquisaMultiplaSelecao5::OK1Click);
    connect(Cancela1, &QAction::triggered, this, &TF_PesquisaMultiplaSelecao5::Cancela1Click);
    connect(Localizar1, &QAction::triggered, this, &TF_PesquisaMultiplaSelecao5::Localizar1Click);
    connect(ui->B_OK, &QToolButton::clicked, this, &TF_PesquisaMultiplaSelecao5::B_OKClick);
    connect(ui->B_Cancela, &QToolButton::clicked, this, &TF_PesquisaMultiplaSelecao5::B_CancelaClick);
    connect(ui->B_SelecionarTudo, &QToolButton::clicked, this, &TF_PesquisaMultiplaSelecao5::B_SelecionarTudoClick);
    connect(ui->B_Localiza, &QToolButton::clicked, this, &TF_PesquisaMultiplaSelecao5::B_LocalizaClick);
    connect(ui->Word_Search, &QLineEdit::textChanged, this, &TF_PesquisaMultiplaSelecao5::Word_SearchChange);
    connect(ui->DBGrid1, &QAbstractItemView::doubleClicked, this, &TF_PesquisaMultiplaSelecao5::DBGrid1DblClick);
    connect(ui->DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TF_PesquisaMultiplaSelecao5::DBGrid1TitleClick);

    setDatabase(database);
}

TF_PesquisaMultiplaSelecao5::~TF_PesquisaMultiplaSelecao5() = default;

void TF_PesquisaMultiplaSelecao5::setDatabase(Database *database)
{
    if (database == m_database && m_query)
        return;
    m_query.reset();
    m_database = database;
    if (!m_database)
        return;
    m_query = std::make_unique<Query>(*m_database);
    m_query->setName(QStringLiteral("QueryConsulta"));
}

Database *TF_PesquisaMultiplaSelecao5::database() const
{
    return m_database;
}

Query &TF_PesquisaMultiplaSelecao5::query()
{
    if (!m_query)
        throw DatabaseError(QStringLiteral("TF_PesquisaMultiplaSelecao5: no database connection"));
    return *m_query;
}

Pesquisa::Condicao TF_PesquisaMultiplaSelecao5::Predicado(const QString &operador, const QString &valor) const
{
    return Pesquisa::predicado(operador, valor);
}

void TF_PesquisaMultiplaSelecao5::carregaGrade()
{
    m_modelo->carrega(*m_query);
    const QStringList campos = m_modelo->campos();
    for (int i = 0; i < campos.size(); ++i)
        ui->DBGrid1->setColumnHidden(i, campos.at(i).toUpper() == QLatin1String("ROWID"));
    ui->DBGrid1->resizeColumnsToContents();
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
    Query &q = query();
    struct Fecha
    {
        TF_PesquisaMultiplaSelecao5 *f;
        ~Fecha()
        {
            f->m_query->close();
            f->m_modelo->limpa();
        }
    } fecha{this};

    q.close();
    q.setSql(Pesquisa::envolve(SQL, OrderField));
    q.open();
    carregaGrade();

    if (Style == pgWordSearchMultiplaSelecao) {
        ui->B_Localiza->setVisible(true);
        ui->Panel1->setVisible(true);
        Pesquisar1->setEnabled(true);
        ui->ComboBox1->clear();
        ui->ComboBox1->addItems(q.fieldNames());
        ui->ComboBox1->setCurrentIndex(DefaultField - 1);
        for (int i = ui->ComboBox1->count() - 1; i >= 0; --i)
            if (ui->ComboBox1->itemText(i).toUpper() == QLatin1String("ROWID"))
                ui->ComboBox1->removeItem(i);
        if (ui->ComboBox1->currentIndex() < 0 && ui->ComboBox1->count() > 0)
            ui->ComboBox1->setCurrentIndex(0);
        ui->ComboBox2->setCurrentIndex(DefaultOperator - 1);
        if (ui->ComboBox2->currentIndex() < 0)
            ui->ComboBox2->setCurrentIndex(0);
        m_modoPesquisa = true;
    } else {
        ui->B_Localiza->setVisible(false);
        ui->Panel1->setVisible(false);
        Pesquisar1->setEnabled(false);
        m_modoPesquisa = false;
    }
    Word_SearchChange();

    if (exec() != QDialog::Accepted)
        return std::nullopt;
    const int campo = ResultField - 1;
    if (campo < 0 || campo >= m_modelo->campos().size())
        throw std::out_of_range("TF_PesquisaMultiplaSelecao5::Open: ResultField out of range");
    QStringList lista;
    for (int linha : std::as_const(m_selecao))
        lista << Pesquisa::texto(m_modelo->valor(linha, campo));
    return lista;
}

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

void TF_PesquisaMultiplaSelecao5::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    QTimer::singleShot(0, this, &TF_PesquisaMultiplaSelecao5::FormShow);
}

void TF_PesquisaMultiplaSelecao5::FormShow()
{
    if (m_modoPesquisa) {
        ui->Word_Search->setFocus();
        ui->Word_Search->selectAll();
    } else {
        ui->DBGrid1->setFocus();
    }
}

Pesquisa::Caixa TF_PesquisaMultiplaSelecao5::caixa() const
{
    if (ui->RadioMinuscula->isChecked())
        return Pesquisa::Caixa::Minusculas;
    if (ui->RadioIdentico->isChecked())
        return Pesquisa::Caixa::Identico;
    return Pesquisa::Caixa::Maiusculas;
}

int TF_PesquisaMultiplaSelecao5::localiza()
{
    Query &q = query();
    PesquisaCursorEspera cursor;
    QStringList linhas = q.sql();
    const QString valor = Pesquisa::aplicaBusca(linhas, ui->ComboBox1->currentText(), caixa(),
                                                ui->ComboBox2->currentText(), ui->Word_Search->text(),
                                                m_modelo->campoDeData(ui->ComboBox1->currentText()));
    q.close();
    m_modelo->limpa();
    q.setSql(linhas);
    q.setParam(Pesquisa::ParametroValor, valor);
    q.open();
    carregaGrade();
    const int n = q.recordCount();
    if (n == 1) {
        // The one row found is the user's choice, so it is the result.
        ui->DBGrid1->selectRow(0);
        B_OKClick();
    }
    return n;
}

void TF_PesquisaMultiplaSelecao5::B_LocalizaClick()
{
    ErrorGuard::run(this, [this] { localiza(); });
}

void TF_PesquisaMultiplaSelecao5::B_SelecionarTudoClick()
{
    const int n = m_modelo->rowCount();
    if (n == 0)
        return;
    QItemSelectionModel *s = ui->DBGrid1->selectionModel();
    for (int linha = 0; linha < n; ++linha)
        s->select(m_modelo->index(linha, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TF_PesquisaMultiplaSelecao5::DBGrid1DblClick()
{
    B_OKClick();
}

void TF_PesquisaMultiplaSelecao5::DBGrid1TitleClick(int column)
{
    ErrorGuard::run(this, [this, column] {
        if (column < 0 || column >= m_modelo->campos().size())
            return;
        Query &q = query();
        PesquisaCursorEspera cursor;
        QStringList linhas = q.sql();
        Pesquisa::aplicaOrdem(linhas, m_modelo->campos().at(column));
        q.close();
        m_modelo->limpa();
        q.setSql(linhas);
        q.open();
        carregaGrade();
    });
}

void TF_PesquisaMultiplaSelecao5::Word_SearchChange()
{
    ui->B_Localiza->setEnabled(!ui->Word_Search->text().isEmpty());
}

void TF_PesquisaMultiplaSelecao5::B_OKClick()
{
    accept();
}

void TF_PesquisaMultiplaSelecao5::B_CancelaClick()
{
    reject();
}

void TF_PesquisaMultiplaSelecao5::Pesquisar1Click()
{
    if (m_modoPesquisa)
        B_LocalizaClick();
}

void TF_PesquisaMultiplaSelecao5::OK1Click()
{
    B_OKClick();
}

void TF_PesquisaMultiplaSelecao5::Cancela1Click()
{
    B_CancelaClick();
}

void TF_PesquisaMultiplaSelecao5::Localizar1Click()
{
    ErrorGuard::run(this, [this] {
        if (localiza() < 2 && isVisible())
            ui->DBGrid1->setFocus();
    });
}
