#include "dialogs/TF_PesquisaGlobal5Report.h"
#include "ui_TF_PesquisaGlobal5Report.h"

#include "dialogs/PesquisaAtalhos.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/ui/DesignFont.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Glyphs.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <stdexcept>

TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report = nullptr;

namespace
{
const QColor CorSelecao(10, 36, 106);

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
    : QDialog(parent), ui(std::make_unique<Ui::TF_PesquisaGlobal5Report>())
{
    DesignFont::install();
    ui->setupUi(this);
    Glyphs::setUp(ui->B_OK, Glyphs::ok());
    Glyphs::setUp(ui->B_Cancela, Glyphs::cancela());
    Glyphs::setUp(ui->B_Localiza, Glyphs::localiza());
    ui->B_Tabela->setVisible(false);
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    ui->b_SelecionarTodos->setIcon(iconeMarcas(0));
    ui->b_DesmarcarTodos->setIcon(iconeMarcas(1));
    ui->b_InverterSelecao->setIcon(iconeMarcas(2));

    m_modelo = new PesquisaModelo(this);
    QList<int> mapa;
    for (int c = 0; c <= grdAtivo; ++c)
        mapa << -1;
    m_modelo->setMapaColunas(mapa);
    m_modelo->setColunaMarca(grdColunSelecionado, -1);
    ui->cxGrid1->setModel(m_modelo);
    ui->cxGrid1->setItemDelegate(new PesquisaDelegate(
        [this](int linha, bool selecionada) { return cxGrid1DBTableView1CustomDrawCell(linha, selecionada); },
        ui->cxGrid1));
    ui->cxGrid1->setColumnHidden(grdAtivo, true);
    ui->cxGrid1->horizontalHeader()->setSectionsClickable(false);

    const PesquisaMenus menus = PesquisaMenus::cria(this, ui->Word_Search, ui->cxGrid1);
    PopupMenu1 = menus.grade;
    PopupMenu2 = menus.busca;
    Pesquisar1 = menus.acoes.pesquisar;
    OK1 = menus.acoes.ok;
    Cancela1 = menus.acoes.cancela;
    Localizar1 = menus.acoes.localizar;

    connect(Pesquisar1, &QAction::triggered, this, &TF_PesquisaGlobal5Report::Pesquisar1Click);
    connect(OK1, &QAction::triggered, this, &TF_PesquisaGlobal5Report::OK1Click);
    connect(Cancela1, &QAction::triggered, this, &TF_PesquisaGlobal5Report::Cancela1Click);
    connect(Localizar1, &QAction::triggered, this, &TF_PesquisaGlobal5Report::Localizar1Click);
    connect(ui->B_OK, &QToolButton::clicked, this, &TF_PesquisaGlobal5Report::B_OKClick);
    connect(ui->B_Cancela, &QToolButton::clicked, this, &TF_PesquisaGlobal5Report::B_CancelaClick);
    connect(ui->B_Localiza, &QToolButton::clicked, this, &TF_PesquisaGlobal5Report::B_LocalizaClick);
    // clicked, not toggled: setting the boxes from code runs no search.
    connect(ui->chkAtivos, &QCheckBox::clicked, this, &TF_PesquisaGlobal5Report::chkAtivosClick);
    connect(ui->chkInativos, &QCheckBox::clicked, this, &TF_PesquisaGlobal5Report::chkInativosClick);
    connect(ui->b_SelecionarTodos, &QToolButton::clicked, this, &TF_PesquisaGlobal5Report::b_SelecionarTodosClick);
    connect(ui->b_DesmarcarTodos, &QToolButton::clicked, this, &TF_PesquisaGlobal5Report::b_DesmarcarTodosClick);
    connect(ui->b_InverterSelecao, &QToolButton::clicked, this, &TF_PesquisaGlobal5Report::b_InverterSelecaoClick);
    connect(ui->Word_Search, &QLineEdit::textChanged, this, &TF_PesquisaGlobal5Report::Word_SearchChange);
    connect(ui->cxGrid1, &QAbstractItemView::doubleClicked, this,
            &TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick);

    setDatabase(database);
    FormCreate();
}

TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report() = default;

void TF_PesquisaGlobal5Report::setDatabase(Database *database)
{
    if (database == m_database && m_query)
        return;
    m_query.reset();
    m_database = database;
    if (!m_database)
        return;
    m_query = std::make_unique<Query>(*m_database);
    m_query->setName(QStringLiteral("Query"));
}

Database *TF_PesquisaGlobal5Report::database() const
{
    return m_database;
}

Query &TF_PesquisaGlobal5Report::query()
{
    if (!m_query)
        throw DatabaseError(QStringLiteral("TF_PesquisaGlobal5Report: no database connection"));
    return *m_query;
}

void TF_PesquisaGlobal5Report::FormCreate()
{
    ResetParameters();
}

void TF_PesquisaGlobal5Report::ResetParameters()
{
    parametrosPesquisa = TParametrosPesquisa();
}

Pesquisa::Condicao TF_PesquisaGlobal5Report::Predicado(const QString &operador, const QString &valor) const
{
    return Pesquisa::predicado(operador, valor);
}

void TF_PesquisaGlobal5Report::OpenBaseQuery()
{
    Query &q = query();
    q.close();
    m_modelo->limpa();
    q.setSql(Pesquisa::envolveComAlias(parametrosPesquisa.Sql));
    q.open();
    m_modelo->carrega(q);
}

std::optional<QStringList> TF_PesquisaGlobal5Report::Open()
{
    std::optional<QStringList> resultado;
    try {
        TParametrosPesquisa &p = parametrosPesquisa;
        const bool marcas = p.utilizaMultiplasSelecao;
        ui->pnlMultiplasSelecao->setVisible(marcas);
        ui->cxGrid1->setColumnHidden(grdColunSelecionado, !marcas);

        if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(QLatin1String("ATIVO")))
            p.nomeCampoAtivo = QStringLiteral("ATIVO");
        ui->pnlAtivo->setVisible(!p.nomeCampoAtivo.isEmpty());

        OpenBaseQuery();
        Query &q = query();

        ui->Panel1->setVisible(true);
        ui->B_Localiza->setVisible(true);
        Pesquisar1->setEnabled(true);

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
            if (proxima <= ultimaColunaDados)
                mapa[proxima++] = i;
        }
        m_modelo->setMapaColunas(mapa);
        m_modelo->setColunaMarca(grdColunSelecionado, campoSel);
        m_modelo->setTituloColuna(grdColunSelecionado, QString());
        m_modelo->carrega(q);

        for (int c = primeiraColunaDados; c <= ultimaColunaDados; ++c)
            ui->cxGrid1->setColumnHidden(c, mapa.at(c) < 0);
        ui->cxGrid1->setColumnHidden(grdAtivo, true);

        ui->ComboBox1->clear();
        ui->ComboBox1->addItems(colunas);
        // More than three columns (counting the check column) keep their
        // best-fit widths and scroll sideways; fewer share the width.
        m_larguraAjustada = colunas.size() + (marcas ? 1 : 0) > 3;
        ajustaLarguras();

        ui->ComboBox1->setCurrentIndex(p.DefaultField.toInt() - 1);
        if (ui->ComboBox1->currentIndex() < 0 && ui->ComboBox1->count() > 0)
            ui->ComboBox1->setCurrentIndex(0);
        ui->ComboBox2->setCurrentIndex(p.DefaultOperator.toInt() - 1);
        if (ui->ComboBox2->currentIndex() < 0)
            ui->ComboBox2->setCurrentIndex(0);
        Word_SearchChange();

        if (exec() == QDialog::Accepted) {
            QStringList lista;
            if (!marcas) {
                const int campo = parametrosPesquisa.ResultField.toInt() - 1;
                if (campo < 0 || campo >= campos.size())
                    throw std::out_of_range("TF_PesquisaGlobal5Report::Open: ResultField out of range");
                lista << Pesquisa::texto(m_modelo->valor(linhaAtual(), campo));
            } else {
                // Field numbers count from the one right after SEL.
                const int campo = parametrosPesquisa.ResultField.toInt();
                if (campo < 0 || campo >= campos.size())
                    throw std::out_of_range("TF_PesquisaGlobal5Report::Open: ResultField out of range");
                const int n = m_modelo->rowCount();
                for (int linha = 0; linha < n; ++linha)
                    if (n == 1 || m_modelo->marcada(linha))
                        lista << Pesquisa::texto(m_modelo->valor(linha, campo));
            }
            resultado = lista;
            ResetParameters();
        }
    } catch (...) {
        // A caller's SQL the server rejects, and the like: no list, no message.
        resultado.reset();
        ResetParameters();
    }
    if (m_query)
        m_query->close();
    m_modelo->limpa();
    return resultado;
}

void TF_PesquisaGlobal5Report::ajustaLarguras()
{
    QHeaderView *h = ui->cxGrid1->horizontalHeader();
    if (m_larguraAjustada) {
        h->setSectionResizeMode(QHeaderView::Interactive);
        ui->cxGrid1->resizeColumnsToContents();
        ui->cxGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    } else {
        h->setSectionResizeMode(QHeaderView::Stretch);
        h->setSectionResizeMode(grdColunSelecionado, QHeaderView::ResizeToContents);
        ui->cxGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    if (m_larguraAjustada && h->sectionSize(primeiraColunaDados) < 50)
        h->resizeSection(primeiraColunaDados, 50);
}

void TF_PesquisaGlobal5Report::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // After the show has finished: the first search may accept at once, which
    // needs the modal loop running.
    QTimer::singleShot(0, this, &TF_PesquisaGlobal5Report::FormShow);
}

void TF_PesquisaGlobal5Report::FormShow()
{
    ui->Word_Search->setFocus();
    ui->Word_Search->selectAll();
    ui->chkInativos->setChecked(false);
    ui->chkAtivos->setChecked(true);
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::done(int r)
{
    bool canClose = true;
    setResult(r);
    FormCloseQuery(canClose);
    if (canClose)
        QDialog::done(r);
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
    return !ui->pnlAtivo->isHidden();
}

Pesquisa::Caixa TF_PesquisaGlobal5Report::caixa() const
{
    if (ui->RadioMinuscula->isChecked())
        return Pesquisa::Caixa::Minusculas;
    if (ui->RadioIdentico->isChecked())
        return Pesquisa::Caixa::Identico;
    return Pesquisa::Caixa::Maiusculas;
}

int TF_PesquisaGlobal5Report::linhaAtual() const
{
    if (m_modelo->rowCount() == 0)
        return -1;
    const QModelIndex i = ui->cxGrid1->currentIndex();
    return i.isValid() ? i.row() : 0;
}

void TF_PesquisaGlobal5Report::vaiParaPrimeira()
{
    if (m_modelo->rowCount() == 0)
        return;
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
        return -1;
    }
    Query &q = query();
    PesquisaCursorEspera cursor;
    QStringList linhas = Pesquisa::envolveComAlias(parametrosPesquisa.Sql);
    const QString valor = Pesquisa::aplicaBusca(linhas, ui->ComboBox1->currentText(), caixa(),
                                                ui->ComboBox2->currentText(), ui->Word_Search->text(),
                                                m_modelo->campoDeData(ui->ComboBox1->currentText()));
    if (filtroAtivoVisivel()) {
        // The flag's name comes from the caller or is the fixed "ATIVO", never
        // from what the user types.
        const QString &nome = parametrosPesquisa.nomeCampoAtivo;
        if (ativos && !inativos)
            linhas << QStringLiteral(" AND ") + nome + QStringLiteral(" = 1 ");
        else if (!ativos && inativos)
            linhas << QStringLiteral(" AND ") + nome + QStringLiteral(" = 0 ");
        else
            linhas << QString();
    }
    q.close();
    m_modelo->limpa();
    q.setSql(linhas);
    q.setParam(Pesquisa::ParametroValor, valor);
    q.open();
    m_modelo->carrega(q);
    if (m_larguraAjustada)
        ajustaLarguras();
    const int n = q.recordCount();
    if (n == 1)
        B_OKClick();
    else if (n > 1)
        vaiParaPrimeira();
    return n;
}

void TF_PesquisaGlobal5Report::B_LocalizaClick()
{
    ErrorGuard::run(this, [this] { localiza(); });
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
    if (parametrosPesquisa.utilizaMultiplasSelecao)
        m_modelo->setMarcada(linhaAtual(), true);
    B_OKClick();
}

template<class F>
void TF_PesquisaGlobal5Report::marcaTodas(F novaMarca)
{
    const int n = m_modelo->rowCount();
    if (n == 0)
        return;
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

void TF_PesquisaGlobal5Report::Word_SearchChange()
{
    ui->B_Localiza->setEnabled(!ui->Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5Report::B_OKClick()
{
    accept();
}

void TF_PesquisaGlobal5Report::B_CancelaClick()
{
    reject();
}

void TF_PesquisaGlobal5Report::Pesquisar1Click()
{
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::OK1Click()
{
    B_OKClick();
}

void TF_PesquisaGlobal5Report::Cancela1Click()
{
    B_CancelaClick();
}

void TF_PesquisaGlobal5Report::Localizar1Click()
{
    ErrorGuard::run(this, [this] {
        const int n = localiza();
        if (n >= 0 && n < 2 && isVisible())
            ui->cxGrid1->setFocus();
    });
}

PesquisaDelegate::Cores TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell(int linha, bool selecionada) const
{
    if (selecionada)
        return {CorSelecao, Qt::white};
    const QColor fundo = ui->cxGrid1->palette().color(QPalette::Base);
    if (!filtroAtivoVisivel() || Pesquisa::texto(m_modelo->valor(linha, m_campoAtivo)) == QLatin1String("1"))
        return {fundo, Qt::black};
    return {fundo, Qt::red};
}
