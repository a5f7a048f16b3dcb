#include "dialogs/TF_PesquisaGlobal5.h"
#include "ui_TF_PesquisaGlobal5.h"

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
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <stdexcept>

TF_PesquisaGlobal5 *F_PesquisaGlobal5 = nullptr;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget *parent, Database *database)
    : QDialog(parent), ui(std::make_unique<Ui::TF_PesquisaGlobal5>())
{
    DesignFont::install();
    ui->setupUi(this);
    Glyphs::setUp(ui->B_OK, Glyphs::ok());
    Glyphs::setUp(ui->B_Cancela, Glyphs::cancela());
    Glyphs::setUp(ui->B_Localiza, Glyphs::localiza());
    ui->B_Tabela->setVisible(false);
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));

    m_modelo = new PesquisaModelo(this);
    ui->DBGrid1->setModel(m_modelo);
    ui->DBGrid1->horizontalHeader()->setSectionsClickable(true);
    ui->DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    ui->DBGrid1->horizontalHeader()->setStretchLastSection(true);

    const PesquisaMenus menus = PesquisaMenus::cria(this, ui->Word_Search, ui->DBGrid1);
    PopupMenu1 = menus.grade;
    PopupMenu2 = menus.busca;
    Pesquisar1 = menus.acoes.pesquisar;
    OK1 = menus.acoes.ok;
    Cancela1 = menus.acoes.cancela;
    Localizar1 = menus.acoes.localizar;

    connect(Pesquisar1, &QAction::triggered, this, &TF_PesquisaGlobal5::Pesquisar1Click);
    connect(OK1, &QAction::triggered, this, &TF_PesquisaGlobal5::OK1Click);
    connect(Cancela1, &QAction::triggered, this, &TF_PesquisaGlobal5::Cancela1Click);
    connect(Localizar1, &QAction::triggered, this, &TF_PesquisaGlobal5::Localizar1Click);
    connect(ui->B_OK, &QToolButton::clicked, this, &TF_PesquisaGlobal5::B_OKClick);
    connect(ui->B_Cancela, &QToolButton::clicked, this, &TF_PesquisaGlobal5::B_CancelaClick);
    connect(ui->B_Localiza, &QToolButton::clicked, this, &TF_PesquisaGlobal5::B_LocalizaClick);
    connect(ui->Word_Search, &QLineEdit::textChanged, this, &TF_PesquisaGlobal5::Word_SearchChange);
    connect(ui->DBGrid1, &QAbstractItemView::doubleClicked, this, &TF_PesquisaGlobal5::DBGrid1DblClick);
    connect(ui->DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TF_PesquisaGlobal5::DBGrid1TitleClick);

    setDatabase(database);
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5() = default;

void TF_PesquisaGlobal5::setDatabase(Database *database)
{
    if (database == m_database && m_query)
        return;
    m_query.reset();
    m_database = database;
    if (!m_database)
        return;
    m_query = std::make_unique<Query>(*m_database);
    m_query->setName(QStringLiteral("Query"));
    m_query->afterOpen = [this](Query &) { QueryAfterOpen(); };
}

Database *TF_PesquisaGlobal5::database() const
{
    return m_database;
}

Query &TF_PesquisaGlobal5::query()
{
    if (!m_query)
        throw DatabaseError(QStringLiteral("TF_PesquisaGlobal5: no database connection"));
    return *m_query;
}

QVariant TF_PesquisaGlobal5::Open(const QString &SQL, int ResultField, int DefaultField,
                                  int DefaultOperator, pgStyle Style, const QString &OrderField)
{
    Query &q = query();
    struct Fecha
    {
        TF_PesquisaGlobal5 *f;
        ~Fecha()
        {
            f->m_query->close();
            f->m_modelo->limpa();
        }
    } fecha{this};

    q.close();
    q.setSql(Pesquisa::envolve(SQL, OrderField));
    q.open();

    if (Style == pgWordSearch) {
        ui->B_Localiza->setVisible(true);
        ui->Panel1->setVisible(true);
        Pesquisar1->setEnabled(true);
        ui->ComboBox1->clear();
        ui->ComboBox1->addItems(q.fieldNames());
        ui->ComboBox1->setCurrentIndex(DefaultField - 1);
        // Removing an item before the selected one keeps the same column selected.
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

    QVariant resultado;
    if (exec() == QDialog::Accepted) {
        const int campo = ResultField - 1;
        if (campo < 0 || (q.isOpen() && campo >= q.fieldCount()))
            throw std::out_of_range("TF_PesquisaGlobal5::Open: ResultField out of range");
        const int linha = linhaAtual();
        if (q.isOpen() && linha >= 0) {
            q.setRecNo(linha);
            resultado = Pesquisa::normaliza(q.value(campo));
            if (resultado.isNull())
                resultado = QVariant();
        }
    }
    return resultado;
}

Pesquisa::Condicao TF_PesquisaGlobal5::Predicado(const QString &operador, const QString &valor) const
{
    return Pesquisa::predicado(operador, valor);
}

void TF_PesquisaGlobal5::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // After the show has finished, so that a modal loop is running.
    QTimer::singleShot(0, this, &TF_PesquisaGlobal5::FormShow);
}

void TF_PesquisaGlobal5::FormShow()
{
    if (m_modoPesquisa) {
        ui->Word_Search->setFocus();
        ui->Word_Search->selectAll();
    } else {
        ui->DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal5::QueryAfterOpen()
{
    m_modelo->carrega(*m_query);
    const QStringList campos = m_modelo->campos();
    for (int i = 0; i < campos.size(); ++i)
        ui->DBGrid1->setColumnHidden(i, campos.at(i).toUpper() == QLatin1String("ROWID"));
    ui->DBGrid1->resizeColumnsToContents();
    vaiParaPrimeira();
}

void TF_PesquisaGlobal5::vaiParaPrimeira()
{
    if (m_modelo->rowCount() == 0)
        return;
    int coluna = 0;
    while (coluna < m_modelo->columnCount() && ui->DBGrid1->isColumnHidden(coluna))
        ++coluna;
    ui->DBGrid1->setCurrentIndex(m_modelo->index(0, coluna));
    ui->DBGrid1->scrollToTop();
}

int TF_PesquisaGlobal5::linhaAtual() const
{
    if (m_modelo->rowCount() == 0)
        return -1;
    const QModelIndex i = ui->DBGrid1->currentIndex();
    return i.isValid() ? i.row() : 0;
}

Pesquisa::Caixa TF_PesquisaGlobal5::caixa() const
{
    if (ui->RadioMinuscula->isChecked())
        return Pesquisa::Caixa::Minusculas;
    if (ui->RadioIdentico->isChecked())
        return Pesquisa::Caixa::Identico;
    return Pesquisa::Caixa::Maiusculas;
}

void TF_PesquisaGlobal5::Word_SearchChange()
{
    ui->B_Localiza->setEnabled(!ui->Word_Search->text().isEmpty());
}

int TF_PesquisaGlobal5::localiza()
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
    const int n = q.recordCount();
    if (n == 1)
        B_OKClick();
    else if (n > 1)
        vaiParaPrimeira();
    return n;
}

void TF_PesquisaGlobal5::B_LocalizaClick()
{
    ErrorGuard::run(this, [this] { localiza(); });
}

void TF_PesquisaGlobal5::B_OKClick()
{
    accept();
}

void TF_PesquisaGlobal5::B_CancelaClick()
{
    reject();
}

void TF_PesquisaGlobal5::DBGrid1DblClick()
{
    B_OKClick();
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(int column)
{
    ErrorGuard::run(this, [this, column] {
        const int campo = m_modelo->campoDaColuna(column);
        if (campo < 0)
            return;
        Query &q = query();
        PesquisaCursorEspera cursor;
        QStringList linhas = q.sql();
        Pesquisa::aplicaOrdem(linhas, m_modelo->campos().at(campo));
        q.close();
        m_modelo->limpa();
        q.setSql(linhas);
        q.open();
    });
}

void TF_PesquisaGlobal5::Pesquisar1Click()
{
    if (m_modoPesquisa)
        B_LocalizaClick();
}

void TF_PesquisaGlobal5::OK1Click()
{
    B_OKClick();
}

void TF_PesquisaGlobal5::Cancela1Click()
{
    B_CancelaClick();
}

void TF_PesquisaGlobal5::Localizar1Click()
{
    ErrorGuard::run(this, [this] {
        // Two or more rows: the focus stays in the search text.
        if (localiza() < 2 && isVisible())
            ui->DBGrid1->setFocus();
    });
}
