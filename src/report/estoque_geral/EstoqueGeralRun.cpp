#include "report/estoque_geral/EstoqueGeralRun.h"

#include "data/Codes.h"
#include "data/DataRoutines.h"
#include "data/InList.h"
#include "platform/db/Database.h"
#include "platform/db/Snapshot.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportGenerator.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/Messages.h"
#include "report/output/TF_Preview.h"
#include "report/output/TF_Print_Form5.h"

#include <QLocale>
#include <QPointer>
#include <QScopeGuard>

#include <initializer_list>
#include <optional>
#include <utility>

namespace
{
const QString kTodos = QStringLiteral("<Todos>");
const QString kDiasEstoque = QStringLiteral("Dias Estoque");

// Every code the run reads must read as one: the first that does not stops
// the run before anything is written or opened, naming its field as the
// window does.
void checkCodes(const EstoqueGeralFilter &f)
{
    for (const EstoqueGeralCode *c : {&f.company, &f.warehouse, &f.line, &f.chamber, &f.contract, &f.conservation,
                                      &f.product})
        codes::fieldCode(c->label, c->text);
    if (f.mixOn && !f.mix.text.isEmpty())
        codes::fieldCode(f.mix.label, f.mix.text);
    if (f.quebra == EstoqueGeralBreak::CamaraEndereco)
        codes::fieldCode(f.address.label, f.address.text);
}

// A read the checks need before the run's snapshot is taken, in a moment of
// its own: no lock stays once it has been read, and a failure inside a host's
// transaction leaves that transaction usable, as inside the run's snapshot.
template<typename Read>
auto readApart(Database &db, Read read)
{
    const Snapshot apart(db);
    return read();
}
}

struct EstoqueGeralRun::Private
{
    QPointer<TF_Preview> preview;
    // Held from the first statement of a run to its end (the preview closed,
    // the report printed or written, a refusal, an error), or until the
    // preview has laid the report out to its end.
    std::optional<Snapshot> snapshot;
};

EstoqueGeralRun::EstoqueGeralRun(EstoqueGeralWindow &window, Database &db)
    : m_window(window), m_db(db), m_preparation(db), m_layouts(db, m_preparation), d(std::make_unique<Private>())
{
    m_preparation.setRunValues(&m_values);
}

EstoqueGeralRun::~EstoqueGeralRun() = default;

QWidget *EstoqueGeralRun::parentWidget()
{
    return &m_window.reportForm();
}

std::unique_ptr<report::PageModel> EstoqueGeralRun::generate(report::Report &r, std::function<void(int)> progress)
{
    report::ReportGenerator g(r);
    g.setLocale(QLocale());
    g.setProgress(std::move(progress));
    return g.generate();
}

// ---------------------------------------------------------------- checks and IN-lists

bool EstoqueGeralRun::ValidaPeriodos(const EstoqueGeralFilter &f)
{
    const EstoqueGeralPeriod &producao = f.production;
    if (producao.on && (producao.first.isEmpty() || producao.last.isEmpty() || producao.last.date < producao.first.date)) {
        Messages::show(parentWidget(), QStringLiteral("Período de Produção inválido!"), Messages::Kind::Error);
        m_window.focusField(EstoqueGeralField::ProductionFirst);
        return false;
    }
    const EstoqueGeralPeriod &embalagem = f.packaging;
    if (embalagem.on
        && (embalagem.first.isEmpty() || embalagem.last.isEmpty() || embalagem.last.date < embalagem.first.date)) {
        Messages::show(parentWidget(), QStringLiteral("Período de Embalagem inválido!"), Messages::Kind::Error);
        m_window.focusField(EstoqueGeralField::PackagingFirst);
        return false;
    }
    return true;
}

bool EstoqueGeralRun::ValidaDiasEstoque(const EstoqueGeralFilter &f)
{
    if (f.stockDaysFirstText.trimmed().isEmpty()) {
        Messages::warning(parentWidget(), QStringLiteral("ATENÇÃO! É necessário informar a quantidade de Dias Estoque "
                                                         "Inicial. Por favor verifique."));
        m_window.focusField(EstoqueGeralField::StockDaysFirst);
        return false;
    }
    if (f.stockDaysLastText.trimmed().isEmpty()) {
        Messages::warning(parentWidget(), QStringLiteral("ATENÇÃO! É necessário informar a quantidade de Dias Estoque "
                                                         "Final. Por favor verifique."));
        m_window.focusField(EstoqueGeralField::StockDaysLast);
        return false;
    }
    if (codes::fieldNumber(kDiasEstoque, f.stockDaysLastText)
        < codes::fieldNumber(kDiasEstoque, f.stockDaysFirstText)) {
        Messages::warning(parentWidget(), QStringLiteral("ATENÇÃO! A quantidade de Dias Estoque Final não pode ser "
                                                         "menor que a quantidade de Dias Estoque Inicial. Por favor "
                                                         "verifique."));
        m_window.focusField(EstoqueGeralField::StockDaysLast);
        return false;
    }
    return true;
}

// One multi-value filter as its IN-list takes it: every non-blank line sets
// the flag; a line that is not a code is reported and skipped.
QVariantList EstoqueGeralRun::listValues(const QStringList &lines, bool &flag, QString *cabecalho, bool asText)
{
    bool any = false;
    bool first = true;
    QVariantList values;
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        any = true;
        flag = true;
        QVariant value(line);
        if (!asText) {
            const std::optional<qint64> code = codes::readCode(line);
            if (!code) {
                Messages::warning(parentWidget(), QStringLiteral("Campo Inválido: ") + line);
                continue;
            }
            value = double(*code);
        }
        values.append(value);
        if (cabecalho) {
            *cabecalho += first ? line : QStringLiteral(", ") + line.trimmed();
            first = false;
        }
    }
    if (!any && cabecalho)
        *cabecalho = kTodos;
    return values;
}

// A base-date run needs every shipped or cancelled label to carry its exit date.
bool EstoqueGeralRun::verificaDataBase(const EstoqueGeralFilter &f)
{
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
    q.setParam(QStringLiteral("codigo_almoxarifado"), double(f.warehouse.value));
    q.open();
    if (q.recordCount() > 0) {
        // Nothing more is read: the refusal on the screen holds no lock.
        d->snapshot.reset();
        Messages::warning(parentWidget(), QStringLiteral("OPERAÇÃO NÃO PERMITIDA!  Não é possivel utilizar a opção de "
                                                         "Filtro por Data Base existem etiquetas expedidas ou "
                                                         "canceladas sem registro no campo data movimentação saída"));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- output and the run

void EstoqueGeralRun::setOutputStep(OutputStep step)
{
    m_output = std::move(step);
}

void EstoqueGeralRun::defaultOutput(Device device, report::Report &r)
{
    TF_Print_Form5 &form = m_window.reportForm();
    if (device == Device::Screen) {
        // Released on the way out, also when showing the report fails.
        std::unique_ptr<TF_Preview> preview = std::make_unique<TF_Preview>(&form);
        d->preview = preview.get();
        // Once the report is whole, or its generation failed, nothing more is
        // read: the snapshot goes then, not when the window closes (writers
        // of a SQLite file wait for it). A stopped report keeps it, to go on
        // ("Continuar") in the same view: stopping is no end of generation.
        QObject::connect(preview->viewer(), &report::ReportViewer::generationFinished, preview.get(), [this] {
            if (d->snapshot)
                d->snapshot->end();
        });
        preview->Execute(&r);
        return;
    }
    const std::unique_ptr<report::PageModel> pages = generate(r);
    // Every page is laid out: nothing more is read while the printer takes them.
    d->snapshot.reset();
    // A printer that cannot be opened or drops a page ends the run with an error.
    QString error;
    if (!report::PageRenderer::print(*pages, *form.printer(), -1, -1, &error))
        throw std::runtime_error(error.toStdString());
}

void EstoqueGeralRun::Imprime_Visualiza(QObject *Sender)
{
    const Device device = Sender && Sender == m_window.reportForm().visualizaButton() ? Device::Screen
                                                                                        : Device::Printer;
    m_window.leaveEditedField();
    EstoqueGeralFilter filter = m_window.filter();
    // A base-date run reads an empty warehouse as every warehouse, and the field says so.
    if (filter.baseDateOn && filter.warehouse.text.trimmed().isEmpty()) {
        filter.warehouse.text = QStringLiteral("0");
        m_window.showText(EstoqueGeralField::Warehouse, filter.warehouse.text);
    }
    checkCodes(filter);

    if (filter.mixOn && filter.mix.text.isEmpty()) {
        Messages::warning(parentWidget(),
                          QStringLiteral("ATENÇÃO! É necessário informar o Mix de Produto. Por favor verifique."));
        return;
    }

    // Days in stock follow the production period: from its first day to the
    // server's today. With no first day the value stays (the period check refuses).
    if (filter.production.on && !filter.production.first.isEmpty()) {
        const QDateTime hoje = readApart(m_db, [this] { return ServerDateTime(m_db); });
        const qint64 dias = filter.production.first.date.daysTo(hoje.date());
        m_window.showText(EstoqueGeralField::StockDaysLast, QString::number(dias));
        filter.stockDaysLastText = QString::number(dias);
    }

    if (filter.quebra == EstoqueGeralBreak::ClassificacaoAbate
        && !(filter.tendal && !filter.desossa && !filter.miudos && !filter.subProduto)) {
        Messages::warning(parentWidget(), QStringLiteral("ATENÇÃO! A quebra por Classificação Abate só é possível para "
                                                         "produtos do tipo Tendal."));
        return;
    }

    EstoqueGeralRunState state;
    if (filter.line.value != 0) {
        const QVariant seq = readApart(m_db, [this, &filter] {
            return LookupValue(m_db, QStringLiteral("NUVRA_VEN.LINHA"), QStringLiteral("SEQUENCIAL_LINHA"),
                               QStringLiteral("CODIGO_LINHA"), QString(), QVariant(filter.line.text));
        });
        if (seq.isNull())
            throw ConversionError(
                QStringLiteral("Linha de Produto %1 não cadastrada.").arg(filter.line.text.trimmed()));
        state.v_sequencialLinha = codes::number(seq.toString());
    }

    if (!ValidaPeriodos(filter))
        return;
    if (!ValidaDiasEstoque(filter))
        return;
    state.stockDaysFirst = codes::fieldNumber(kDiasEstoque, filter.stockDaysFirstText);
    state.stockDaysLast = codes::fieldNumber(kDiasEstoque, filter.stockDaysLastText);
    const QVariantList lotes = listValues(filter.slaughterLots, state.vUtilizaFiltroLote, &state.cabecalhoLoteAbate,
                                          false);
    const QVariantList sifs = listValues(filter.sifs, state.vUtilizaFiltroSIF, &state.cabecalhoSIF, false);
    const QVariantList especies = listValues(filter.movementKinds, state.vUtilizaFiltroEspecieMovimento,
                                             &state.cabecalhoEspecieMovimento, true);

    // Every statement from here on, the lists the run writes and reads back
    // and the report's details laid out later, read one moment of the
    // database. Held from here, so no lock is kept while a refusal of the
    // filters is on the screen; ended before any later message.
    d->snapshot.emplace(m_db);
    const auto endOfRun = qScopeGuard([this] { d->snapshot.reset(); });

    for (int chave = 1; chave <= 4; ++chave)
        ClearInList(m_db, chave);
    // Each list in one go: thousands of values are a few statements.
    AddToInList(m_db, 1, lotes);
    AddToInList(m_db, 2, sifs);
    AddToInList(m_db, 3, especies);

    if (filter.mixOn) {
        state.vUtilizaFiltroMixProduto = true;
        state.cabecalhoMixProduto = filter.mix.caption();
        Query itens(m_db);
        itens.setSql({QStringLiteral("SELECT SEQUENCIAL_PRODUTO "), QStringLiteral("  FROM NUVRA_VEN.PRODUTO_MIX_ITEM "),
                      QStringLiteral(" WHERE ID_PRODUTO_MIX = DECODE(:ID_PRODUTO_MIX, 0, ID_PRODUTO_MIX, :ID_PRODUTO_MIX)")});
        itens.setParam(QStringLiteral("ID_PRODUTO_MIX"), double(filter.mix.value));
        itens.open();
        QVariantList produtos;
        for (itens.first(); !itens.eof(); itens.next())
            produtos.append(itens.asFloat(QStringLiteral("SEQUENCIAL_PRODUTO")));
        AddToInList(m_db, 4, produtos);
    }
    // The lists are the run's only writes.
    d->snapshot->readOnlyFromHere();

    state.vUtilizaFiltroDataBase = filter.baseDateOn;
    m_values = EstoqueGeralRunValues{filter, state};
    m_window.publishRunState(state);
    if (filter.baseDateOn && !verificaDataBase(filter))
        return;

    const EstoqueGeralBreakRow &row = estoque_geral::breakRow(filter.quebra);
    Query &main = m_preparation.mainQuery(filter.quebra);
    main.close();
    main.open();
    if (main.recordCount() == 0 && row.whenEmpty != EstoqueGeralWhenEmpty::PrintAnyway) {
        // Nothing more is read: the message on the screen holds no lock.
        d->snapshot.reset();
        if (row.whenEmpty == EstoqueGeralWhenEmpty::Warning)
            Messages::warning(parentWidget(), QStringLiteral("Não existe dados para Impressão"));
        else
            Messages::show(parentWidget(),
                           QStringLiteral("Atenção! Para os parâmetros informados não existe dados para ser impresso!"),
                           Messages::Kind::Information);
        return;
    }

    report::Report &r = m_layouts.reportOf(filter.quebra, filter.analitico());
    if (m_output)
        m_output(device, r, filter.quebra);
    else
        defaultOutput(device, r);
}
