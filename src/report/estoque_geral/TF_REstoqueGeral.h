#pragma once

#include "report/estoque_geral/EstoqueGeralRun.h"
#include "report/estoque_geral/EstoqueGeralRunState.h"
#include "report/output/TF_Print_Form5.h"

#include <QHash>
#include <QIcon>
#include <QString>
#include <QVariant>
#include <memory>

namespace Ui
{
class TF_REstoqueGeral;
}
class Database;
class Query;
class QCheckBox;
class QLineEdit;
class QToolButton;

// The window of report EST03, "Estoque Físico de Produto Acabado": every
// filter of the report, the break, the layout and the order. The window is
// the only code that knows its controls: a run reads the filters once, as a
// value (filter()), and the window publishes the state its last run derived
// (EstoqueGeralRunState).
class TF_REstoqueGeral : public TF_Print_Form5, public EstoqueGeralRunState, public EstoqueGeralWindow
{
    Q_OBJECT

public:
    // Statements run on db (the library's Data_Base connection).
    explicit TF_REstoqueGeral(Database &db, QWidget *parent = nullptr);
    ~TF_REstoqueGeral() override;

    Database &database() const { return m_db; }

    // The report run behind "Visualiza" and "Imprime": the statements, their
    // preparation and the dispatcher. Made on first use.
    EstoqueGeralRun &run();

    // The chamber the typed address belongs to (the address panel clears the
    // address when the chamber changes).
    QString V_CodigoCamara;
    // The key of the typed address, set by the address field.
    QString V_Id_EnderecoAlmoxarifado;

    // What a run asks of the window.
    TF_Print_Form5 &reportForm() override { return *this; }
    void leaveEditedField() override;
    EstoqueGeralFilter filter() override;
    void showText(EstoqueGeralField field, const QString &text) override;
    void focusField(EstoqueGeralField field) override;
    void publishRunState(const EstoqueGeralRunState &state) override;

    // Shows on a report's check box and label the choice of
    // grpbxProducaoBloqueada (any element with visible, checked and caption).
    template<class Element>
    void MarcaProducaoBloqueada(Element *Caixa, Element *Rotulo) const;

    // Operations of the window (also used by the report run).
    void ConfiguraPainelEndereco(bool Visivel);
    bool CamaraPossuiEstrutura(double CodigoCamara);
    void ConfiguraLoteAbate(double Empresa);
    void CarregaAlmoxarifadoPadrao(const QString &empresa);
    void PesquisaAlmoxarifado(qint64 Empresa, QString Codigo, bool AbreDialogo);
    int producaoBloqueadaIndex() const;

    // The height of the window with and without the slaughter-lot panel.
    static constexpr int AlturaComLote = 727;
    static constexpr int AlturaLote = 62;

protected:
    void FormShow() override;
    void B_VisualizaClick(QObject *sender) override;
    void B_ImprimeClick(QObject *sender) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Enabling rules.
    void Chk_PeriodoClick();
    void chk_dataEmbalagemClick();
    void ckbDataBaseClick();
    void ckbMixProdutoClick();
    void classeClick(QCheckBox *clicked, QCheckBox *next);
    void cmbQuebraChange();
    void cmbQuebraCloseUp();
    void rgTipoRelatorioClick();

    // Field behaviours: exit handlers.
    void edt_empresaExit();
    void Edt_AlmoxarifadoExit();
    void edLinhaExit();
    void edCamaraExit();
    void edContratoExit();
    void edtConservacaoExit();
    void EdtProdutoExit();
    void edtMixProdutoExit();
    void EdtDiasEstoqueIniExit();
    void EdtDiasEstoqueFimExit();
    void Edt_EnderecoExit();
    void memoLoteAbateEnter();
    void memoLoteAbateExit();
    void edtEspecieMovimentoEnter();
    void edtEspecieMovimentoExit();

    // Field behaviours: lookup buttons.
    void btn_empresaClick();
    void b_almoxarifadoClick();
    void b_LinhaClick();
    void b_CamaraClick();
    void b_ContratoClick();
    void btnConservacaoClick();
    void SpeedButton1Click();
    void btnMixProdutoClick();
    void SpB_EnderecoClick();
    void btnLoteAbateClick();
    void btnEspecieMovimentoClick();

    // One single-choice lookup: the chosen code goes into the edit and its
    // exit handler runs.
    void pesquisaSimples(QLineEdit *edit, const QString &sql, int defaultOperator,
                         const std::function<void()> &exitHandler);
    // A multi-select lookup whose codes are appended to a memo.
    void pesquisaMultipla(class QPlainTextEdit *memo, const QString &sql);
    // The first code chosen in the list lookup, or nothing.
    QVariant pesquisaLista(const QString &sql);

    // Description of a code (first column of the first row), or Null.
    QVariant lookupValue(const QString &table, const QString &column, const QString &keyColumn,
                         const QVariant &key);
    qint64 empresaCorrente();
    QLineEdit *fieldEdit(EstoqueGeralField field) const;
    void wire();
    static QIcon lupa();

    std::unique_ptr<Ui::TF_REstoqueGeral> ui;
    Database &m_db;
    std::unique_ptr<Query> Q_Parametros;
    std::unique_ptr<EstoqueGeralRun> m_run;
    // The company (as a whole number when it reads as one) whose default
    // warehouse was last put into Edt_Almoxarifado.
    QString m_empresaDoAlmoxarifado;
    // The fields whose F3 runs a lookup button, with their button.
    QHash<const QObject *, QToolButton *> m_f3;
};

template<class Element>
void TF_REstoqueGeral::MarcaProducaoBloqueada(Element *Caixa, Element *Rotulo) const
{
    marcaProducaoBloqueada(producaoBloqueadaIndex(), Caixa, Rotulo);
}
