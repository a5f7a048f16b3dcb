#pragma once

#include "dialogs/LookupDialog.h"
#include "dialogs/PesquisaModelo.h"
#include "dialogs/TF_PesquisaGlobal5.h"

#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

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
class TF_PesquisaGlobal5Report : public LookupDialogBase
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

    TParametrosPesquisa parametrosPesquisa;
    void ResetParameters();

    // Shows the rows of parametrosPesquisa.Sql modally. Returns the chosen
    // texts (one in single-choice mode), or none when the user cancels or the
    // server rejects the caller's SQL. Any other failure (the connection
    // lost, the database unreadable) reaches the caller.
    std::optional<QStringList> Open();

    // Colours of a row: white on dark blue when selected; otherwise black, or
    // red for an inactive row while the active filter is shown.
    PesquisaDelegate::Cores cxGrid1DBTableView1CustomDrawCell(int linha, bool selecionada) const;

public slots:
    void FormCreate();
    void FormShow() override;
    void FormCloseQuery(bool &CanClose);
    void chkAtivosClick();
    void chkInativosClick();
    void cxGrid1DBTableView1DblClick();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();

protected:
    void done(int r) override;
    int localiza() override;
    void queryOpened() override;

private:
    void OpenBaseQuery();
    bool filtroAtivoVisivel() const;
    void vaiParaPrimeira();
    template<class F> void marcaTodas(F novaMarca);

    std::unique_ptr<Ui::TF_PesquisaGlobal5Report> ui;
    int m_campoAtivo = -1;
};

// The shared instance: created at the library's start-up, freed by LibExit.
extern TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report;
