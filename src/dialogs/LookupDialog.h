#pragma once

#include "dialogs/PesquisaSql.h"

#include <QDialog>
#include <QStringList>
#include <memory>

class Database;
class PesquisaModelo;
class Query;
class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;
class QToolButton;

// What the three lookup dialogs share, wired once: the tool bar, the search
// panel, the grid and its model, the menus and keys, the query on the
// connection, the search and the sort by a column title, the columns' widths
// and the double click that accepts. Each dialog adds how it opens, what a
// search does with the rows it finds, and what it returns.
class LookupDialogBase : public QDialog
{
    Q_OBJECT
public:
    ~LookupDialogBase() override;

    // The connection the queries run on (Data_Base); the shared instances
    // are created before the data module, so it may be given later.
    void setDatabase(Database *database);
    Database *database() const;
    // The dialog's query; throws DatabaseError while there is no connection.
    Query &query();
    PesquisaModelo *modelo() const { return m_modelo; }
    bool modoPesquisa() const { return m_modoPesquisa; }

    // The search condition for an operator; the value is bound, never spliced.
    Pesquisa::Condicao Predicado(const QString &operador, const QString &valor) const;

public slots:
    // At every show, once the show has finished (a first search may accept
    // at once, which needs the modal loop running): the search text takes the
    // focus with its text selected, or the grid in list mode.
    virtual void FormShow();
    void B_LocalizaClick();
    void Word_SearchChange();
    void B_OKClick();
    void B_CancelaClick();
    void Pesquisar1Click();
    void OK1Click();
    void Cancela1Click();
    void Localizar1Click();

protected:
    // The controls every lookup dialog has, as its form names them.
    struct Controls
    {
        QToolButton *B_OK = nullptr;
        QToolButton *B_Cancela = nullptr;
        QToolButton *B_Localiza = nullptr;
        QToolButton *B_Tabela = nullptr;
        QWidget *Panel1 = nullptr;
        QComboBox *ComboBox1 = nullptr;
        QComboBox *ComboBox2 = nullptr;
        QLineEdit *Word_Search = nullptr;
        QRadioButton *RadioMinuscula = nullptr;
        QRadioButton *RadioIdentico = nullptr;
        QTableView *grid = nullptr;
    };

    explicit LookupDialogBase(QWidget *parent);
    // After setupUi: glyphs, model, menus, keys and buttons; then the
    // connection, on a query of that name.
    void wire(const Controls &controls, const QString &queryName, Database *database);

    // The search of B_LocalizaClick, F3 and Enter in the search text: the
    // number of rows found, or -1 when it was refused before it ran.
    virtual int localiza() = 0;
    // The rows of the query just opened go to the grid.
    virtual void queryOpened() = 0;

    // Closes the query and empties the grid when an Open ends, whichever way.
    struct OpenScope
    {
        LookupDialogBase &dialog;
        ~OpenScope();
    };
    // The first steps of an Open: the caller's SELECT wrapped with the
    // markers (and OrderField), opened, the columns fitted, the panel set.
    void openWrapped(const QString &sql, const QString &orderField, bool search, int defaultField,
                     int defaultOperator);
    // Search mode of an Open: the search panel with the query's columns
    // (ROWID left out), the column and operator given (from 1) selected.
    // List mode hides the panel.
    void showSearchPanel(bool search, const QStringList &fields, int defaultField, int defaultOperator);
    // Runs the query text `lines` with the search of the panel in place of
    // the previous one; the number of rows found.
    int runSearch(QStringList lines, const QStringList &extraLines = {});
    // Sorts by the field that a grid column shows (a title clicked).
    void sortByColumn(int column);
    // Hides the ROWID columns the query may have.
    void hideRowIdColumns();
    // The columns' widths for a new list: each as wide as what it shows and
    // its title, the last one (or all of them, when `share`) taking what is
    // left of the grid. Searches and sorts then only change the rows, so the
    // columns keep this shape.
    void fitColumns(bool share = false);
    // Accepts for a double click once its button is up.
    void acceptAfterClick();

    Pesquisa::Caixa caseMode() const;
    int currentRow() const;
    void goToFirstRow();

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int r) override;

    Controls m_controls;
    Database *m_database = nullptr;
    std::unique_ptr<Query> m_query;
    PesquisaModelo *m_modelo = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QAction *Pesquisar1 = nullptr;
    QAction *OK1 = nullptr;
    QAction *Cancela1 = nullptr;
    QAction *Localizar1 = nullptr;
    bool m_modoPesquisa = false;

private:
    QString m_queryName;
    bool m_acceptOnRelease = false;
};

// A lookup dialog for one use by a window: the library's shared instance
// when there is one (F_PesquisaGlobal5, F_PesquisaGlobal5Report), else a
// dialog of the window's own, released when this goes; either way it searches
// on a connection (the shared one keeps the connection it already has).
template<class Dialog>
class LookupDialog
{
public:
    LookupDialog(Dialog *shared, QWidget *parent, Database &db)
    {
        if (!shared) {
            m_own = std::make_unique<Dialog>(parent, &db);
            shared = m_own.get();
        }
        if (!shared->database())
            shared->setDatabase(&db);
        m_dialog = shared;
    }

    Dialog *operator->() const { return m_dialog; }
    Dialog &operator*() const { return *m_dialog; }

private:
    std::unique_ptr<Dialog> m_own;
    Dialog *m_dialog = nullptr;
};
