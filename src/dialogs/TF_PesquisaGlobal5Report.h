#pragma once

#include "dialogs/PesquisaModelo.h"
#include "dialogs/PesquisaSql.h"
#include "dialogs/TF_PesquisaGlobal5.h"

#include <QDialog>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

class Database;
class Query;
class QAction;
class QMenu;
namespace Ui { class TF_PesquisaGlobal5Report; }

// Call parameters of TF_PesquisaGlobal5Report; a caller sets the fields it
// needs before each Open (every Open ends by putting them back to these
// defaults).
struct TParametrosPesquisa
{
    QString Sql;
    QVariant ResultField = 1;
    QVariant DefaultField = 2;
    QVariant DefaultOperator = 3;        // "Contendo"
    QString nomeCampoAtivo;              // filled from the SQL when it mentions ATIVO
    pgStyle Style = pgWordSearch;        // the search panel is always shown
    bool utilizaMultiplasSelecao = false;  // check-mark mode
};

// List lookup with an optional check-mark column and, when the rows carry an
// active flag, an "Ativos"/"Inativos" filter with inactive rows drawn in red.
class TF_PesquisaGlobal5Report : public QDialog
{
    Q_OBJECT
public:
    // Columns of the grid's table view.
    static constexpr int grdColunSelecionado = 0;
    static constexpr int primeiraColunaDados = 1;   // cxGrid1DBTableView1Column2
    static constexpr int ultimaColunaDados = 9;     // cxGrid1DBTableView1Column10
    static constexpr int grdAtivo = 10;

    explicit TF_PesquisaGlobal5Report(QWidget *parent = nullptr, Database *database = nullptr);
    ~TF_PesquisaGlobal5Report() override;

    void setDatabase(Database *database);
    Database *database() const;

    TParametrosPesquisa parametrosPesquisa;
    void ResetParameters();

    // Shows the rows of parametrosPesquisa.Sql modally. Returns the chosen
    // texts (one in single-choice mode), or none when the user cancels or the
    // dialog fails to open.
    std::optional<QStringList> Open();

    Pesquisa::Condicao Predicado(const QString &operador, const QString &valor) const;

    // Colours of a row: white on dark blue when selected; otherwise black, or
    // red for an inactive row while the active filter is shown.
    PesquisaDelegate::Cores cxGrid1DBTableView1CustomDrawCell(int linha, bool selecionada) const;

    Query &query();
    PesquisaModelo *modelo() const { return m_modelo; }

public slots:
    void FormCreate();
    void FormShow();
    void FormCloseQuery(bool &CanClose);
    void B_LocalizaClick();
    void chkAtivosClick();
    void chkInativosClick();
    void cxGrid1DBTableView1DblClick();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    void Word_SearchChange();
    void B_OKClick();
    void B_CancelaClick();
    void Pesquisar1Click();
    void OK1Click();
    void Cancela1Click();
    void Localizar1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int r) override;

private:
    int localiza();
    void OpenBaseQuery();
    void ajustaLarguras();
    bool filtroAtivoVisivel() const;
    Pesquisa::Caixa caixa() const;
    int linhaAtual() const;
    void vaiParaPrimeira();
    template<class F> void marcaTodas(F novaMarca);

    std::unique_ptr<Ui::TF_PesquisaGlobal5Report> ui;
    Database *m_database = nullptr;
    std::unique_ptr<Query> m_query;
    PesquisaModelo *m_modelo = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QAction *Pesquisar1 = nullptr;
    QAction *OK1 = nullptr;
    QAction *Cancela1 = nullptr;
    QAction *Localizar1 = nullptr;
    int m_campoAtivo = -1;
    bool m_larguraAjustada = false;
};

// The shared instance: created at the library's start-up, freed by LibExit.
extern TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report;
