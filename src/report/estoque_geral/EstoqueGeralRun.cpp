#include "report/estoque_geral/EstoqueGeralRun.h"

#include "data/DataRoutines.h"
#include "data/InList.h"
#include "platform/db/Database.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportGenerator.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Messages.h"
#include "report/estoque_geral/EstoqueGeralFilters.h"
#include "report/estoque_geral/EstoqueGeralRunState.h"
#include "report/output/TF_Preview.h"
#include "report/output/TF_Print_Form5.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>

using namespace estoque_geral;

namespace
{
const QString kTodos = QStringLiteral("<Todos>");
}

struct EstoqueGeralRun::Private
{
    QPointer<TF_Preview> preview;
};

EstoqueGeralRun::EstoqueGeralRun(TF_Print_Form5 &form, EstoqueGeralRunState &state, Database &db)
    : m_form(form), m_state(state), m_db(db), m_preparation(form, state, db),
      m_layouts(form, state, db, m_preparation), d(std::make_unique<Private>())
{
}

EstoqueGeralRun::~EstoqueGeralRun() = default;

std::unique_ptr<report::PageModel> EstoqueGeralRun::generate(report::Report &r, std::function<void(int)> progress)
{
    report::ReportGenerator g(r);
    g.setLocale(QLocale());
    g.setProgress(std::move(progress));
    return g.generate();
}

// ---------------------------------------------------------------- checks and IN-lists

bool EstoqueGeralRun::ValidaPeriodos()
{
    auto *DT_Inicial = CTL(DateEdit, DT_Inicial);
    auto *DT_Final = CTL(DateEdit, DT_Final);
    if (CTL(QCheckBox, Chk_Periodo)->isChecked()
        && (DT_Inicial->isEmpty() || DT_Final->isEmpty() || DT_Final->date() < DT_Inicial->date())) {
        Messages::show(&m_form, QStringLiteral("Período de Produção inválido!"), Messages::Kind::Error);
        DT_Inicial->setFocus(Qt::OtherFocusReason);
        return false;
    }
    auto *DT_EmbalagemInicio = CTL(DateEdit, DT_EmbalagemInicio);
    auto *DT_EmbalagemFim = CTL(DateEdit, DT_EmbalagemFim);
    if (CTL(QCheckBox, chk_dataEmbalagem)->isChecked()
        && (DT_EmbalagemInicio->isEmpty() || DT_EmbalagemFim->isEmpty()
            || DT_EmbalagemFim->date() < DT_EmbalagemInicio->date())) {
        Messages::show(&m_form, QStringLiteral("Período de Embalagem inválido!"), Messages::Kind::Error);
        DT_EmbalagemInicio->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

bool EstoqueGeralRun::ValidaDiasEstoque()
{
    auto focus = [](QWidget *w) {
        if (w->isEnabled() && w->focusPolicy() != Qt::NoFocus)
            w->setFocus(Qt::OtherFocusReason);
    };
    auto *ini = CTL(QLineEdit, EdtDiasEstoqueIni);
    auto *fim = CTL(QLineEdit, EdtDiasEstoqueFim);
    if (ini->text().trimmed().isEmpty()) {
        Messages::warning(&m_form, QStringLiteral("ATENÇÃO! É necessário informar a quantidade de Dias Estoque "
                                                  "Inicial. Por favor verifique."));
        focus(ini);
        return false;
    }
    if (fim->text().trimmed().isEmpty()) {
        Messages::warning(&m_form, QStringLiteral("ATENÇÃO! É necessário informar a quantidade de Dias Estoque "
                                                  "Final. Por favor verifique."));
        focus(fim);
        return false;
    }
    if (toNumber(fim->text()) < toNumber(ini->text())) {
        Messages::warning(&m_form, QStringLiteral("ATENÇÃO! A quantidade de Dias Estoque Final não pode ser menor "
                                                  "que a quantidade de Dias Estoque Inicial. Por favor verifique."));
        focus(fim);
        return false;
    }
    return true;
}

// One multi-value filter into the IN-list: every non-blank line sets the
// flag; a line that cannot be read or written is reported and skipped.
void EstoqueGeralRun::preencheLista(const char *memoName, int chave, double &flag, QString *cabecalho, bool asText)
{
    const QString text = control<QPlainTextEdit>(m_form, memoName)->toPlainText();
    if (text.trimmed().isEmpty()) {
        if (cabecalho)
            *cabecalho = kTodos;
        return;
    }
    bool first = true;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty())
            continue;
        flag = 1;
        try {
            AddToInList(m_db, chave, asText ? QVariant(line) : QVariant(toNumber(line)));
            if (cabecalho) {
                *cabecalho += first ? line : QStringLiteral(", ") + line.trimmed();
                first = false;
            }
        } catch (const std::exception &) {
            Messages::warning(&m_form, QStringLiteral("Campo Inválido: ") + line);
        }
    }
}

// A base-date run needs every shipped or cancelled label to carry its exit date.
bool EstoqueGeralRun::verificaDataBase()
{
    auto *almox = CTL(QLineEdit, Edt_Almoxarifado);
    if (almox->text().trimmed().isEmpty())
        almox->setText(QStringLiteral("0"));
    Query q(m_db);
    q.setSql({QStringLiteral(" select 1 existe    "),
              QStringLiteral("  from nuvra_pcp.lote_entrada l "),
              QStringLiteral("      ,nuvra_mat.almoxarifado a     "),
              QStringLiteral(" where nvl(l.expedido,0)+nvl(l.cancelado,0) > 0 "),
              QStringLiteral("   and l.data_movimentacao_saida is null "),
              QStringLiteral("   and l.data_producao >= sysdate-100 "),
              QStringLiteral("   and a.codigo_almoxarifado = l.codigo_almoxarifado "),
              QStringLiteral("   and a.codigo_almoxarifado = decode(:codigo_almoxarifado,0,a.codigo_almoxarifado,:codigo_almoxarifado) "),
              QStringLiteral("   order by nvl(l.expedido,0)+nvl(l.cancelado,0), l.data_movimentacao_saida ")});
    double codigo = 0;
    try {
        codigo = toNumber(almox->text());
    } catch (const ConversionError &) {
        almox->setText(QStringLiteral("0"));
    }
    q.setParam(QStringLiteral("codigo_almoxarifado"), codigo);
    q.open();
    if (q.recordCount() > 0) {
        Messages::warning(&m_form, QStringLiteral("OPERAÇÃO NÃO PERMITIDA!  Não é possivel utilizar a opção de Filtro "
                                                  "por Data Base existem etiquetas expedidas ou canceladas sem registro "
                                                  "no campo data movimentação saída"));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- output and the run

void EstoqueGeralRun::setOutputStep(OutputStep step)
{
    m_output = std::move(step);
}

void EstoqueGeralRun::defaultOutput(Device device, report::Report *r, int quebra)
{
    if (!r)
        throw std::runtime_error(QStringLiteral("O layout %1 da quebra %2 ainda não existe.")
                                     .arg(EstoqueGeralLayouts::reportName(quebra))
                                     .arg(quebra)
                                     .toStdString());
    if (device == Device::Screen) {
        // Released on the way out, also when showing the report fails.
        std::unique_ptr<TF_Preview> preview = std::make_unique<TF_Preview>(&m_form);
        d->preview = preview.get();
        preview->Execute(r);
        return;
    }
    const std::unique_ptr<report::PageModel> pages = generate(*r);
    // A printer that cannot be opened or drops a page ends the run with an error.
    QString error;
    if (!report::PageRenderer::print(*pages, *m_form.printer(), -1, -1, &error))
        throw std::runtime_error(error.toStdString());
}

void EstoqueGeralRun::Imprime_Visualiza(QObject *Sender)
{
    const Device device = Sender && Sender == m_form.findChild<QObject *>(QStringLiteral("B_Visualiza"))
        ? Device::Screen
        : Device::Printer;

    CTL(QWidget, edtEspecieMovimento)->setFocus(Qt::OtherFocusReason);

    if (CTL(QCheckBox, ckbMixProduto)->isChecked() && CTL(QLineEdit, edtMixProduto)->text().isEmpty()) {
        Messages::warning(&m_form, QStringLiteral("ATENÇÃO! É necessário informar o Mix de Produto. Por favor verifique."));
        return;
    }

    // Days in stock follow the production period: from its first day to the
    // server's today. With no first day the value stays (the period check refuses).
    if (CTL(QCheckBox, Chk_Periodo)->isChecked()) {
        const QDate inicio = CTL(DateEdit, DT_Inicial)->date();
        if (inicio.isValid()) {
            const QDate hoje = ServerDateTime(m_db).date();
            CTL(QLineEdit, EdtDiasEstoqueFim)->setText(QString::number(inicio.daysTo(hoje)));
        }
    }

    const int quebra = CTL(QComboBox, cmbQuebra)->currentIndex();
    if (quebra == 11
        && !(CTL(QCheckBox, chkTendal)->isChecked() && !CTL(QCheckBox, chkDesossa)->isChecked()
             && !CTL(QCheckBox, chkMiudos)->isChecked() && !CTL(QCheckBox, chkSubProduto)->isChecked())) {
        Messages::warning(&m_form, QStringLiteral("ATENÇÃO! A quebra por Classificação Abate só é possível para "
                                                  "produtos do tipo Tendal."));
        return;
    }

    const QString linha = CTL(QLineEdit, edLinha)->text();
    if (!linha.trimmed().isEmpty() && linha.trimmed() != QLatin1String("0")) {
        const QVariant seq = LookupValue(m_db, QStringLiteral("NUVRA_VEN.LINHA"), QStringLiteral("SEQUENCIAL_LINHA"),
                                         QStringLiteral("CODIGO_LINHA"), QString(), QVariant(linha));
        m_state.v_sequencialLinha = toNumber(seq.isNull() ? QString() : seq.toString());
    } else {
        m_state.v_sequencialLinha = 0;
    }

    if (!ValidaPeriodos())
        return;
    if (!ValidaDiasEstoque())
        return;

    m_state.vUtilizaFiltroLote = 0;
    m_state.vUtilizaFiltroSIF = 0;
    m_state.vUtilizaFiltroEspecieMovimento = 0;
    m_state.vUtilizaFiltroMixProduto = 0;
    m_state.vUtilizaFiltroDataBase = 0;
    for (int chave = 1; chave <= 4; ++chave)
        ClearInList(m_db, chave);
    m_state.cabecalhoSIF.clear();
    m_state.cabecalhoEspecieMovimento.clear();
    m_state.cabecalhoMixProduto.clear();

    preencheLista("memoLoteAbate", 1, m_state.vUtilizaFiltroLote, nullptr, false);
    preencheLista("MemoSIF", 2, m_state.vUtilizaFiltroSIF, &m_state.cabecalhoSIF, false);
    preencheLista("edtEspecieMovimento", 3, m_state.vUtilizaFiltroEspecieMovimento, &m_state.cabecalhoEspecieMovimento,
                  true);

    if (CTL(QCheckBox, ckbMixProduto)->isChecked()) {
        m_state.vUtilizaFiltroMixProduto = 1;
        const QString mix = CTL(QLineEdit, edtMixProduto)->text();
        m_state.cabecalhoMixProduto = mix + QStringLiteral(" - ") + CTL(QLabel, txtMixProduto)->text();
        Query itens(m_db);
        itens.setSql({QStringLiteral("SELECT SEQUENCIAL_PRODUTO "), QStringLiteral("  FROM NUVRA_VEN.PRODUTO_MIX_ITEM "),
                      QStringLiteral(" WHERE ID_PRODUTO_MIX = DECODE(:ID_PRODUTO_MIX, 0, ID_PRODUTO_MIX, :ID_PRODUTO_MIX)")});
        itens.setParam(QStringLiteral("ID_PRODUTO_MIX"), toNumber(mix));
        itens.open();
        for (itens.first(); !itens.eof(); itens.next())
            AddToInList(m_db, 4, itens.asFloat(QStringLiteral("SEQUENCIAL_PRODUTO")));
    }

    if (CTL(QCheckBox, ckbDataBase)->isChecked()) {
        m_state.vUtilizaFiltroDataBase = 1;
        if (!verificaDataBase())
            return;
    }

    Query *main = m_preparation.mainQuery(quebra);
    if (!main)
        throw std::logic_error("no statement for the chosen break");
    main->close();
    if (quebra != 14)
        m_preparation.bindCommonParameters(*main, quebra);
    main->open();
    if (quebra == 12 && main->recordCount() == 0) {
        Messages::warning(&m_form, QStringLiteral("Não existe dados para Impressão"));
        return;
    }
    if (quebra == 14 && main->recordCount() == 0) {
        Messages::show(&m_form, QStringLiteral("Atenção! Para os parâmetros informados não existe dados para ser impresso!"),
                       Messages::Kind::Information);
        return;
    }

    report::Report *r = m_layouts.reportOf(quebra);
    if (m_output)
        m_output(device, r, quebra);
    else
        defaultOutput(device, r, quebra);
}
