/*
 * Keeps one query, one model and one set of controls in step for a lookup dialog. A SELECT is
 * wrapped and opened, afterOpen calls queryOpened to hand the rows on, and each search or title
 * sort then puts a changed SQL text into the same query and opens it again. wire has to run before
 * the other methods, because they use the controls, model and actions it stores. The query exists
 * only while a connection is set. Buttons, menu items and keys end in the same few slots, and
 * searches and sorts started there run under ErrorGuard.
 */
#include "dialogs/LookupDialog.h"

#include "dialogs/PesquisaAtalhos.h"
#include "dialogs/PesquisaModelo.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/ui/DesignFont.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Glyphs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

LookupDialogBase::LookupDialogBase(QWidget *parent)
    : QDialog(parent)
{
    DesignFont::install();
}

LookupDialogBase::~LookupDialogBase() = default;

void LookupDialogBase::wire(const Controls &c, const QString &queryName, Database *database)
{
    m_controls = c;
    Glyphs::setUp(c.B_OK, Glyphs::ok());
    Glyphs::setUp(c.B_Cancela, Glyphs::cancela());
    Glyphs::setUp(c.B_Localiza, Glyphs::localiza());
    c.B_Tabela->setVisible(false);
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));

    m_modelo = new PesquisaModelo(this);
    c.grid->setModel(m_modelo);

    const PesquisaMenus menus = PesquisaMenus::cria(this, c.Word_Search, c.grid);
    PopupMenu1 = menus.grade;
    PopupMenu2 = menus.busca;
    Pesquisar1 = menus.acoes.pesquisar;
    OK1 = menus.acoes.ok;
    Cancela1 = menus.acoes.cancela;
    Localizar1 = menus.acoes.localizar;

    connect(Pesquisar1, &QAction::triggered, this, &LookupDialogBase::Pesquisar1Click);
    connect(OK1, &QAction::triggered, this, &LookupDialogBase::OK1Click);
    connect(Cancela1, &QAction::triggered, this, &LookupDialogBase::Cancela1Click);
    connect(Localizar1, &QAction::triggered, this, &LookupDialogBase::Localizar1Click);
    connect(c.B_OK, &QToolButton::clicked, this, &LookupDialogBase::B_OKClick);
    connect(c.B_Cancela, &QToolButton::clicked, this, &LookupDialogBase::B_CancelaClick);
    connect(c.B_Localiza, &QToolButton::clicked, this, &LookupDialogBase::B_LocalizaClick);
    connect(c.Word_Search, &QLineEdit::textChanged, this, &LookupDialogBase::Word_SearchChange);

    // Stored before setDatabase, which gives this name to the query it creates.
    m_queryName = queryName;
    setDatabase(database);
}

void LookupDialogBase::setDatabase(Database *database)
{
    // The same connection with a live query changes nothing, so the query keeps its text and any
    // rows it has open.
    if (database == m_database && m_query)
        return;
    // The old query is destroyed while its connection is still the current one. With a null
    // database the dialog then stays without a query, and query() throws.
    m_query.reset();
    m_database = database;
    if (!m_database)
        return;
    m_query = std::make_unique<Query>(*m_database);
    m_query->setName(m_queryName);
    m_query->afterOpen = [this](Query &) { queryOpened(); };
}

Database *LookupDialogBase::database() const
{
    return m_database;
}

Query &LookupDialogBase::query()
{
    // metaObject() is virtual, so the message names the concrete dialog and not this base class.
    if (!m_query)
        throw DatabaseError(QStringLiteral("%1: no database connection").arg(QLatin1String(metaObject()->className())));
    return *m_query;
}

Pesquisa::Condicao LookupDialogBase::Predicado(const QString &operador, const QString &valor) const
{
    return Pesquisa::predicado(operador, valor);
}

LookupDialogBase::OpenScope::~OpenScope()
{
    // Tests m_query itself instead of calling query(), whose exception must not leave a
    // destructor.
    if (dialog.m_query)
        dialog.m_query->close();
    dialog.m_modelo->limpa();
}

void LookupDialogBase::openWrapped(const QString &sql, const QString &orderField, bool search, int defaultField,
                                   int defaultOperator)
{
    // Fetched first, so that a missing connection throws before the panel or the grid has changed.
    Query &q = query();
    q.close();
    q.setSql(Pesquisa::envolve(sql, orderField));
    q.open();
    showSearchPanel(search, q.fieldNames(), defaultField, defaultOperator);
    // Comes after the open, because the widths are measured on the rows now in the grid.
    fitColumns();
}

void LookupDialogBase::showSearchPanel(bool search, const QStringList &fields, int defaultField, int defaultOperator)
{
    m_controls.B_Localiza->setVisible(search);
    m_controls.Panel1->setVisible(search);
    Pesquisar1->setEnabled(search);
    m_modoPesquisa = search;
    if (search) {
        QComboBox *colunas = m_controls.ComboBox1;
        colunas->clear();
        colunas->addItems(fields);
        // defaultField counts from 1 and includes ROWID. With ROWID, CODE, NAME and a default of
        // 3, index 2 (NAME) is selected; removing ROWID moves it to index 1, still NAME. The loop
        // runs backwards so that a removal does not shift the items still to be tested.
        colunas->setCurrentIndex(defaultField - 1);
        // Removing an item before the selected one keeps the same column selected.
        for (int i = colunas->count() - 1; i >= 0; --i)
            if (colunas->itemText(i).toUpper() == QLatin1String("ROWID"))
                colunas->removeItem(i);
        // A default of 0 or one past the end selects nothing (index -1), so the first column is
        // taken.
        if (colunas->currentIndex() < 0 && colunas->count() > 0)
            colunas->setCurrentIndex(0);
        m_controls.ComboBox2->setCurrentIndex(defaultOperator - 1);
        if (m_controls.ComboBox2->currentIndex() < 0)
            m_controls.ComboBox2->setCurrentIndex(0);
    }
    // Called directly because textChanged is not emitted when the text stays the same, and the
    // button must match it from the start.
    Word_SearchChange();
}

int LookupDialogBase::runSearch(QStringList lines, const QStringList &extraLines)
{
    Query &q = query();
    PesquisaCursorEspera cursor;
    const QString coluna = m_controls.ComboBox1->currentText();
    // Edits this method's own copy of the lines, so the caller's text stays as it was, and returns
    // the value to bind. The model tells from the rows loaded earlier whether the column holds
    // dates, which emptying it below does not erase.
    const QString valor = Pesquisa::aplicaBusca(lines, coluna, caseMode(), m_controls.ComboBox2->currentText(),
                                                m_controls.Word_Search->text(), m_modelo->campoDeData(coluna));
    lines << extraLines;
    q.close();
    // Emptied before the open: if that throws, the grid shows no rows of the previous search.
    m_modelo->limpa();
    q.setSql(lines);
    // Must follow setSql, since the parameters are derived from the text.
    q.setParam(Pesquisa::ParametroValor, valor);
    q.open();
    return q.recordCount();
}

void LookupDialogBase::sortByColumn(int column)
{
    ErrorGuard::run(this, [this, column] {
        const int campo = m_modelo->campoDaColuna(column);
        // A grid column mapped to no field gives -1, and clicking its title does nothing.
        if (campo < 0)
            return;
        Query &q = query();
        PesquisaCursorEspera cursor;
        // Starts from the text now in the query, not from the SELECT first given to openWrapped.
        QStringList linhas = q.sql();
        Pesquisa::aplicaOrdem(linhas, m_modelo->campos().at(campo));
        q.close();
        m_modelo->limpa();
        q.setSql(linhas);
        q.open();
    });
}

void LookupDialogBase::hideRowIdColumns()
{
    const QStringList campos = m_modelo->campos();
    // Uses field positions as column positions, which holds only while the model has no column
    // map.
    for (int i = 0; i < campos.size(); ++i)
        m_controls.grid->setColumnHidden(i, campos.at(i).toUpper() == QLatin1String("ROWID"));
}

void LookupDialogBase::fitColumns(bool share)
{
    QTableView *grid = m_controls.grid;
    QHeaderView *h = grid->horizontalHeader();
    if (share) {
        h->setStretchLastSection(false);
        h->setSectionResizeMode(QHeaderView::Stretch);
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        return;
    }
    // Undoes an earlier share: sections in Stretch mode ignore widths set by the program.
    h->setSectionResizeMode(QHeaderView::Interactive);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Wider than the grid: it scrolls sideways; narrower: the last column
    // takes the rest, now and whenever the grid's width changes.
    grid->resizeColumnsToContents();
    h->setStretchLastSection(true);
}

void LookupDialogBase::acceptAfterClick()
{
    // Closed on the double click's press, the dialog would leave its
    // release to come after its own loop has ended, and the window that
    // opened it would take the mouse for being back on the button that did.
    if (QGuiApplication::mouseButtons() == Qt::NoButton) {
        B_OKClick();
        return;
    }
    // The flag keeps a second call from installing the filter again while one release is awaited.
    if (!m_acceptOnRelease)
        qApp->installEventFilter(this);
    m_acceptOnRelease = true;
}

bool LookupDialogBase::eventFilter(QObject *watched, QEvent *event)
{
    // buttons() holds what is still pressed after this release, so with two buttons down only the
    // last one let go accepts. The event itself is passed on, not swallowed.
    if (m_acceptOnRelease && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton) {
        // Cleared before the accept is queued, so a further release cannot queue another.
        m_acceptOnRelease = false;
        qApp->removeEventFilter(this);
        // Once the release has been handled.
        QMetaObject::invokeMethod(this, &LookupDialogBase::B_OKClick, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}

Pesquisa::Caixa LookupDialogBase::caseMode() const
{
    if (m_controls.RadioMinuscula->isChecked())
        return Pesquisa::Caixa::Minusculas;
    if (m_controls.RadioIdentico->isChecked())
        return Pesquisa::Caixa::Identico;
    // Upper case is the answer when neither radio button is checked.
    return Pesquisa::Caixa::Maiusculas;
}

int LookupDialogBase::currentRow() const
{
    if (m_modelo->rowCount() == 0)
        return -1;
    const QModelIndex i = m_controls.grid->currentIndex();
    // Rows without a current cell count as being on the first row; -1 is kept for an empty list.
    return i.isValid() ? i.row() : 0;
}

void LookupDialogBase::goToFirstRow()
{
    if (m_modelo->rowCount() == 0)
        return;
    int coluna = 0;
    // A hidden column cannot usefully be current: with ROWID hidden at 0, the cell chosen is in
    // column 1.
    while (coluna < m_modelo->columnCount() && m_controls.grid->isColumnHidden(coluna))
        ++coluna;
    m_controls.grid->setCurrentIndex(m_modelo->index(0, coluna));
    m_controls.grid->scrollToTop();
}

void LookupDialogBase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    QTimer::singleShot(0, this, &LookupDialogBase::FormShow);
}

void LookupDialogBase::FormShow()
{
    if (m_modoPesquisa) {
        m_controls.Word_Search->setFocus();
        m_controls.Word_Search->selectAll();
    } else {
        m_controls.grid->setFocus();
    }
}

void LookupDialogBase::B_LocalizaClick()
{
    ErrorGuard::run(this, [this] { localiza(); });
}

void LookupDialogBase::Word_SearchChange()
{
    m_controls.B_Localiza->setEnabled(!m_controls.Word_Search->text().isEmpty());
}

void LookupDialogBase::B_OKClick()
{
    accept();
}

void LookupDialogBase::B_CancelaClick()
{
    reject();
}

void LookupDialogBase::done(int r)
{
    // accept and reject both come through here. A dialog closed by Esc while a double click awaits
    // its release must drop the filter, or a later release would still accept.
    if (m_acceptOnRelease)
        qApp->removeEventFilter(this);
    m_acceptOnRelease = false;
    QDialog::done(r);
}

void LookupDialogBase::Pesquisar1Click()
{
    if (m_modoPesquisa)
        B_LocalizaClick();
}

void LookupDialogBase::OK1Click()
{
    B_OKClick();
}

void LookupDialogBase::Cancela1Click()
{
    B_CancelaClick();
}

void LookupDialogBase::Localizar1Click()
{
    ErrorGuard::run(this, [this] {
        // Two or more rows: the focus stays in the search text.
        const int n = localiza();
        // A refused search (-1) leaves the focus alone too. The visibility test covers a search
        // that has already closed the dialog.
        if (n >= 0 && n < 2 && isVisible())
            m_controls.grid->setFocus();
    });
}
