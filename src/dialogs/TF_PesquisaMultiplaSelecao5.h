#pragma once

#include "dialogs/PesquisaSql.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <memory>
#include <optional>

class Database;
class Query;
class QAction;
class QItemSelection;
class QMenu;
class PesquisaModelo;
namespace Ui { class TF_PesquisaMultiplaSelecao5; }

enum pgStyleMultiplaSelecao { pgSingleMultiplaSelecao, pgWordSearchMultiplaSelecao };

// Multi-select lookup: the user selects several rows of the grid (click,
// Ctrl+click, Shift+arrows, "Selecionar Tudo") and gets one column of each.
// Created for one use by its caller and released afterwards.
class TF_PesquisaMultiplaSelecao5 : public QDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaMultiplaSelecao5(QWidget *parent = nullptr, Database *database = nullptr);
    ~TF_PesquisaMultiplaSelecao5() override;

    void setDatabase(Database *database);
    Database *database() const;

    // Shows the rows of SQL modally. On OK returns field ResultField (from 1)
    // of every selected row, in the order the rows were selected (empty when
    // none is); none when the user cancels.
    std::optional<QStringList> Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                    pgStyleMultiplaSelecao Style, const QString &OrderField);

    Pesquisa::Condicao Predicado(const QString &operador, const QString &valor) const;

    // Selected rows, in the order they were selected.
    QList<int> linhasSelecionadas() const { return m_selecao; }

    Query &query();
    PesquisaModelo *modelo() const { return m_modelo; }

public slots:
    void FormShow();
    void B_LocalizaClick();
    void B_SelecionarTudoClick();
    void DBGrid1DblClick();
    void DBGrid1TitleClick(int column);
    void Word_SearchChange();
    void B_OKClick();
    void B_CancelaClick();
    void Pesquisar1Click();
    void OK1Click();
    void Cancela1Click();
    void Localizar1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    int localiza();
    void carregaGrade();
    void selecaoMudou(const QItemSelection &selecionadas, const QItemSelection &desmarcadas);
    Pesquisa::Caixa caixa() const;

    std::unique_ptr<Ui::TF_PesquisaMultiplaSelecao5> ui;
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
    QList<int> m_selecao;
};
