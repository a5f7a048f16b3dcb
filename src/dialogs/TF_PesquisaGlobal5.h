#pragma once

#include "dialogs/PesquisaSql.h"

#include <QDialog>
#include <QVariant>
#include <memory>

class Database;
class Query;
class QAction;
class QMenu;
class PesquisaModelo;
namespace Ui { class TF_PesquisaGlobal5; }

enum pgStyle { pgSingle, pgWordSearch };

// Single-choice lookup: lists the rows of the caller's SELECT, lets the user
// narrow them by a column, an operator and a text, or sort them by a column
// title, and returns one column of the accepted row.
class TF_PesquisaGlobal5 : public QDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget *parent = nullptr, Database *database = nullptr);
    ~TF_PesquisaGlobal5() override;

    // The connection the queries run on (Data_Base); the shared instance is
    // created before the data module, so it may be given later.
    void setDatabase(Database *database);
    Database *database() const;

    // Shows the rows of SQL modally. Returns field ResultField (from 1, in the
    // order of the SELECT list) of the accepted row, or Null (an invalid
    // QVariant) when the user cancels or accepts an empty list.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                  pgStyle Style, const QString &OrderField);

    // The search condition for an operator; the value is bound, never spliced.
    Pesquisa::Condicao Predicado(const QString &operador, const QString &valor) const;

    // The dialog's query (valid once a database is set).
    Query &query();
    PesquisaModelo *modelo() const { return m_modelo; }
    bool modoPesquisa() const { return m_modoPesquisa; }

public slots:
    void FormShow();
    void QueryAfterOpen();
    void Word_SearchChange();
    void B_LocalizaClick();
    void B_OKClick();
    void B_CancelaClick();
    void DBGrid1DblClick();
    void DBGrid1TitleClick(int column);
    void Pesquisar1Click();
    void OK1Click();
    void Cancela1Click();
    void Localizar1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The search; returns the number of rows found.
    int localiza();
    Pesquisa::Caixa caixa() const;
    int linhaAtual() const;
    void vaiParaPrimeira();

    std::unique_ptr<Ui::TF_PesquisaGlobal5> ui;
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
};

// The shared instance: created at the library's start-up, freed by LibExit.
extern TF_PesquisaGlobal5 *F_PesquisaGlobal5;
