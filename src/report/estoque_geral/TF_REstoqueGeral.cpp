#include "TF_REstoqueGeral.h"

#include "report/estoque_geral/EstoqueGeralRun.h"

#include "ui_TF_REstoqueGeral.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/FocusExit.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Messages.h"
#include "report/estoque_geral/Statements.h"
#include "data/DataRoutines.h"
#include "dialogs/TF_PesquisaGlobal5.h"
#include "dialogs/TF_PesquisaGlobal5Report.h"
#include "dialogs/TF_PesquisaMultiplaSelecao5.h"

#include <QDate>
#include <QKeyEvent>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPainter>
#include <QPainterPath>


// Codes are typed as text. A conversion that fails raises the toolkit's
// conversion error, which the error dialog shows; the "OuZero" forms read a
// text that is not a number as 0.
namespace Conversao
{
bool lerNumero(const QString &texto, double *valor)
{
    const QString t = texto.trimmed();
    bool ok = false;
    double v = QLocale::system().toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    if (ok)
        *valor = v;
    return ok;
}

double numero(const QString &texto)
{
    double v = 0;
    if (!lerNumero(texto, &v))
        throw std::runtime_error(QStringLiteral("'%1' is not a valid floating point value").arg(texto).toStdString());
    return v;
}

double numeroOuZero(const QString &texto)
{
    double v = 0;
    return lerNumero(texto, &v) ? v : 0;
}

bool lerInteiro(const QString &texto, qint64 *valor)
{
    bool ok = false;
    const qint64 v = texto.trimmed().toLongLong(&ok);
    if (ok)
        *valor = v;
    return ok;
}

qint64 inteiro(const QString &texto)
{
    qint64 v = 0;
    if (!lerInteiro(texto, &v))
        throw std::runtime_error(QStringLiteral("'%1' is not a valid integer value").arg(texto).toStdString());
    return v;
}

qint64 inteiroOuZero(const QString &texto)
{
    qint64 v = 0;
    return lerInteiro(texto, &v) ? v : 0;
}

// The text form of a key or code: whole numbers without decimals, dates as dd/mm/yyyy.
QString textoChave(const QVariant &valor)
{
    switch (valor.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = valor.toDouble();
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
        return QLocale::system().toString(d, 'g', 15);
    }
    case QMetaType::QDate:
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return valor.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    default:
        return valor.toString();
    }
}
}

namespace
{
const QString Todas = QStringLiteral("<Todas>");
const QString Todos = QStringLiteral("<Todos>");

// The lookup buttons' glyph: a small magnifier.
QIcon lupa()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 128), 2));
    p.drawEllipse(QRectF(2, 2, 8, 8));
    p.setPen(QPen(QColor(90, 60, 20), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 10), QPointF(14, 14));
    return QIcon(pm);
}
}

TF_REstoqueGeral::TF_REstoqueGeral(Database &db, QWidget *parent)
    : TF_Print_Form5(parent), ui(std::make_unique<Ui::TF_REstoqueGeral>()), m_db(db),
      Q_Parametros(std::make_unique<Query>(db))
{
    ui->setupUi(clientArea());
    setObjectName(QStringLiteral("F_REstoqueGeral"));
    setWindowTitle(clientArea()->windowTitle());
    clientArea()->setWindowTitle(QString());
    setFixedSize(626, AlturaComLote);

    Q_Parametros->setName(QStringLiteral("Q_Parametros"));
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
    wire();
}

TF_REstoqueGeral::~TF_REstoqueGeral()
{
    FocusExit::detachAll(this);
}

EstoqueGeralRun &TF_REstoqueGeral::run()
{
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
    auto guarded = [this](auto handler) { return [this, handler] { ErrorGuard::run(this, [&] { (this->*handler)(); }); }; };

    connect(ui->Chk_Periodo, &QCheckBox::toggled, this, guarded(&TF_REstoqueGeral::Chk_PeriodoClick));
    connect(ui->chk_dataEmbalagem, &QCheckBox::toggled, this, guarded(&TF_REstoqueGeral::chk_dataEmbalagemClick));
    connect(ui->ckbDataBase, &QCheckBox::toggled, this, guarded(&TF_REstoqueGeral::ckbDataBaseClick));
    connect(ui->ckbMixProduto, &QCheckBox::toggled, this, guarded(&TF_REstoqueGeral::ckbMixProdutoClick));
    connect(ui->chkTendal, &QCheckBox::toggled, this, [this] { classeClick(ui->chkTendal, ui->chkDesossa); });
    connect(ui->chkDesossa, &QCheckBox::toggled, this, [this] { classeClick(ui->chkDesossa, ui->chkMiudos); });
    connect(ui->chkMiudos, &QCheckBox::toggled, this, [this] { classeClick(ui->chkMiudos, ui->chkSubProduto); });
    connect(ui->chkSubProduto, &QCheckBox::toggled, this, [this] { classeClick(ui->chkSubProduto, ui->chkTendal); });
    connect(ui->cmbQuebra, &QComboBox::currentIndexChanged, this, guarded(&TF_REstoqueGeral::cmbQuebraChange));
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
    for (QWidget *w : {static_cast<QWidget *>(ui->edCamara), static_cast<QWidget *>(ui->edContrato),
                       static_cast<QWidget *>(ui->edtConservacao), static_cast<QWidget *>(ui->Edt_Endereco),
                       static_cast<QWidget *>(ui->EdtDiasEstoqueIni), static_cast<QWidget *>(ui->EdtDiasEstoqueFim)})
        KeyFilter::accept(w, KeyFilter::signedDigits());

    // F3 and the memos' Enter are seen here.
    for (QWidget *w : {static_cast<QWidget *>(ui->edt_empresa), static_cast<QWidget *>(ui->Edt_Almoxarifado),
                       static_cast<QWidget *>(ui->edLinha), static_cast<QWidget *>(ui->edCamara),
                       static_cast<QWidget *>(ui->edContrato), static_cast<QWidget *>(ui->edtConservacao),
                       static_cast<QWidget *>(ui->EdtProduto), static_cast<QWidget *>(ui->edtMixProduto),
                       static_cast<QWidget *>(ui->Edt_Endereco), static_cast<QWidget *>(ui->memoLoteAbate),
                       static_cast<QWidget *>(ui->edtEspecieMovimento)})
        w->installEventFilter(this);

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
            // F3 in a code field runs its lookup button, as a click would.
            static const QList<QPair<const char *, const char *>> f3 = {
                {"edt_empresa", "btn_empresa"},   {"Edt_Almoxarifado", "b_almoxarifado"},
                {"edLinha", "b_Linha"},           {"edCamara", "b_Camara"},
                {"edContrato", "b_Contrato"},     {"edtConservacao", "btnConservacao"},
                {"EdtProduto", "SpeedButton1"},   {"edtMixProduto", "btnMixProduto"},
                {"Edt_Endereco", "SpB_Endereco"}, {"memoLoteAbate", "btnLoteAbate"},
                {"edtEspecieMovimento", "btnEspecieMovimento"}};
            for (const auto &[field, button] : f3) {
                if (watched->objectName() == QLatin1String(field)) {
                    auto *b = findChild<QToolButton *>(QLatin1String(button));
                    // A disabled button (the mix while unchecked) does nothing.
                    if (b && b->isEnabled())
                        emit b->clicked();
                    return true;
                }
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
    ConfiguraPainelEndereco(ui->cmbQuebra->currentIndex() == 14);
    TF_Print_Form5::FormShow();
    CarregaAlmoxarifadoPadrao(ui->edt_empresa->text());
    rgTipoRelatorioClick();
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
    if (!on)
        ui->edtDataBase->clearDate();
}

void TF_REstoqueGeral::ckbMixProdutoClick()
{
    const bool on = ui->ckbMixProduto->isChecked();
    ui->edtMixProduto->setReadOnly(!on);
    QPalette pal = ui->edtMixProduto->palette();
    pal.setColor(QPalette::Base, on ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
    ui->edtMixProduto->setPalette(pal);
    ui->btnMixProduto->setEnabled(on);
    ui->txtMixProduto->setVisible(on);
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
    ConfiguraPainelEndereco(ui->cmbQuebra->currentIndex() == 14);
}

void TF_REstoqueGeral::cmbQuebraCloseUp()
{
    ConfiguraPainelEndereco(ui->cmbQuebra->currentIndex() == 14);
}

void TF_REstoqueGeral::rgTipoRelatorioClick()
{
    ui->chkAgruparEnderecadas->setEnabled(ui->rgTipoRelatorio->itemIndex() == 0
                                          && ui->Pnl_CamaraEndereco->isHidden());
}

// ---------------------------------------------------------------- operations

void TF_REstoqueGeral::ConfiguraPainelEndereco(bool Visivel)
{
    ui->Pnl_CamaraEndereco->setVisible(Visivel);
    if (Visivel) {
        ui->Pnl_CamaraEndereco->setFixedHeight(26);
        if (CamaraPossuiEstrutura(Conversao::numeroOuZero(ui->edCamara->text()))) {
            ui->Pnl_EstruturaEndereco->setVisible(true);
            ui->Pnl_Endereco->setVisible(false);
            ui->Edt_Endereco->setText(QStringLiteral("0"));
            ui->Lbl_Endereco->setText(Todos);
        } else {
            // A typed address belongs to the chamber it was typed for.
            if (V_CodigoCamara != ui->edCamara->text()) {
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
        V_CodigoCamara = ui->edCamara->text();
    } else {
        ui->Edt_Endereco->setText(QStringLiteral("0"));
        Edt_EnderecoExit();
    }
    // The grouping of addressed labels is for the detailed layout, never
    // with the address break; a box that ends disabled is unchecked.
    const bool enable = ui->rgTipoRelatorio->itemIndex() == 0 && ui->Pnl_CamaraEndereco->isHidden();
    ui->chkAgruparEnderecadas->setEnabled(enable);
    if (!enable)
        ui->chkAgruparEnderecadas->setChecked(false);
}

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
    Q_Parametros->close();
    Q_Parametros->setParam(QStringLiteral("codigo_empresa"), Empresa);
    Q_Parametros->open();
    const bool imprime = !Q_Parametros->eof()
                         && Q_Parametros->asFloat(QStringLiteral("imprime_lote_abate_testeira")) == 1;
    ui->pnlLote->setVisible(imprime);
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
    ConfiguraLoteAbate(ed->text() == QLatin1String("0") ? double(empresaCorrente()) : Conversao::numero(ed->text()));
    CarregaAlmoxarifadoPadrao(ed->text());
}

void TF_REstoqueGeral::Edt_AlmoxarifadoExit()
{
    if (ui->Edt_Almoxarifado->text().isEmpty())
        ui->Edt_Almoxarifado->setText(QStringLiteral("0"));
    PesquisaAlmoxarifado(Conversao::inteiro(ui->edt_empresa->text()), ui->Edt_Almoxarifado->text(), false);
}

void TF_REstoqueGeral::edLinhaExit()
{
    QLineEdit *ed = ui->edLinha;
    if (ed->text().isEmpty())
        ed->setText(QStringLiteral("0"));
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
    const qint64 codigo = Conversao::inteiro(ed->text());
    if (codigo == 0)
        ui->lblCamara->setText(Todas);
    else if (codigo == -1)
        ui->lblCamara->setText(QStringLiteral("<Sem Câmara>"));
    else
        ui->lblCamara->setText(lookupValue(QStringLiteral("NUVRA_MAT.CAMARA"), QStringLiteral("DESCRICAO"),
                                           QStringLiteral("CODIGO_CAMARA"), codigo)
                                   .toString());
    if (ui->cmbQuebra->currentIndex() == 14)
        ConfiguraPainelEndereco(true);
}

void TF_REstoqueGeral::edContratoExit()
{
    QLineEdit *ed = ui->edContrato;
    if (ed->text().isEmpty() || ed->text() == QLatin1String("-"))
        ed->setText(QStringLiteral("0"));
    const qint64 codigo = Conversao::inteiro(ed->text());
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
    const qint64 codigo = Conversao::inteiro(ed->text());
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
    q.setParam(QStringLiteral("codigo_produto"), Conversao::numero(ed->text()));
    q.setParam(QStringLiteral("codigo_linha"), ui->edLinha->text());
    q.setParam(QStringLiteral("id_tipo_conservacao"), Conversao::numero(ui->edtConservacao->text()));
    q.open();
    if (!q.eof()) {
        ui->Label8->setText(q.asString(QStringLiteral("descricao")));
        return;
    }
    Messages::warning(this, QStringLiteral("Produto não encontrado para esta linha ou não cadastrado no sistema!"));
    ed->setText(QStringLiteral("0"));
    FocusExit::setFocus(ed);
}

void TF_REstoqueGeral::edtMixProdutoExit()
{
    if (!ui->ckbMixProduto->isChecked())
        return;
    if (ui->edtMixProduto->text().isEmpty()) {
        ui->txtMixProduto->clear();
        return;
    }
    const QVariant d = lookupValue(QStringLiteral("NUVRA_VEN.PRODUTO_MIX"), QStringLiteral("DESCRICAO"),
                                   QStringLiteral("ID_PRODUTO_MIX"), Conversao::numero(ui->edtMixProduto->text()));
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
    const double endereco = Conversao::numeroOuZero(ui->Edt_Endereco->text());
    if (endereco == 0) {
        ui->Edt_Endereco->setText(QStringLiteral("0"));
        ui->Lbl_Endereco->setText(Todos);
        return;
    }
    Query q(m_db);
    q.setName(QStringLiteral("Q_Endereco"));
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
    int width = 0;
    for (const QString &l : lines)
        width = qMax(width, int(l.size()));
    for (QString &l : lines)
        l = l.leftJustified(width);
    q.setSql(lines);
    q.setParam(QStringLiteral("codigo_camara"), double(Conversao::inteiroOuZero(ui->edCamara->text())));
    q.setParam(QStringLiteral("codigo_almoxarifado"), double(Conversao::inteiroOuZero(ui->Edt_Almoxarifado->text())));
    q.setParam(QStringLiteral("codigo_endereco"), double(Conversao::inteiroOuZero(ui->Edt_Endereco->text())));
    q.open();
    if (!q.eof()) {
        V_Id_EnderecoAlmoxarifado = q.asString(QStringLiteral("id_endereco_almoxarifado"));
        ui->Lbl_Endereco->setText(q.asString(QStringLiteral("descricao")));
        return;
    }
    Messages::warning(this, QStringLiteral("Endereço inválido ou não cadastrado."));
    V_Id_EnderecoAlmoxarifado = QStringLiteral("0");
    ui->Lbl_Endereco->clear();
    FocusExit::setFocus(ui->Edt_Endereco);
}

void TF_REstoqueGeral::memoLoteAbateEnter()
{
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

static QString sqlAlmoxarifados(qint64 empresa)
{
    // The company is a whole number already converted: safe to write.
    QString sql = QStringLiteral("SELECT a.codigo_almoxarifado \"Código\", a.nome \"Descrição\", a.ativo\n"
                                 "  FROM nuvra_mat.almoxarifado a\n");
    if (empresa != 0)
        sql += QStringLiteral(" WHERE a.codigo_empresa = '%1'\n").arg(empresa);
    sql += QStringLiteral(" ORDER BY a.codigo_almoxarifado");
    return sql;
}

void TF_REstoqueGeral::PesquisaAlmoxarifado(qint64 Empresa, QString Codigo, bool AbreDialogo)
{
    if (Codigo.trimmed() == QLatin1String("0") && !AbreDialogo) {
        ui->lbl_AlmoxarifadoDescricao->setText(Todos);
        return;
    }
    const QString sql = sqlAlmoxarifados(Empresa);
    if (AbreDialogo) {
        const QVariant escolhido = pesquisaLista(sql);
        Codigo = escolhido.isValid() ? Conversao::textoChave(escolhido) : QStringLiteral("0");
    }
    if (Codigo != QLatin1String("0")) {
        Query q(m_db);
        q.setName(QStringLiteral("Q_Almoxarifado_Pesquisa"));
        q.setSql(QStringList{QStringLiteral("SELECT * FROM (")} + sql.split(QLatin1Char('\n'))
                 + QStringList{QStringLiteral(") T WHERE T.\"Código\" = :codigo")});
        q.setParam(QStringLiteral("codigo"), Codigo);
        q.open();
        if (!q.eof()) {
            ui->lbl_AlmoxarifadoDescricao->setText(q.asString(QStringLiteral("Descrição")));
            ui->Edt_Almoxarifado->setText(q.asString(QStringLiteral("Código")));
        } else {
            Messages::show(this, QStringLiteral("Almoxarifado não localizado!"), Messages::Kind::Warning,
                           QMessageBox::Ok, QStringLiteral("..:: Atenção ::.."));
            FocusExit::setFocus(ui->Edt_Almoxarifado);
            ui->lbl_AlmoxarifadoDescricao->clear();
        }
        q.close();
    } else {
        ui->lbl_AlmoxarifadoDescricao->setText(Todos);
        ui->Edt_Almoxarifado->setText(QStringLiteral("0"));
    }
}

void TF_REstoqueGeral::CarregaAlmoxarifadoPadrao(const QString &empresa)
{
    {
        Query q(m_db);
        q.setName(QStringLiteral("Q_AlmoxarifadoPadrao"));
        q.setSql({QStringLiteral(" SELECT p.almoxarifado_padrao "), QStringLiteral("   FROM nuvra_ven.parametros p "),
                  QStringLiteral("  WHERE p.codigo_empresa = :codigo_empresa ")});
        if (empresa != QLatin1String("0"))
            q.setParam(QStringLiteral("codigo_empresa"), empresa);
        else
            q.setParam(QStringLiteral("codigo_empresa"), double(empresaCorrente()));
        q.open();
        if (!q.eof()) {
            const QString padrao = q.isNull(QStringLiteral("almoxarifado_padrao"))
                                       ? QStringLiteral("0")
                                       : QString::number(q.asInteger(QStringLiteral("almoxarifado_padrao")));
            ui->Edt_Almoxarifado->setText(padrao);
        } else {
            ui->Edt_Almoxarifado->setText(QStringLiteral("0"));
        }
    }
    PesquisaAlmoxarifado(Conversao::inteiro(empresa), ui->Edt_Almoxarifado->text(), false);
}

// ---------------------------------------------------------------- lookups

QVariant TF_REstoqueGeral::pesquisaLista(const QString &sql)
{
    TF_PesquisaGlobal5Report *dlg = F_PesquisaGlobal5Report;
    std::unique_ptr<TF_PesquisaGlobal5Report> proprio;
    if (!dlg) {
        proprio = std::make_unique<TF_PesquisaGlobal5Report>(this, &m_db);
        dlg = proprio.get();
    }
    if (!dlg->database())
        dlg->setDatabase(&m_db);
    dlg->parametrosPesquisa.Sql = sql;
    const std::optional<QStringList> lista = dlg->Open();
    if (!lista || lista->isEmpty())
        return QVariant();
    return lista->first();
}

void TF_REstoqueGeral::pesquisaSimples(QLineEdit *edit, const QString &sql, int defaultOperator,
                                       const std::function<void()> &exitHandler)
{
    TF_PesquisaGlobal5 *dlg = F_PesquisaGlobal5;
    std::unique_ptr<TF_PesquisaGlobal5> proprio;
    if (!dlg) {
        proprio = std::make_unique<TF_PesquisaGlobal5>(this, &m_db);
        dlg = proprio.get();
    }
    if (!dlg->database())
        dlg->setDatabase(&m_db);
    const QVariant valor = dlg->Open(sql, 1, 2, defaultOperator, pgWordSearch, QString());
    if (!valor.isValid() || valor.isNull())
        return;
    edit->setText(Conversao::textoChave(valor));
    exitHandler();
}

void TF_REstoqueGeral::pesquisaMultipla(QPlainTextEdit *memo, const QString &sql)
{
    // Created for this use, with no owner, and released also on failure.
    auto dlg = std::make_unique<TF_PesquisaMultiplaSelecao5>(nullptr, &m_db);
    const std::optional<QStringList> lista = dlg->Open(sql, 1, 2, 3, pgWordSearchMultiplaSelecao, QString());
    if (!lista)
        return;
    for (const QString &codigo : *lista)
        memo->appendPlainText(codigo);
}

void TF_REstoqueGeral::b_LinhaClick()
{
    ui->edLinha->setFocus(Qt::OtherFocusReason);
    pesquisaSimples(ui->edLinha,
                    QStringLiteral("SELECT /*PRG# 8303*/ * FROM (\n"
                                   "  SELECT l.codigo_linha \"Código\", l.descricao \"Linha\"\n"
                                   "    FROM nuvra_ven.linha l\n"
                                   "  UNION ALL\n"
                                   "  SELECT 0, ' <Todas>' FROM dual\n"
                                   ") ORDER BY \"Linha\""),
                    1, [this] { edLinhaExit(); });
}

void TF_REstoqueGeral::b_CamaraClick()
{
    ui->edCamara->setFocus(Qt::OtherFocusReason);
    pesquisaSimples(ui->edCamara,
                    QStringLiteral("SELECT /*PRG# 8303*/ * FROM (\n"
                                   "  SELECT c.codigo_camara \"Código\", c.descricao || ' - ' || c.codigo_camara \"Câmara\",\n"
                                   "         c.numero_camara \"Número Câmara\"\n"
                                   "    FROM nuvra_mat.camara c\n"
                                   "  UNION ALL\n"
                                   "  SELECT 0, '  <Todas>', 0 FROM dual\n"
                                   "  UNION ALL\n"
                                   "  SELECT -1, ' <Sem Câmara>', 0 FROM dual\n"
                                   ") ORDER BY \"Câmara\""),
                    1, [this] { edCamaraExit(); });
}

void TF_REstoqueGeral::b_ContratoClick()
{
    ui->edContrato->setFocus(Qt::OtherFocusReason);
    // The company is converted to a whole number before it enters the text.
    const qint64 empresa = Conversao::inteiro(ui->edt_empresa->text());
    pesquisaSimples(ui->edContrato,
                    QStringLiteral("SELECT /*PRG# 8303*/ * FROM (\n"
                                   "  SELECT o.id_ordem_venda \"Id\", SUBSTR(o.descricao, 1, 55) \"Ordem venda\",\n"
                                   "         o.numero_referencia_cliente \"Número ref.\"\n"
                                   "    FROM nuvra_ven.ordem_venda o\n"
                                   "   WHERE o.codigo_empresa = DECODE(%1, 0, o.codigo_empresa, %1)\n"
                                   "  UNION ALL\n"
                                   "  SELECT 0, '  <Todos>', ' ' FROM dual\n"
                                   "  UNION ALL\n"
                                   "  SELECT -1, ' <Sem Contrato>', ' ' FROM dual\n"
                                   ") ORDER BY \"Ordem venda\"")
                        .arg(empresa),
                    1, [this] { edContratoExit(); });
}

void TF_REstoqueGeral::btnConservacaoClick()
{
    ui->edtConservacao->setFocus(Qt::OtherFocusReason);
    pesquisaSimples(ui->edtConservacao,
                    QStringLiteral("SELECT t.id_tipo_conservacao \"Código\", t.descricao \"Descrição\"\n"
                                   "  FROM nuvra_ven.tipo_conservacao t\n"
                                   " ORDER BY t.id_tipo_conservacao"),
                    3, [this] { edtConservacaoExit(); });
}

void TF_REstoqueGeral::btn_empresaClick()
{
    pesquisaSimples(ui->edt_empresa,
                    QStringLiteral("SELECT empresa.codigo_empresa \"Código Empresa\", empresa.razao_social \"Razão Social\"\n"
                                   "  FROM nuvra_fis.empresa empresa\n"
                                   " WHERE nuvra.permissao_empresa(empresa.codigo_empresa) = 1"),
                    1, [this] { edt_empresaExit(); });
}

void TF_REstoqueGeral::SpeedButton1Click()
{
    // Line and conservation codes enter the text as whole numbers.
    QStringList filtros;
    if (ui->edLinha->text() != QLatin1String("0"))
        filtros << QStringLiteral("l.codigo_linha = %1").arg(Conversao::inteiro(ui->edLinha->text()));
    if (ui->edtConservacao->text() != QLatin1String("0"))
        filtros << QStringLiteral("p.id_tipo_conservacao = %1").arg(Conversao::inteiro(ui->edtConservacao->text()));
    QString sql = QStringLiteral("SELECT * FROM (\n"
                                 "  SELECT p.codigo_produto \"Código Produto\", p.descricao \"Descrição\"\n"
                                 "    FROM nuvra_ven.produto p\n"
                                 "   INNER JOIN nuvra_ven.linha l ON l.sequencial_linha = p.sequencial_linha\n");
    if (!filtros.isEmpty())
        sql += QStringLiteral("   WHERE ") + filtros.join(QStringLiteral(" AND ")) + QLatin1Char('\n');
    sql += QStringLiteral("  UNION ALL\n"
                          "  SELECT 0, '<Todos>' FROM dual\n"
                          ") ORDER BY \"Código Produto\"");
    pesquisaSimples(ui->EdtProduto, sql, 1, [this] { EdtProdutoExit(); });
}

void TF_REstoqueGeral::btnMixProdutoClick()
{
    pesquisaSimples(ui->edtMixProduto,
                    QStringLiteral("SELECT m.id_produto_mix \"Código\", m.descricao \"Descrição\"\n"
                                   "  FROM nuvra_ven.produto_mix m\n"
                                   " ORDER BY m.id_produto_mix ASC"),
                    1, [this] { edtMixProdutoExit(); });
}

void TF_REstoqueGeral::b_almoxarifadoClick()
{
    PesquisaAlmoxarifado(Conversao::inteiro(ui->edt_empresa->text()), ui->Edt_Almoxarifado->text(), true);
}

void TF_REstoqueGeral::SpB_EnderecoClick()
{
    ui->Edt_Endereco->setFocus(Qt::OtherFocusReason);
    const qint64 almoxarifado = Conversao::inteiro(ui->Edt_Almoxarifado->text());
    const qint64 camara = Conversao::inteiro(ui->edCamara->text());
    QString sql = QStringLiteral("SELECT e.busca \"Código\", e.descricao \"Descrição\", e.ATIVO\n"
                                 "  FROM nuvra_mat.camara c\n"
                                 " INNER JOIN nuvra_mat.endereco_almoxarifado e ON c.id_camara = e.id_camara\n");
    QStringList filtros;
    if (almoxarifado != 0)
        filtros << QStringLiteral("e.codigo_almoxarifado = %1").arg(almoxarifado);
    if (camara != 0)
        filtros << QStringLiteral("c.codigo_camara = %1").arg(camara);
    if (!filtros.isEmpty())
        sql += QStringLiteral(" WHERE ") + filtros.join(QStringLiteral(" AND ")) + QLatin1Char('\n');
    sql += QStringLiteral(" ORDER BY e.descricao");
    const QVariant codigo = pesquisaLista(sql);
    if (!codigo.isValid())
        return;
    ui->Edt_Endereco->setText(Conversao::textoChave(codigo));
    Edt_EnderecoExit();
}

void TF_REstoqueGeral::btnLoteAbateClick()
{
    const QString texto = ui->edt_empresa->text().trimmed();
    const qint64 empresa = (texto.isEmpty() || texto == QLatin1String("0")) ? empresaCorrente()
                                                                            : Conversao::inteiro(texto);
    ui->memoLoteAbate->setFocus(Qt::OtherFocusReason);
    pesquisaMultipla(ui->memoLoteAbate,
                     QStringLiteral("SELECT lo.numero_lote \"Número Lote\", lo.data \"Data Abate\", lo.sequencia \"Sequência\"\n"
                                    "  FROM nuvra_pec.lote_abate lo\n"
                                    " INNER JOIN nuvra_pec.ordem_compra_gado oc ON oc.id_ordem_compra_gado = lo.id_ordem_compra_gado\n"
                                    " WHERE oc.codigo_empresa = %1\n"
                                    " ORDER BY lo.data DESC")
                         .arg(empresa));
}

void TF_REstoqueGeral::btnEspecieMovimentoClick()
{
    if (!ui->btnEspecieMovimento->isEnabled())
        return;
    ui->edtEspecieMovimento->setFocus(Qt::OtherFocusReason);
    pesquisaMultipla(ui->edtEspecieMovimento,
                     QStringLiteral("SELECT E.CODIGO_ESPECIE \"Espécie\", E.DESCRICAO \"Descrição\"\n"
                                    "  FROM NUVRA_MAT.ESPECIE E\n"
                                    " ORDER BY E.CODIGO_ESPECIE"));
}
