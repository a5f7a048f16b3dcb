/*
 * Turns the filters of a run into the optional SQL blocks and parameter values of one statement.
 * ruleOf first decides what kind of statement it is: a break's summary, which follows the window's
 * filters, or a label list, which takes some of them from the current row of its group.
 * applyFilters then collects blocks and values in a Plan, and the query is touched just once, at
 * the end, by Plan::apply. The derived values of the run must be computed beforehand, and for a
 * label list the master query must already stand on the group's row.
 */
#include "report/estoque_geral/EstoqueGeralFilterRule.h"

#include "data/Codes.h"
#include "data/SqlSwitches.h"
#include "platform/db/Query.h"
#include "report/estoque_geral/Statements.h"

#include <QSet>
#include <stdexcept>

namespace estoque_geral
{
namespace
{
// Gives an invalid QVariant when there is no current group row or the row lacks the field, so
// callers handle a missing master and an empty column in the same way.
QVariant masterValue(const Query *master, const QString &field)
{
    if (!master || !master->isOpen() || master->recordCount() == 0 || master->recNo() < 0 || !master->hasField(field))
        return QVariant();
    return master->value(field);
}

// Zero is not empty: its text is "0", so a group whose key is 0 is still filtered by that key.
bool isEmptyValue(const QVariant &v)
{
    return !v.isValid() || v.isNull() || v.toString().isEmpty();
}

// A code filter: 0 is every one; -1, where the code has it, the labels
// without one (its own block); below that, every one.
struct CodeBlocks
{
    const char *on;
    const char *without;   // null: the code has no "without" form
};

// The blocks to switch on and the parameter values of one statement.
class Plan
{
public:
    void on(const QString &block) { m_on << block; }
    // A later value for the same name replaces the earlier one, so the order of calls in
    // applyFilters matters where a name is given twice.
    void value(const QString &name, const QVariant &v) { m_values.insert(name, v); }

    // With P_CONTRATO and SEM_CONTRATO, 7 switches on the first and binds 7.0, -1 switches on the
    // second and binds nothing, and 0 leaves both off. A code with no "without" block treats -1
    // like 0.
    void code(const EstoqueGeralCode &c, const CodeBlocks &blocks, const QString &parameter)
    {
        if (c.value >= 1) {
            on(QLatin1String(blocks.on));
            value(parameter, double(c.value));
        } else if (c.value == -1 && blocks.without) {
            on(QLatin1String(blocks.without));
        }
    }

    // Either the group's value (its block on), or when the group has none
    // the block of the labels without one.
    void fromGroup(const QVariant &v, const char *block, const char *without, const QString &parameter)
    {
        if (!isEmptyValue(v)) {
            on(QLatin1String(block));
            value(parameter, v);
        } else if (without) {
            on(QLatin1String(without));
        }
    }

    // Blocks go off before the chosen ones go on, so a query used again keeps no switch from its
    // previous run. This holds just for names listed in filterBlocks(): a block that applyFilters
    // can switch on must be listed there too.
    void apply(Query &q) const
    {
        SetSqlSwitches(q, filterBlocks(), false);
        SetSqlSwitches(q, m_on, true);
        // Every value the statement names; a name the rule has no value for
        // makes open() fail naming it.
        for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
            if (q.hasParam(it.key()))
                q.setParam(it.key(), it.value());
    }

private:
    QStringList m_on;
    QHash<QString, QVariant> m_values;
};

// Asks the statement's own text, so a summary gets the expiry order only if it has the block for
// it.
bool ordersByValidity(const QString &statement)
{
    return Statements::blockNames(Statements::text(statement)).contains(QStringLiteral("P_ORDER_VALIDADECOD"));
}
}

const QStringList &filterBlocks()
{
    static const QStringList blocks = {
        QStringLiteral("P_CODIGO_EMPRESA"), QStringLiteral("P_ALMOXARIFADO"), QStringLiteral("P_LINHA"),
        QStringLiteral("P_CAMARA"), QStringLiteral("P_SEM_CAMARA"), QStringLiteral("P_CONTRATO"),
        QStringLiteral("SEM_CONTRATO"), QStringLiteral("P_DATA"), QStringLiteral("P_DATA_EMBALAGEM"),
        QStringLiteral("P_LOTE_ABATE"), QStringLiteral("P_ESPECIE_MOVIMENTO"), QStringLiteral("P_MIX_PRODUTO"),
        QStringLiteral("P_DATA_BASE"), QStringLiteral("P_ID_TIPO_CONSERVACAO"), QStringLiteral("P_DISPONIVEL_VENDA"),
        QStringLiteral("P_QUEBRA_ENDERECAMENTO"), QStringLiteral("P_RASTREABILIDADE"),
        QStringLiteral("SEM_RASTREABILIDADE"), QStringLiteral("P_ENDERECO_ALMOXARIFADO"),
        QStringLiteral("P_PESQUISA_CAMARA_RUA"), QStringLiteral("P_PESQUISA_CAMARA_COLUNA"),
        QStringLiteral("P_PESQUISA_CAMARA_NIVEL"), QStringLiteral("P_PESQUISA_CAMARA_APTO"),
        QStringLiteral("P_ORDER_CODIGO"), QStringLiteral("P_ORDER_DESCRICAO"), QStringLiteral("P_ORDER_VALIDADECOD"),
        QStringLiteral("P_ORDER_VALIDADEDESC")};
    return blocks;
}

// The row and the statement must belong together; a name the row does not hold throws
// std::logic_error. CamaraEndereco has no label lists, so it accepts its summary alone.
EstoqueGeralFilterRule ruleOf(const EstoqueGeralBreakRow &row, const QString &statement)
{
    EstoqueGeralFilterRule rule;
    if (statement == QLatin1String(row.summary)) {
        rule.order = true;
        rule.validityOrder = ordersByValidity(statement);
        rule.address = row.quebra == EstoqueGeralBreak::CamaraEndereco;
        return rule;
    }
    // The null test comes first because a row may have no such list, and a null name would match
    // an empty statement.
    const bool detail = row.detail && statement == QLatin1String(row.detail);
    const bool addressed = row.addressed && statement == QLatin1String(row.addressed);
    if (!detail && !addressed)
        throw std::logic_error("break " + std::to_string(indexOf(row.quebra)) + " runs no statement "
                               + statement.toStdString());
    rule.fromGroup = true;
    rule.group = row.details;
    // Only a list with an addressed twin leaves the addressed labels to it.
    rule.splitAddressed = detail && row.addressed;
    return rule;
}

// The master is read just for label lists, so a summary can be prepared with a null one.
void applyFilters(Query &q, const EstoqueGeralRunValues &run, const EstoqueGeralFilterRule &rule, const Query *master)
{
    const EstoqueGeralFilter &f = run.filter;
    const EstoqueGeralRunState &d = run.derived;
    const EstoqueGeralDetailRules &g = rule.group;
    Plan p;

    p.code(f.company, {"P_CODIGO_EMPRESA", nullptr}, QStringLiteral("P_CODIGO_EMPRESA"));

    // The line's key, found by the run; a label list may take its group's.
    const EstoqueGeralLineFrom line = rule.fromGroup ? g.line : EstoqueGeralLineFrom::Form;
    // The typed code decides whether the filter applies, but the value bound is the line's key
    // from the derived state.
    if (line == EstoqueGeralLineFrom::Form && f.line.value > 0) {
        p.on(QStringLiteral("P_LINHA"));
        p.value(QStringLiteral("P_LINHA"), d.v_sequencialLinha);
    } else if (line == EstoqueGeralLineFrom::Master) {
        // A group without a line leaves the block off, since this filter has no "without" form.
        const QVariant v = masterValue(master, QStringLiteral("SEQUENCIAL_LINHA"));
        if (!isEmptyValue(v)) {
            p.on(QStringLiteral("P_LINHA"));
            p.value(QStringLiteral("P_LINHA"), v);
        }
    }

    if (rule.fromGroup && g.contract)
        p.fromGroup(masterValue(master, QStringLiteral("ID_ORDEM_VENDA")), "P_CONTRATO", "SEM_CONTRATO",
                    QStringLiteral("P_CONTRATO"));
    else
        p.code(f.contract, {"P_CONTRATO", "SEM_CONTRATO"}, QStringLiteral("P_CONTRATO"));

    if (rule.fromGroup && g.chamber)
        p.fromGroup(masterValue(master, QStringLiteral("CODIGO_CAMARA")), "P_CAMARA", "P_SEM_CAMARA",
                    QStringLiteral("P_CAMARA"));
    else
        p.code(f.chamber, {"P_CAMARA", "P_SEM_CAMARA"}, QStringLiteral("P_CAMARA"));

    if (rule.fromGroup && g.traceability) {
        // The code is bound as text whatever type the column has; an empty one selects the labels
        // without a code.
        const QVariant v = masterValue(master, QStringLiteral("RASTREABILIDADE_ORIGINAL"));
        p.fromGroup(isEmptyValue(v) ? QVariant() : QVariant(v.toString()), "P_RASTREABILIDADE", "SEM_RASTREABILIDADE",
                    QStringLiteral("P_RASTREABILIDADE"));
    }

    // A list by date switches the block on even while the period is off, and binds the group's day
    // as P_DATA. With the period alone, the block is on and just the two limits are given.
    if (rule.fromGroup && g.date) {
        p.on(QStringLiteral("P_DATA"));
        p.value(QStringLiteral("P_DATA"), masterValue(master, QStringLiteral("DATA_PRODUCAO")));
    } else if (f.production.on) {
        p.on(QStringLiteral("P_DATA"));
    }
    // The period's dates are given also while it is off: a summary compares them outside its block.
    p.value(QStringLiteral("P_DATA_INICIAL"), f.production.first.value());
    p.value(QStringLiteral("P_DATA_FINAL"), f.production.last.value());

    // Unlike the production period, these dates are given only while their check box is on.
    if (f.packaging.on) {
        p.on(QStringLiteral("P_DATA_EMBALAGEM"));
        p.value(QStringLiteral("P_DATA_EMBALAGEM_INI"), f.packaging.first.value());
        p.value(QStringLiteral("P_DATA_EMBALAGEM_FIM"), f.packaging.last.value());
    }

    // A warehouse list takes its group's warehouse, unless the user chose one.
    if (rule.fromGroup && g.line == EstoqueGeralLineFrom::None && f.warehouse.value <= 0)
        p.fromGroup(masterValue(master, QStringLiteral("CODIGO_ALMOXARIFADO")), "P_ALMOXARIFADO", nullptr,
                    QStringLiteral("P_ALMOXARIFADO"));
    else
        p.code(f.warehouse, {"P_ALMOXARIFADO", nullptr}, QStringLiteral("P_ALMOXARIFADO"));

    if (rule.splitAddressed && f.groupAddressed)
        p.on(QStringLiteral("P_QUEBRA_ENDERECAMENTO"));

    // The lots of IN-list 1 are the chosen company's, or the session's with
    // every company: the block reads P_CODIGO_EMPRESA, given below.
    if (d.vUtilizaFiltroLote)
        p.on(QStringLiteral("P_LOTE_ABATE"));
    if (d.vUtilizaFiltroEspecieMovimento)
        p.on(QStringLiteral("P_ESPECIE_MOVIMENTO"));
    if (d.vUtilizaFiltroMixProduto)
        p.on(QStringLiteral("P_MIX_PRODUTO"));
    if (d.vUtilizaFiltroDataBase)
        p.on(QStringLiteral("P_DATA_BASE"));
    // Given even while the base date is off, as midnight of that day, or null when the field is
    // empty.
    p.value(QStringLiteral("DATA_BASE"), f.baseDate.dateTime());

    p.code(f.conservation, {"P_ID_TIPO_CONSERVACAO", nullptr}, QStringLiteral("P_ID_TIPO_CONSERVACAO"));
    // Compared outside the block in the summaries: given whatever its value.
    p.value(QStringLiteral("P_ID_TIPO_CONSERVACAO"), double(f.conservation.value));

    if (f.availableForSale)
        p.on(QStringLiteral("P_DISPONIVEL_VENDA"));

    // Reached just for the summary of CamaraEndereco. The address code tells whether an address
    // was chosen, while the value bound is the id kept beside it.
    if (rule.address) {
        if (f.address.value > 0) {
            p.on(QStringLiteral("P_ENDERECO_ALMOXARIFADO"));
            p.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), codes::number(f.addressId));
        }
        if (f.structuredAddress) {
            const std::pair<const QString *, const char *> parts[] = {{&f.street, "P_PESQUISA_CAMARA_RUA"},
                                                                       {&f.column, "P_PESQUISA_CAMARA_COLUNA"},
                                                                       {&f.level, "P_PESQUISA_CAMARA_NIVEL"},
                                                                       {&f.slot, "P_PESQUISA_CAMARA_APTO"}};
            // Each part filters on its own: a street with the other three blank switches on
            // P_PESQUISA_CAMARA_RUA alone.
            for (const auto &[text, name] : parts) {
                if (!text->trimmed().isEmpty()) {
                    p.on(QLatin1String(name));
                    p.value(QLatin1String(name), *text);
                }
            }
        }
        p.value(QStringLiteral("TIPO_RELATORIO"), static_cast<int>(f.layout));
    }

    // Both conditions are needed because Q_Produto serves three breaks: its text offers the expiry
    // order, but only ProdutoValidade asks for it. Under Produto the same statement is ordered by
    // code or description.
    const bool byValidity = rule.validityOrder && breakRow(f.quebra).validityOrder;
    // A summary gets exactly one of the four order blocks; a label list gets none and keeps the
    // order its own text gives.
    if (rule.order) {
        if (byValidity)
            p.on(f.alphabetical() ? QStringLiteral("P_ORDER_VALIDADEDESC") : QStringLiteral("P_ORDER_VALIDADECOD"));
        else
            p.on(f.alphabetical() ? QStringLiteral("P_ORDER_DESCRICAO") : QStringLiteral("P_ORDER_CODIGO"));
    }

    // Values outside any block.
    p.value(QStringLiteral("P_CODIGO_EMPRESA"), double(f.company.value));
    p.value(QStringLiteral("P_CODIGO_PRODUTO"), double(f.product.value));
    // Kept from label lists because these values would replace the group's line, chamber or
    // contract set above.
    if (!rule.fromGroup) {
        p.value(QStringLiteral("P_LINHA"), d.v_sequencialLinha);
        p.value(QStringLiteral("P_CAMARA"), double(f.chamber.value));
        p.value(QStringLiteral("P_CONTRATO"), double(f.contract.value));
    }
    p.value(QStringLiteral("P_DIA_ESTOQUE_INI"), d.stockDaysFirst);
    p.value(QStringLiteral("P_DIA_ESTOQUE_FIM"), d.stockDaysLast);
    p.value(QStringLiteral("P_TENDAL"), f.tendal ? 1 : 0);
    p.value(QStringLiteral("P_DESOSSA"), f.desossa ? 1 : 0);
    p.value(QStringLiteral("P_MIUDO"), f.miudos ? 1 : 0);
    p.value(QStringLiteral("P_SUBPRODUTO"), f.subProduto ? 1 : 0);
    p.value(QStringLiteral("FILTRA_SIF"), d.vUtilizaFiltroSIF ? 1.0 : 0.0);
    p.value(QStringLiteral("FILTRA_DATA_BASE"), d.vUtilizaFiltroDataBase ? 1.0 : 0.0);
    // Passes the choice as its number: 0 lists blocked production with the rest, 1 leaves it out,
    // 2 lists it alone.
    p.value(QStringLiteral("FILTRA_PROD_BLOQ"), static_cast<int>(f.blocked));
    // The statements shared by the product breaks learn here which break is running: ProdutoSif
    // gives 1 and 0, ProdutoValidade 0 and 1, and every other break 0 and 0.
    p.value(QStringLiteral("AGRUPA_SIF"), f.quebra == EstoqueGeralBreak::ProdutoSif ? 1 : 0);
    p.value(QStringLiteral("AGRUPA_VALIDADE"), f.quebra == EstoqueGeralBreak::ProdutoValidade ? 1 : 0);
    if (rule.fromGroup) {
        p.value(QStringLiteral("P_SEQUENCIAL_PRODUTO"), masterValue(master, QStringLiteral("SEQUENCIAL_PRODUTO")));
        // Sent just for lists whose rules take the group's SIF. P_QUEBRA_SIF is 1 only under
        // ProdutoSif, so Produto and ProdutoValidade send the group's SIF with a 0 beside it.
        if (g.sif) {
            p.value(QStringLiteral("P_QUEBRA_SIF"), f.quebra == EstoqueGeralBreak::ProdutoSif ? 1 : 0);
            p.value(QStringLiteral("P_CODIGO_SIF"), masterValue(master, QStringLiteral("CODIGO_SIF")).toString());
        }
    }
    p.apply(q);
}
}
