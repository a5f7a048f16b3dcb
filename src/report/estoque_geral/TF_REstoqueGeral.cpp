/*
 * Drives the filter window of the stock report: it keeps the controls consistent with each other,
 * turns typed codes into descriptions and hands print requests to the run object. The constructor
 * builds the controls, wire() ties them to their handlers, and FormShow brings in the defaults
 * that depend on the company. The company steers the warehouse and the slaughter-lot panel, the
 * chamber steers the form of the address panel, and the break decides whether that panel shows.
 * V_CodigoCamara and m_empresaDoAlmoxarifado remember the last chamber and company handled, so
 * that leaving those fields unchanged need not reset the address or the warehouse.
 */
#include "TF_REstoqueGeral.h"

#include "report/estoque_geral/EstoqueGeralRun.h"

#include "ui_TF_REstoqueGeral.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/FocusExit.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Messages.h"
#include "data/Codes.h"
#include "report/estoque_geral/Statements.h"
#include "data/DataRoutines.h"

#include <QKeyEvent>
#include <QPlainTextEdit>

namespace
{
// Shown in place of a description when a code field holds 0, which means no restriction. Two forms
// because the Portuguese nouns differ in gender.
const QString Todas = QStringLiteral("<Todas>");
const QString Todos = QStringLiteral("<Todos>");

// A company as typed, compared by its number: "02" is company 2.
QString chaveEmpresa(const QString &texto)
{
    // Text that does not read as a code is compared trimmed, so it can still be told apart from
    // the company handled last.
    const std::optional<qint64> codigo = codes::readCode(texto);
    return codigo ? QString::number(*codigo) : texto.trimmed();
}
}

TF_REstoqueGeral::TF_REstoqueGeral(Database &db, QWidget *parent)
    : TF_Print_Form5(parent), ui(std::make_unique<Ui::TF_REstoqueGeral>()), m_db(db),
      Q_Parametros(std::make_unique<Query>(db))
{
    ui->setupUi(clientArea());
    setObjectName(QStringLiteral("F_REstoqueGeral"));
    // setupUi puts the form's title on the client area it was given, which is not the window
    // itself, so the title is moved up and then cleared there.
    setWindowTitle(clientArea()->windowTitle());
    clientArea()->setWindowTitle(QString());
    setFixedSize(626, AlturaComLote);

    Q_Parametros->setName(QStringLiteral("Q_Parametros"));
    // The SQL is set once here. ConfiguraLoteAbate only binds another company and reopens the
    // query.
    Q_Parametros->setSql(Statements::lines(QStringLiteral("Q_Parametros")));

    const QIcon glyph = lupa();
    for (QToolButton *b : {ui->btn_empresa, ui->b_almoxarifado, ui->b_Linha, ui->b_Camara, ui->b_Contrato,
                           ui->btnConservacao, ui->SpeedButton1, ui->btnMixProduto, ui->SpB_Endereco,
                           ui->btnLoteAbate, ui->btnEspecieMovimento}) {
        b->setIcon(glyph);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    // The mix field starts read-only with the button-face colour.
    ckbMixProdutoClick();
    // Connected last, so the values that setupUi and the lines above put into the controls do not
    // fire any handler.
    wire();
}

TF_REstoqueGeral::~TF_REstoqueGeral()
{
    // Must come before the members are destroyed: the enter and exit handlers registered in wire()
    // capture this and use ui.
    FocusExit::detachAll(this);
}

EstoqueGeralRun &TF_REstoqueGeral::run()
{
    // The run is kept after the first call, so both print buttons work on the same object. It is
    // built on references to this window and the database, and the window owns it.
    if (!m_run)
        m_run = std::make_unique<EstoqueGeralRun>(*this, m_db);
    return *m_run;
}

// Both buttons take the same road; the dispatcher tells them apart by sender.
void TF_REstoqueGeral::B_VisualizaClick(QObject *sender)
{
    run().Imprime_Visualiza(sender);
}

void TF_REstoqueGeral::B_ImprimeClick(QObject *sender)
{
    run().Imprime_Visualiza(sender);
}

int TF_REstoqueGeral::producaoBloqueadaIndex() const
{
    return ui->grpbxProducaoBloqueada->itemIndex();
}

void TF_REstoqueGeral::wire()
{
    // Turns a member function without parameters into a slot that runs through ErrorGuard::run.
    // The inner lambda takes no arguments, so it fits signals that carry a bool or an index as
    // well as those that carry none.
    auto guarded = [this](auto handler) { return [this, handler] { ErrorGuard::run(this, [&] { (this->*handler)(); }); }; };

    connect(ui->Chk_Periodo, &QCheckBox::toggled, this, guarded(&TF_REstoqueGeral::Chk_PeriodoClick));
    connect(ui->chk_dataEmbalagem, &QCheckBox::toggled, this, guarded(&TF_REstoqueGeral::chk_dataEmbalagemClick));
    connect(ui->ckbDataBase, &QCheckBox::toggled, this, guarded(&TF_REstoqueGeral::ckbDataBaseClick));
    connect(ui->ckbMixProduto, &QCheckBox::toggled, this, guarded(&TF_REstoqueGeral::ckbMixProdutoClick));
    // The four class boxes form a ring: Tendal, Desossa, Miudos, SubProduto and back to Tendal.
    // Unchecking the last checked box checks its successor, so unchecking chkSubProduto when it
    // stands alone checks chkTendal.
    connect(ui->chkTendal, &QCheckBox::toggled, this, [this] { classeClick(ui->chkTendal, ui->chkDesossa); });
    connect(ui->chkDesossa, &QCheckBox::toggled, this, [this] { classeClick(ui->chkDesossa, ui->chkMiudos); });
    connect(ui->chkMiudos, &QCheckBox::toggled, this, [this] { classeClick(ui->chkMiudos, ui->chkSubProduto); });
    connect(ui->chkSubProduto, &QCheckBox::toggled, this, [this] { classeClick(ui->chkSubProduto, ui->chkTendal); });
    connect(ui->cmbQuebra, &QComboBox::currentIndexChanged, this, guarded(&TF_REstoqueGeral::cmbQuebraChange));
    // currentIndexChanged also reports changes made by code, while activated reports a pick by the
    // user even when the entry stays the same. Picking a different entry therefore sets up the
    // address panel twice with the same index.
    connect(ui->cmbQuebra, &QComboBox::activated, this, guarded(&TF_REstoqueGeral::cmbQuebraCloseUp));
    connect(ui->rgTipoRelatorio, &RadioGroup::itemIndexChanged, this, guarded(&TF_REstoqueGeral::rgTipoRelatorioClick));
    connect(ui->grpbxProducaoBloqueada, &RadioGroup::itemIndexChanged, this,
            guarded(&TF_REstoqueGeral::rgTipoRelatorioClick));

    // Exit handlers.
    FocusExit::onExit(ui->edt_empresa, [this] { edt_empresaExit(); });
    FocusExit::onExit(ui->Edt_Almoxarifado, [this] { Edt_AlmoxarifadoExit(); });
    FocusExit::onExit(ui->edLinha, [this] { edLinhaExit(); });
    FocusExit::onExit(ui->edCamara, [this] { edCamaraExit(); });
    FocusExit::onExit(ui->edContrato, [this] { edContratoExit(); });
    FocusExit::onExit(ui->edtConservacao, [this] { edtConservacaoExit(); });
    FocusExit::onExit(ui->EdtProduto, [this] { EdtProdutoExit(); });
    FocusExit::onExit(ui->edtMixProduto, [this] { edtMixProdutoExit(); });
    FocusExit::onExit(ui->EdtDiasEstoqueIni, [this] { EdtDiasEstoqueIniExit(); });
    FocusExit::onExit(ui->EdtDiasEstoqueFim, [this] { EdtDiasEstoqueFimExit(); });
    FocusExit::onExit(ui->Edt_Endereco, [this] { Edt_EnderecoExit(); });
    FocusExit::onEnter(ui->memoLoteAbate, [this] { memoLoteAbateEnter(); });
    FocusExit::onExit(ui->memoLoteAbate, [this] { memoLoteAbateExit(); });
    FocusExit::onEnter(ui->edtEspecieMovimento, [this] { edtEspecieMovimentoEnter(); });
    FocusExit::onExit(ui->edtEspecieMovimento, [this] { edtEspecieMovimentoExit(); });

    // Key filters (typing only).
    KeyFilter::accept(ui->edLinha, KeyFilter::digits());
    // These fields accept a minus sign as well, because -1 is a real choice in the chamber and
    // contract fields ("without chamber", "without contract"). A lone "-" can be typed too, and
    // the exit handlers of those two fields turn it into 0.
    for (QWidget *w : {static_cast<QWidget *>(ui->edCamara), static_cast<QWidget *>(ui->edContrato),
                       static_cast<QWidget *>(ui->edtConservacao), static_cast<QWidget *>(ui->Edt_Endereco),
                       static_cast<QWidget *>(ui->EdtDiasEstoqueIni), static_cast<QWidget *>(ui->EdtDiasEstoqueFim)})
        KeyFilter::accept(w, KeyFilter::signedDigits());

    // F3 in a code field runs its lookup button. The window sees the keys of
    // every window (key preview), so the field is known by its pointer: F3 in
    // another EST03 window is that window's business.
    m_f3 = {{ui->edt_empresa, ui->btn_empresa},
            {ui->Edt_Almoxarifado, ui->b_almoxarifado},
            {ui->edLinha, ui->b_Linha},
            {ui->edCamara, ui->b_Camara},
            {ui->edContrato, ui->b_Contrato},
            {ui->edtConservacao, ui->btnConservacao},
            {ui->EdtProduto, ui->SpeedButton1},
            {ui->edtMixProduto, ui->btnMixProduto},
            {ui->Edt_Endereco, ui->SpB_Endereco},
            {ui->memoLoteAbate, ui->btnLoteAbate},
            {ui->edtEspecieMovimento, ui->btnEspecieMovimento}};

    // Lookup buttons.
    connect(ui->btn_empresa, &QToolButton::clicked, this, guarded(&TF_REstoqueGeral::btn_empresaClick));
    connect(ui->b_almoxarifado, &QToolButton::clicked, this, guarded(&TF_REstoqueGeral::b_almoxarifadoClick));
    connect(ui->b_Linha, &QToolButton::clicked, this, guarded(&TF_REstoqueGeral::b_LinhaClick));
    connect(ui->b_Camara, &QToolButton::clicked, this, guarded(&TF_REstoqueGeral::b_CamaraClick));
    connect(ui->b_Contrato, &QToolButton::clicked, this, guarded(&TF_REstoqueGeral::b_ContratoClick));
    connect(ui->btnConservacao, &QToolButton::clicked, this, guarded(&TF_REstoqueGeral::btnConservacaoClick));
    connect(ui->SpeedButton1, &QToolButton::clicked, this, guarded(&TF_REstoqueGeral::SpeedButton1Click));
    connect(ui->btnMixProduto, &QToolButton::clicked, this, guarded(&TF_REstoqueGeral::btnMixProdutoClick));
    connect(ui->SpB_Endereco, &QToolButton::clicked, this, guarded(&TF_REstoqueGeral::SpB_EnderecoClick));
    connect(ui->btnLoteAbate, &QToolButton::clicked, this, guarded(&TF_REstoqueGeral::btnLoteAbateClick));
    connect(ui->btnEspecieMovimento, &QToolButton::clicked, this,
            guarded(&TF_REstoqueGeral::btnEspecieMovimentoClick));
}

bool TF_REstoqueGeral::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() == Qt::Key_F3) {
            // An object that is not in the map gives a null button, so F3 pressed there goes on to
            // the base class.
            if (QToolButton *b = m_f3.value(watched)) {
                // A disabled button (the mix while unchecked) does nothing.
                if (b->isEnabled())
                    emit b->clicked();
                // The key is consumed even when the button was disabled, so the base class does
                // not act on F3 in a listed field.
                return true;
            }
        }
        if ((ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)
            && (watched == ui->memoLoteAbate || watched == ui->edtEspecieMovimento)) {
            // These memos do not break lines: Enter moves on.
            focusNextChild();
            return true;
        }
    }
    return TF_Print_Form5::eventFilter(watched, event);
}

// ---------------------------------------------------------------- show

void TF_REstoqueGeral::FormShow()
{
    // Comes first because rgTipoRelatorioClick below reads whether this panel is hidden.
    ConfiguraPainelEndereco(ui->cmbQuebra->currentIndex() == 14);
    TF_Print_Form5::FormShow();
    // Also records the company in m_empresaDoAlmoxarifado. The first time the user leaves the
    // company field without changing it, edt_empresaExit sees the same company and keeps the
    // warehouse.
    CarregaAlmoxarifadoPadrao(ui->edt_empresa->text());
    rgTipoRelatorioClick();
    // On opening, the lot panel follows the current company, whatever the company field holds.
    // edt_empresaExit later switches it to the typed one.
    ConfiguraLoteAbate(double(empresaCorrente()));
}

// ---------------------------------------------------------------- enabling rules

void TF_REstoqueGeral::Chk_PeriodoClick()
{
    const bool on = ui->Chk_Periodo->isChecked();
    ui->DT_Inicial->setEnabled(on);
    ui->DT_Final->setEnabled(on);
}

void TF_REstoqueGeral::chk_dataEmbalagemClick()
{
    const bool on = ui->chk_dataEmbalagem->isChecked();
    ui->DT_EmbalagemInicio->setEnabled(on);
    ui->DT_EmbalagemFim->setEnabled(on);
}

void TF_REstoqueGeral::ckbDataBaseClick()
{
    const bool on = ui->ckbDataBase->isChecked();
    ui->edtDataBase->setEnabled(on);
    // Unchecking empties the date, so an earlier date does not return when the box is checked
    // again. The period and packing dates keep their values when they are disabled.
    if (!on)
        ui->edtDataBase->clearDate();
}

void TF_REstoqueGeral::ckbMixProdutoClick()
{
    const bool on = ui->ckbMixProduto->isChecked();
    // The field is made read-only instead of disabled, which is why its background has to be
    // switched by hand to look inactive.
    ui->edtMixProduto->setReadOnly(!on);
    QPalette pal = ui->edtMixProduto->palette();
    pal.setColor(QPalette::Base, on ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
    ui->edtMixProduto->setPalette(pal);
    ui->btnMixProduto->setEnabled(on);
    ui->txtMixProduto->setVisible(on);
    // Both directions of the toggle clear the code and its name, so checking the box starts with
    // an empty mix and unchecking it leaves no code behind.
    ui->edtMixProduto->clear();
    ui->txtMixProduto->clear();
}

void TF_REstoqueGeral::classeClick(QCheckBox *, QCheckBox *next)
{
    // At least one product class stays checked.
    if (!ui->chkTendal->isChecked() && !ui->chkDesossa->isChecked() && !ui->chkMiudos->isChecked()
        && !ui->chkSubProduto->isChecked())
        next->setChecked(true);
}

void TF_REstoqueGeral::cmbQuebraChange()
{
    // Entry 14 is the break by address, the one that shows the address panel. FormShow,
    // cmbQuebraCloseUp and edCamaraExit test the same index, so reordering the combo's entries
    // means changing all four places.
    ConfiguraPainelEndereco(ui->cmbQuebra->currentIndex() == 14);
}

void TF_REstoqueGeral::cmbQuebraCloseUp()
{
    ConfiguraPainelEndereco(ui->cmbQuebra->currentIndex() == 14);
}

void TF_REstoqueGeral::rgTipoRelatorioClick()
{
    // Uses isHidden() and not isVisible(): a child of a window that is not on screen yet is not
    // visible even when nobody hid it, and FormShow already depends on this answer.
    ui->chkAgruparEnderecadas->setEnabled(ui->rgTipoRelatorio->itemIndex() == 0
                                          && ui->Pnl_CamaraEndereco->isHidden());
}

// ---------------------------------------------------------------- operations

void TF_REstoqueGeral::ConfiguraPainelEndereco(bool Visivel)
{
    // Shows the panel in one of two forms: a chamber with a defined structure gets the street,
    // column, level and apartment fields, any other chamber gets the single address field. The
    // form not in use is reset, so no value stays behind in a hidden field.
    ui->Pnl_CamaraEndereco->setVisible(Visivel);
    if (Visivel) {
        ui->Pnl_CamaraEndereco->setFixedHeight(26);
        // Text that is no number counts as chamber 0 here, so this step raises no error while the
        // user is still filling in the filters.
        if (CamaraPossuiEstrutura(codes::readNumber(ui->edCamara->text()).value_or(0))) {
            ui->Pnl_EstruturaEndereco->setVisible(true);
            ui->Pnl_Endereco->setVisible(false);
            ui->Edt_Endereco->setText(QStringLiteral("0"));
            ui->Lbl_Endereco->setText(Todos);
        } else {
            // A typed address belongs to the chamber it was typed for.
            if (V_CodigoCamara != ui->edCamara->text()) {
                // Example for chambers without a structure: address 12 typed for chamber "3"
                // survives leaving the chamber field with "3" still in it, but changing the
                // chamber to "4" sets the address back to 0. The comparison is on text, so "03"
                // counts as a change.
                ui->Edt_Endereco->setText(QStringLiteral("0"));
                ui->Lbl_Endereco->setText(Todos);
            }
            ui->Pnl_Endereco->setVisible(true);
            ui->Pnl_EstruturaEndereco->setVisible(false);
            ui->Edt_CamaraRua->clear();
            ui->Edt_CamaraColuna->clear();
            ui->Edt_CamaraNivel->clear();
            ui->Edt_CamaraApto->clear();
        }
        // Must stay after the comparison above. Set earlier, the two texts would be equal each
        // time and an address would be carried over to another chamber.
        V_CodigoCamara = ui->edCamara->text();
    } else {
        ui->Edt_Endereco->setText(QStringLiteral("0"));
        // With 0 in the field the handler only writes the label and returns, without a query or a
        // warning.
        Edt_EnderecoExit();
    }
    // The grouping of addressed labels is for the detailed layout, never
    // with the address break; a box that ends disabled is unchecked.
    const bool enable = ui->rgTipoRelatorio->itemIndex() == 0 && ui->Pnl_CamaraEndereco->isHidden();
    ui->chkAgruparEnderecadas->setEnabled(enable);
    if (!enable)
        ui->chkAgruparEnderecadas->setChecked(false);
}

// True when a row exists for the chamber with at least one of its five parts fully defined. A part
// counts only with both its position and its size, so a street with a position but no size does
// not make a structure.
bool TF_REstoqueGeral::CamaraPossuiEstrutura(double CodigoCamara)
{
    Query q(m_db);
    q.setName(QStringLiteral("Q_EstruturaCamara"));
    q.setSql({QStringLiteral("select id_camara"), QStringLiteral("  from nuvra_mat.camara"),
              QStringLiteral(" where ((posicao_camara is not null and tamanho_camara is not null)or "),
              QStringLiteral("        (posicao_rua    is not null and tamanho_rua    is not null)or "),
              QStringLiteral("        (posicao_coluna is not null and tamanho_coluna is not null)or "),
              QStringLiteral("        (posicao_nivel  is not null and tamanho_nivel  is not null)or "),
              QStringLiteral("        (posicao_apto   is not null and tamanho_apto   is not null)"),
              QStringLiteral("       )"), QStringLiteral("   and codigo_camara = :codigo_camara")});
    q.setParam(QStringLiteral("codigo_camara"), CodigoCamara);
    q.open();
    return !q.eof();
}

void TF_REstoqueGeral::ConfiguraLoteAbate(double Empresa)
{
    // Closed before the company is bound, because the same query object is reopened each time the
    // company changes.
    Q_Parametros->close();
    Q_Parametros->setParam(QStringLiteral("codigo_empresa"), Empresa);
    Q_Parametros->open();
    // A company without a parameter row, or with any value other than 1, gets no lot panel.
    const bool imprime = !Q_Parametros->eof()
                         && Q_Parametros->asFloat(QStringLiteral("imprime_lote_abate_testeira")) == 1;
    ui->pnlLote->setVisible(imprime);
    // The window shrinks with the panel: 727 high with it, 727 - 62 = 665 without. The size is
    // fixed, so the user cannot make up the difference.
    setFixedHeight(imprime ? AlturaComLote : AlturaComLote - AlturaLote);
}

qint64 TF_REstoqueGeral::empresaCorrente()
{
    return CurrentCompany(m_db);
}

QVariant TF_REstoqueGeral::lookupValue(const QString &table, const QString &column, const QString &keyColumn,
                                       const QVariant &key)
{
    return LookupValue(m_db, table, column, keyColumn, QString(), key);
}

// ---------------------------------------------------------------- exit handlers

void TF_REstoqueGeral::edt_empresaExit()
{
    QLineEdit *ed = ui->edt_empresa;
    if (ed->text().isEmpty())
        ed->setText(QStringLiteral("0"));
    if (ed->text() == QLatin1String("0"))
        ui->Label4->setText(Todas);
    else
        ui->Label4->setText(lookupValue(QStringLiteral("NUVRA_FIS.Empresa"), QStringLiteral("Razao_Social"),
                                        QStringLiteral("Codigo_empresa"), ed->text())
                                .toString());
    // A text that is no company changes nothing that follows the company:
    // the slaughter-lot panel and the warehouse (with its name) stay.
    const qint64 empresa = codes::fieldCode(ui->Label2->text(), ed->text());
    // Company 0 means all companies and has no parameter row of its own to ask for, so the current
    // company decides whether the lot panel shows.
    ConfiguraLoteAbate(ed->text() == QLatin1String("0") ? double(empresaCorrente()) : double(empresa));
    // Only a new company brings its default warehouse: leaving the field
    // unchanged (the focus moving on, a run starting) keeps the warehouse
    // the user chose.
    if (chaveEmpresa(ed->text()) != m_empresaDoAlmoxarifado)
        CarregaAlmoxarifadoPadrao(ed->text());
}

void TF_REstoqueGeral::Edt_AlmoxarifadoExit()
{
    // An empty warehouse becomes 0, so the search below does not receive an empty code. The
    // company is read from its field at this moment, since the search takes both.
    if (ui->Edt_Almoxarifado->text().isEmpty())
        ui->Edt_Almoxarifado->setText(QStringLiteral("0"));
    PesquisaAlmoxarifado(codes::fieldCode(ui->Label2->text(), ui->edt_empresa->text()), ui->Edt_Almoxarifado->text(),
                         false);
}

void TF_REstoqueGeral::edLinhaExit()
{
    QLineEdit *ed = ui->edLinha;
    if (ed->text().isEmpty())
        ed->setText(QStringLiteral("0"));
    // Only 0 is special here, as the field's key filter takes digits without a sign. A line that
    // is not found leaves the label empty, because a null value converts to an empty string.
    if (ed->text() == QLatin1String("0"))
        ui->lblLinha->setText(Todas);
    else
        ui->lblLinha->setText(lookupValue(QStringLiteral("NUVRA_VEN.LINHA"), QStringLiteral("DESCRICAO"),
                                          QStringLiteral("CODIGO_LINHA"), ed->text())
                                  .toString());
}

void TF_REstoqueGeral::edCamaraExit()
{
    QLineEdit *ed = ui->edCamara;
    if (ed->text().isEmpty() || ed->text() == QLatin1String("-"))
        ed->setText(QStringLiteral("0"));
    // The special cases are decided on the number, not on the text. 0 is every chamber, -1 is
    // stock without a chamber, and neither reaches the lookup.
    const qint64 codigo = codes::fieldCode(ui->Label1->text(), ed->text());
    if (codigo == 0)
        ui->lblCamara->setText(Todas);
    else if (codigo == -1)
        ui->lblCamara->setText(QStringLiteral("<Sem Câmara>"));
    else
        ui->lblCamara->setText(lookupValue(QStringLiteral("NUVRA_MAT.CAMARA"), QStringLiteral("DESCRICAO"),
                                           QStringLiteral("CODIGO_CAMARA"), codigo)
                                   .toString());
    // The chamber decides which form of the address panel applies and whether a typed address
    // still belongs to it, so the panel is set up again while the address break is chosen.
    if (ui->cmbQuebra->currentIndex() == 14)
        ConfiguraPainelEndereco(true);
}

void TF_REstoqueGeral::edContratoExit()
{
    QLineEdit *ed = ui->edContrato;
    if (ed->text().isEmpty() || ed->text() == QLatin1String("-"))
        ed->setText(QStringLiteral("0"));
    // Same scheme as the chamber: 0 is every contract, -1 is stock without a contract, and
    // anything else is looked up as an ID_ORDEM_VENDA.
    const qint64 codigo = codes::fieldCode(ui->Label5->text(), ed->text());
    if (codigo == 0)
        ui->lblContrato->setText(Todos);
    else if (codigo == -1)
        ui->lblContrato->setText(QStringLiteral(" <Sem Contrato>"));
    else
        ui->lblContrato->setText(lookupValue(QStringLiteral("NUVRA_VEN.ORDEM_VENDA"), QStringLiteral("DESCRICAO"),
                                             QStringLiteral("ID_ORDEM_VENDA"), codigo)
                                     .toString());
}

void TF_REstoqueGeral::edtConservacaoExit()
{
    QLineEdit *ed = ui->edtConservacao;
    if (ed->text().isEmpty())
        ed->setText(QStringLiteral("0"));
    // Only 0 is special for this field. A -1 has no meaning of its own here and is looked up like
    // any other code.
    const qint64 codigo = codes::fieldCode(ui->lblConservacao->text(), ed->text());
    if (codigo == 0)
        ui->txtConservacao->setText(Todos);
    else
        ui->txtConservacao->setText(lookupValue(QStringLiteral("NUVRA_VEN.TIPO_CONSERVACAO"),
                                                QStringLiteral("DESCRICAO"), QStringLiteral("ID_TIPO_CONSERVACAO"),
                                                codigo)
                                        .toString());
}

void TF_REstoqueGeral::EdtProdutoExit()
{
    QLineEdit *ed = ui->EdtProduto;
    if (ed->text().isEmpty())
        ed->setText(QStringLiteral("0"));
    // Returns before the query, so choosing all products costs no database access and cannot raise
    // the warning below.
    if (ed->text() == QLatin1String("0")) {
        ui->Label8->setText(Todos);
        return;
    }
    Query q(m_db);
    q.setName(QStringLiteral("Q_Produto_Descricao"));
    q.setSql({QStringLiteral(" Select p.descricao from nuvra_ven.produto p , nuvra_ven.linha l "),
              QStringLiteral("   where l.codigo_linha  = decode(:codigo_linha,0,codigo_linha,:codigo_linha) "),
              QStringLiteral("     and p.id_tipo_conservacao = "
                             "decode(:id_tipo_conservacao,0,id_tipo_conservacao,:id_tipo_conservacao) "),
              QStringLiteral("     and p.codigo_produto  = :codigo_produto  and l.sequencial_linha = "
                             "p.sequencial_linha ")});
    q.setParam(QStringLiteral("codigo_produto"), codes::fieldNumber(ui->Label6->text(), ed->text()));
    q.setParam(QStringLiteral("codigo_linha"), ui->edLinha->text());
    q.setParam(QStringLiteral("id_tipo_conservacao"),
               codes::fieldNumber(ui->lblConservacao->text(), ui->edtConservacao->text()));
    q.open();
    if (!q.eof()) {
        ui->Label8->setText(q.asString(QStringLiteral("descricao")));
        return;
    }
    Messages::warning(this, QStringLiteral("Produto não encontrado para esta linha ou não cadastrado no sistema!"));
    // The code goes back to all products, and its name with it: the former
    // product's name beside "0" would say a product is still chosen.
    ed->setText(QStringLiteral("0"));
    ui->Label8->setText(Todos);
    // Brings the user back to the field, which now holds 0, so leaving it again passes without
    // another warning.
    FocusExit::setFocus(ed);
}

void TF_REstoqueGeral::edtMixProdutoExit()
{
    // While the box is unchecked the field is read-only and was cleared by ckbMixProdutoClick, so
    // there is nothing to look up.
    if (!ui->ckbMixProduto->isChecked())
        return;
    // An empty mix stays empty; unlike the other code fields, this one does not fall back to 0.
    if (ui->edtMixProduto->text().isEmpty()) {
        ui->txtMixProduto->clear();
        return;
    }
    const QVariant d = lookupValue(QStringLiteral("NUVRA_VEN.PRODUTO_MIX"), QStringLiteral("DESCRICAO"),
                                   QStringLiteral("ID_PRODUTO_MIX"),
                                   codes::fieldNumber(ui->ckbMixProduto->text().trimmed(), ui->edtMixProduto->text()));
    // Both tests are needed: a missing row and a mix with a null description end in the warning
    // alike. The code is then cleared, but the focus is not brought back as it is for a product.
    if (d.isValid() && !d.isNull()) {
        ui->txtMixProduto->setText(d.toString());
        return;
    }
    Messages::warning(this, QStringLiteral("Mix de Produto não encontrado ou não cadastrado no sistema!"));
    ui->edtMixProduto->clear();
    ui->txtMixProduto->clear();
}

void TF_REstoqueGeral::EdtDiasEstoqueIniExit()
{
    // An emptied bound becomes 0, so leaving the field puts a number in it again. The upper bound
    // below follows the same rule.
    if (ui->EdtDiasEstoqueIni->text().isEmpty())
        ui->EdtDiasEstoqueIni->setText(QStringLiteral("0"));
}

void TF_REstoqueGeral::EdtDiasEstoqueFimExit()
{
    if (ui->EdtDiasEstoqueFim->text().isEmpty())
        ui->EdtDiasEstoqueFim->setText(QStringLiteral("0"));
}

void TF_REstoqueGeral::Edt_EnderecoExit()
{
    // Unreadable text counts as 0 and so means all addresses, without a warning. Only a number
    // other than 0 is searched for.
    const double endereco = codes::readNumber(ui->Edt_Endereco->text()).value_or(0);
    if (endereco == 0) {
        ui->Edt_Endereco->setText(QStringLiteral("0"));
        ui->Lbl_Endereco->setText(Todos);
        return;
    }
    Query q(m_db);
    q.setName(QStringLiteral("Q_Endereco"));
    // A null or zero chamber or warehouse compares its column with itself and restricts nothing.
    // With chamber 3 and warehouse 0, the address is searched in chamber 3 across its warehouses.
    // The typed code is matched against busca, not against the address key.
    QStringList lines{
        QStringLiteral("select e.busca"),
        QStringLiteral(" ,    e.descricao"),
        QStringLiteral(" ,    e.id_endereco_almoxarifado"),
        QStringLiteral(" from nuvra_mat.camara c"),
        QStringLiteral("inner join  nuvra_mat.endereco_almoxarifado e"),
        QStringLiteral("        on c.id_camara = e.id_camara"),
        QStringLiteral("where c.codigo_camara       = decode(nvl(:codigo_camara,0),0,c.codigo_camara,:codigo_camara)"),
        QStringLiteral("  and e.codigo_almoxarifado = "
                       "decode(nvl(:codigo_almoxarifado,0),0,e.codigo_almoxarifado,:codigo_almoxarifado) "),
        QStringLiteral("  and e.busca               = :codigo_endereco"),
    };
    // Pads the lines with blanks to the length of the longest one. leftJustified does not cut text
    // by default, and trailing blanks do not change what the statement means.
    int width = 0;
    for (const QString &l : lines)
        width = qMax(width, int(l.size()));
    for (QString &l : lines)
        l = l.leftJustified(width);
    q.setSql(lines);
    q.setParam(QStringLiteral("codigo_camara"), double(codes::readCode(ui->edCamara->text()).value_or(0)));
    q.setParam(QStringLiteral("codigo_almoxarifado"), double(codes::readCode(ui->Edt_Almoxarifado->text()).value_or(0)));
    q.setParam(QStringLiteral("codigo_endereco"), double(codes::readCode(ui->Edt_Endereco->text()).value_or(0)));
    q.open();
    if (!q.eof()) {
        // Keeps the key of the first row found, since the typed code is only a search value. When
        // chamber and warehouse are both 0, several addresses may share that code.
        V_Id_EnderecoAlmoxarifado = q.asString(QStringLiteral("id_endereco_almoxarifado"));
        ui->Lbl_Endereco->setText(q.asString(QStringLiteral("descricao")));
        return;
    }
    Messages::warning(this, QStringLiteral("Endereço inválido ou não cadastrado."));
    // The key is reset so that the previous address does not stay selected. The rejected code
    // remains in the field for the user to correct, unlike a rejected product, which is replaced
    // by 0.
    V_Id_EnderecoAlmoxarifado = QStringLiteral("0");
    ui->Lbl_Endereco->clear();
    FocusExit::setFocus(ui->Edt_Endereco);
}

void TF_REstoqueGeral::memoLoteAbateEnter()
{
    // Key preview is off while the focus is in one of the two memos. Each enter handler relies on
    // its exit handler to turn it on again, so the two must be kept as a pair.
    setKeyPreview(false);
}

void TF_REstoqueGeral::memoLoteAbateExit()
{
    setKeyPreview(true);
}

void TF_REstoqueGeral::edtEspecieMovimentoEnter()
{
    setKeyPreview(false);
}

void TF_REstoqueGeral::edtEspecieMovimentoExit()
{
    setKeyPreview(true);
}

// ---------------------------------------------------------------- warehouse

void TF_REstoqueGeral::CarregaAlmoxarifadoPadrao(const QString &empresa)
{
    // Read before the warehouse changes: a text that is no company leaves
    // the warehouse and its name as they were.
    const qint64 codigoEmpresa = codes::fieldCode(ui->Label2->text(), empresa);
    {
        // The inner block ends the life of this query before PesquisaAlmoxarifado is called.
        Query q(m_db);
        q.setName(QStringLiteral("Q_AlmoxarifadoPadrao"));
        q.setSql({QStringLiteral(" SELECT p.almoxarifado_padrao "), QStringLiteral("   FROM nuvra_ven.parametros p "),
                  QStringLiteral("  WHERE p.codigo_empresa = :codigo_empresa ")});
        // Company 0 has no default warehouse of its own, so the current company's default is
        // taken.
        if (empresa != QLatin1String("0"))
            q.setParam(QStringLiteral("codigo_empresa"), empresa);
        else
            q.setParam(QStringLiteral("codigo_empresa"), double(empresaCorrente()));
        q.open();
        if (!q.eof()) {
            // A null default and a missing parameter row both end as warehouse 0.
            const QString padrao = q.isNull(QStringLiteral("almoxarifado_padrao"))
                                       ? QStringLiteral("0")
                                       : QString::number(q.asInteger(QStringLiteral("almoxarifado_padrao")));
            ui->Edt_Almoxarifado->setText(padrao);
        } else {
            ui->Edt_Almoxarifado->setText(QStringLiteral("0"));
        }
    }
    // Recorded only after the query has gone through: if opening it throws, the old company stays
    // on record and the next exit from the field tries again.
    m_empresaDoAlmoxarifado = chaveEmpresa(empresa);
    // Setting the text from code does not run the field's exit handler, so the search is called
    // here. It gets the company as typed, even where the query above used the current company in
    // place of 0.
    PesquisaAlmoxarifado(codigoEmpresa, ui->Edt_Almoxarifado->text(), false);
}
