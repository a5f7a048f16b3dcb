/*
 * Runs the report's named SQL statements on a fixture database and compares what comes back, as
 * text, with rows worked out by hand. The row tests are tables: addCase stores a statement, the
 * blocks to switch on, the values, the IN-lists and the expected rows; runCase fills the lists,
 * runs the statement and sends the result through project and render before comparing. Other tests
 * check column names, the totals of the chamber and address statement, the est03-sql program, and
 * that switching blocks off and on keeps the text. All work on a fixture rebuilt for each data
 * row, so a list filled for one case is not carried into the next. Within a case the lists must be
 * filled before the run, and the column names read after it.
 */
#include "support/StatementFixture.h"

#include "data/SqlSwitches.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/oracle/Oracle.h"
#include "report/estoque_geral/Statements.h"

#include <QtTest>
#include <algorithm>

// The statements of the report run on a small hand-made host database with
// blocks and values as a run sets them. Each case names the labels that make
// its expected rows (label numbers as in StatementFixture.cpp).
class TestStatementRows : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before each data row and cleanup after it, also when the row failed. The
    // _data functions run before the first init of their test, so they must not touch fx.
    void init();
    void cleanup();

    void summaryRows_data();
    void summaryRows();
    void detailRows_data();
    void detailRows();
    void outputColumns_data();
    void outputColumns();
    void chamberAddressWindowTotals();
    void parametros();
    void commandLineTool_data();
    void commandLineTool();
    void switchingIsLossless_data();
    void switchingIsLossless();
    void everyStatementOpensWithDefaultFilters_data();
    void everyStatementOpensWithDefaultFilters();

private:
    // Owned here and replaced for each data row; null outside the span from init to cleanup.
    std::unique_ptr<StatementFixture> fx;
};

namespace
{
using Lists = QMap<int, QVariantList>;

// Turns one value into the text the expected rows are written in. The null test comes first, so an
// empty date column shows NULL and not the text for a wrong type.
QString render(const QVariant &v, bool asDate)
{
    if (v.isNull() || !v.isValid())
        return "NULL";
    if (asDate) {
        // The db layer gives date columns as dates; a bare day count fails the row.
        if (v.typeId() != QMetaType::QDateTime)
            return "not a date: " + v.toString();
        // Midnight is shown as the bare date, any other time with hours and minutes. A statement
        // that lets a time of day through where the case expects a date therefore fails the
        // comparison.
        const QDateTime t = v.toDateTime();
        return t.time() == QTime(0, 0) ? t.toString("dd/MM/yyyy") : t.toString("dd/MM/yyyy HH:mm");
    }
    switch (v.typeId()) {
    case QMetaType::Double:
        // Six significant digits hide the tail of a division: 89 / 7 becomes 12.7143. A whole
        // double loses its decimals, so 100.0 and the integer 100 both read 100 and a case does
        // not depend on which of the two the engine returned.
        return QString::number(v.toDouble(), 'g', 6);
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(v.toLongLong());
    default:
        return v.toString();
    }
}

// "COL1|COL2@d" -> one text per row; "@d" shows a date column's date.
QStringList project(const QList<QVariantMap> &rows, const QString &columns)
{
    // The same separator splits the wanted columns here and joins the cells below, so an expected
    // row reads in the order of its column list.
    const QStringList cols = columns.split('|');
    QStringList out;
    for (const QVariantMap &row : rows) {
        QStringList cells;
        // A copy of each name, because the date mark is cut off before the lookup.
        for (QString c : cols) {
            const bool asDate = c.endsWith("@d");
            if (asDate)
                c.chop(2);
            // QVariantMap::value would give an invalid value for an unknown name, and render would
            // show it as NULL. The throw keeps a misspelt column from passing as an expected NULL.
            // With no rows at all the names are not looked up.
            if (!row.contains(c))
                throw std::invalid_argument(("no column " + c).toStdString());
            cells << render(row.value(c), asDate);
        }
        out << cells.join('|');
    }
    return out;
}

// Midnight of a day and month in the fixture's year, the form in which the cases give date values:
// date(9, 5) is 09/05/2026 00:00.
QVariant date(int d, int m)
{
    return QDateTime(StatementFixture::day(d, m), QTime(0, 0));
}

// The lists are keyed by the number of the IN-list they fill; in the cases below 1 goes with the
// slaughter lots, 2 with SIF, 3 with the movement kinds and 4 with the product mix. Pass false for
// ordered where the case does not mean to fix the order of the rows.
void addCase(const char *name, const QString &statement, const QStringList &on, const QVariantMap &params,
             const Lists &lists, const QString &cols, const QStringList &rows, bool ordered = true)
{
    // The values must be streamed in the order in which columns() declares them, and with the same
    // types: Qt Test checks each against its column. The lists travel wrapped in a QVariant and
    // are unwrapped in runCase.
    QTest::newRow(name) << statement << on << params << QVariant::fromValue(lists) << cols << rows << ordered;
}
}

// The macro specialises a Qt template, so it has to stand at global scope, after the namespace
// that defines the map.
Q_DECLARE_METATYPE(Lists)

void TestStatementRows::init()
{
    fx = std::make_unique<StatementFixture>();
}

void TestStatementRows::cleanup()
{
    fx.reset();
}

// Declares the table that addCase fills and runCase fetches by name. It has to run first in a
// _data function, since Qt Test accepts rows only once the columns exist. A new column needs a
// change in all three places.
static void columns()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QStringList>("on");
    QTest::addColumn<QVariantMap>("params");
    QTest::addColumn<QVariant>("lists");
    QTest::addColumn<QString>("cols");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("ordered");
}

// The shared body of summaryRows and detailRows. A QFAIL in here leaves only this function, so a
// caller that did more after it would go on after a failure.
static void runCase(StatementFixture &fx)
{
    QFETCH(QString, statement);
    QFETCH(QStringList, on);
    QFETCH(QVariantMap, params);
    QFETCH(QVariant, lists);
    QFETCH(QString, cols);
    QFETCH(QStringList, rows);
    QFETCH(bool, ordered);

    // Lists go in before the statement runs. A list the case does not name keeps what the fresh
    // fixture has in it, which is how the cases with an empty list are made.
    const Lists l = lists.value<Lists>();
    for (auto it = l.begin(); it != l.end(); ++it)
        fx.inList(it.key(), it.value());
    QStringList actual;
    try {
        // The run and the projection share one try block, so an SQL error and an unknown column
        // name both end as a failed row that names the statement, not as an exception leaving the
        // test.
        actual = project(fx.run(statement, on, params), cols);
    } catch (const DatabaseError &e) {
        QFAIL(qPrintable(statement + ": " + e.message()));
    } catch (const std::exception &e) {
        QFAIL(qPrintable(statement + ": " + QString::fromUtf8(e.what())));
    }
    // Sorting both sides drops the order but not the number of rows: a label listed twice, such as
    // 15 in the slaughter statements, must still be there twice. The fetched rows are a local
    // copy, so the table is not changed.
    if (!ordered) {
        actual.sort();
        rows.sort();
    }
    // Both lists are printed whole before failing, since one missing label usually shows up in
    // several cells of a row.
    if (actual != rows) {
        qWarning().noquote() << "actual:\n  " + actual.join("\n  ") << "\nexpected:\n  " + rows.join("\n  ");
        QFAIL(qPrintable(statement + ": rows differ"));
    }
}

void TestStatementRows::summaryRows_data()
{
    columns();
    const QStringList code = {"P_ORDER_CODIGO"};
    const QString pc = "CODIGO_PRODUTO|CAIXAS";
    // The default result again, for filters that should change nothing. Codes rise within a line
    // and not over the whole list: 5, 25 and 101 belong to line "12", 40 and 300 to line "7".
    const QStringList allProducts = {"5|1", "25|3", "101|3", "40|2", "300|2"};

    // Product line, default filters: line "12" before "7" (text codes), products by
    // numeric code; P1 = labels 1, 2, 3 (3 without weight lowers MEDIA); P2 = 6, 15, 16;
    // P5 = 10 only (13, produced today 10:00, is after the midnight boundary of the
    // BETWEEN days form); line 2 has no description.
    addCase("linha: defaults, code order", "Q_Linha", code, {}, {},
            "CODIGO_LINHA|DESCRICAO_LINHA|DESC_LINHA|CODIGO_PRODUTO|CAIXAS|PESO|MEDIA",
            {"12|12 BOVINOS|BOVINOS|5|1|100|100", "12|12 BOVINOS|BOVINOS|25|3|90|30",
             "12|12 BOVINOS|BOVINOS|101|3|30|10", "7|7 |NULL|40|2|23|11.5", "7|7 |NULL|300|2|11|5.5"});
    // The order goes by line first and by product within the line. FIGADO and SEBO come after
    // PICANHA because their line has no description, not because of their own names.
    addCase("linha: description order, null description last", "Q_Linha", {"P_ORDER_DESCRICAO"}, {}, {},
            "DESCRICAO_PRODUTO", {"COSTELA", "MEIA CARCACA", "PICANHA", "FIGADO", "SEBO"});
    // Label 1 in a chamber, 2 and 3 not (3 has no weight but counts).
    addCase("linha: addressed split of P1", "Q_Linha", code, {{"P_CODIGO_PRODUTO", 101.0}}, {},
            "CODIGO_PRODUTO|CAIXAS_END|PESO_END|CAIXAS_NAO_END|PESO_NAO_END|QTDE_ENDERECADA|QTDE_NAO_ENDERECADAS|QUANTIDADE",
            {"101|1|10|2|20|1|3|4"});
    // Boxes 6 (30) and 15 (25) have an address and give 55, box 16 (35) has none. Pieces and boxes
    // agree here; in P1 above they do not, as its two unaddressed boxes hold three pieces.
    addCase("linha: addressed split of P2", "Q_Linha", code, {{"P_CODIGO_PRODUTO", 25.0}}, {},
            "CODIGO_PRODUTO|CAIXAS_END|PESO_END|CAIXAS_NAO_END|PESO_NAO_END|QTDE_ENDERECADA|QTDE_NAO_ENDERECADAS|QUANTIDADE",
            {"25|2|55|1|35|2|1|3"});
    // One flag at 0 takes away products 5 and 25 whole, while the other three keep their default
    // counts.
    addCase("linha: without Tendal no carcass piece and no CCO box", "Q_Linha", code, {{"P_TENDAL", 0.0}}, {},
            pc, {"101|3", "40|2", "300|2"});
    // With these three flags at 0 the product left is the one that P_MIUDO lets in, as that flag
    // keeps its default.
    addCase("linha: only Miudos", "Q_Linha", code,
            {{"P_TENDAL", 0.0}, {"P_DESOSSA", 0.0}, {"P_SUBPRODUTO", 0.0}}, {}, pc, {"300|2"});
    // Today is 20/05 in the fixture, so 11 days back is 09/05, the production date of label 3.
    // Labels 1 and 2, of 10/05, have 10 days and stay out.
    addCase("linha: 11 days in stock is label 3", "Q_Linha", code,
            {{"P_DIA_ESTOQUE_INI", 11.0}, {"P_DIA_ESTOQUE_FIM", 11.0}}, {}, pc, {"101|1"});
    // For 0 days both ends of the range are today's midnight, and label 13 was made at 10:00. The
    // next case gives the same values to a statement that compares calendar days and gets the
    // piece. The two forms differ on purpose in the expected rows, so do not bring them into line.
    addCase("linha: 0 days, BETWEEN form leaves out today's piece", "Q_Linha", code,
            {{"P_DIA_ESTOQUE_INI", 0.0}, {"P_DIA_ESTOQUE_FIM", 0.0}}, {}, pc, {});
    addCase("grupo: 0 days, calendar form counts today's piece", "Q_Grupo", code,
            {{"P_DIA_ESTOQUE_INI", 0.0}, {"P_DIA_ESTOQUE_FIM", 0.0}}, {}, pc, {"5|1"});
    // The filter takes two things, the flag in the values and the number in list 2. The weight of
    // 20 shows that it is label 2 that was found.
    addCase("linha: SIF 200 is label 2", "Q_Linha", code, {{"FILTRA_SIF", 1.0}}, {{2, {200.0}}},
            "CODIGO_PRODUTO|CAIXAS|PESO", {"101|1|20"});
    // A number entered twice must not double the label: still one box and 20, not two boxes and
    // 40.
    addCase("linha: SIF typed twice", "Q_Linha", code, {{"FILTRA_SIF", 1.0}}, {{2, {200.0, 200.0}}},
            "CODIGO_PRODUTO|CAIXAS|PESO", {"101|1|20"});
    // A filter that is on with nothing in its list finds nothing; it does not fall back to the
    // whole stock. The movement, mix and lot filters have the same rule below or next to this
    // case.
    addCase("linha: SIF filter with an empty list", "Q_Linha", code, {{"FILTRA_SIF", 1.0}}, {}, pc, {});
    // The one label of this kind has no weight. Q_Linha shows its sum as 0, whereas Q_Data below
    // shows NULL for the same label.
    addCase("linha: movement kind TRF, a row without weight", "Q_Linha", {"P_ORDER_CODIGO", "P_ESPECIE_MOVIMENTO"},
            {}, {{3, {QString("TRF")}}}, "CODIGO_PRODUTO|CAIXAS|PESO|MEDIA", {"101|1|0|0"});
    // The trailing blank counts: "TRF " is not "TRF", and nothing is trimmed on the way to the
    // comparison.
    addCase("linha: movement kind compared exactly", "Q_Linha", {"P_ORDER_CODIGO", "P_ESPECIE_MOVIMENTO"},
            {}, {{3, {QString("TRF ")}}}, pc, {});
    // The list holds the product's sequence number, 1003, and not the printed code, 300.
    addCase("linha: product mix", "Q_Linha", {"P_ORDER_CODIGO", "P_MIX_PRODUTO"}, {}, {{4, {1003.0}}},
            pc, {"300|2"});
    addCase("linha: product mix without items", "Q_Linha", {"P_ORDER_CODIGO", "P_MIX_PRODUTO"}, {}, {}, pc, {});
    // Value 2 keeps the blocked production, here label 9 with 15. Value 1 in the next case keeps
    // the rest, which leaves product 40 with label 17 alone; together they make the default two
    // boxes.
    addCase("linha: only blocked production", "Q_Linha", code, {{"FILTRA_PROD_BLOQ", 2.0}}, {},
            "CODIGO_PRODUTO|CAIXAS|PESO", {"40|1|15"});
    addCase("linha: only production not blocked", "Q_Linha", code, {{"FILTRA_PROD_BLOQ", 1.0}}, {},
            pc, {"5|1", "25|3", "101|3", "40|1", "300|2"});
    // Compared with the default, products 40 and 300 lose one box each to other companies. The
    // blank before 01 in the caption is the place Oracle's number format keeps for the sign, so it
    // belongs to the expected text.
    addCase("linha: company 1 and its caption", "Q_Linha", {"P_ORDER_CODIGO", "P_CODIGO_EMPRESA"},
            {{"P_CODIGO_EMPRESA", 1.0}}, {}, "CODIGO_PRODUTO|CAIXAS|P_EMPRESA",
            {"5|1|( 01) - FRIGORIFICO NUVRA LTDA", "25|3|( 01) - FRIGORIFICO NUVRA LTDA",
             "101|3|( 01) - FRIGORIFICO NUVRA LTDA", "40|1|( 01) - FRIGORIFICO NUVRA LTDA",
             "300|1|( 01) - FRIGORIFICO NUVRA LTDA"});
    // With no company chosen the caption is a fixed text. Its trailing blank is part of what is
    // compared.
    addCase("linha: all companies caption", "Q_Linha", code, {{"P_CODIGO_PRODUTO", 300.0}}, {},
            "P_EMPRESA", {"(0) - Todas "});
    // Two digits are all the number format has room for. For 123 it gives a # for each place, as
    // Oracle does on overflow, and the row itself is still found.
    addCase("linha: company above 99 shows ###", "Q_Linha", {"P_ORDER_CODIGO", "P_CODIGO_EMPRESA"},
            {{"P_CODIGO_EMPRESA", 123.0}}, {}, "CODIGO_PRODUTO|CAIXAS|P_EMPRESA",
            {"40|1|(###) - EMPRESA GRANDE SA"});
    // Labels 10, 15 and 1 lie in this chamber. With label 6 in chamber 102 and the labels of the
    // next case this adds up to the default counts, e.g. 1 + 1 + 1 = 3 for product 25.
    addCase("linha: chamber 101", "Q_Linha", {"P_ORDER_CODIGO", "P_CAMARA"}, {{"P_CAMARA", 101.0}}, {},
            pc, {"5|1", "25|1", "101|1"});
    addCase("linha: labels in no chamber", "Q_Linha", {"P_ORDER_CODIGO", "P_SEM_CAMARA"}, {}, {},
            pc, {"25|1", "101|2", "40|2", "300|2"});
    // Contract 900 holds label 1 alone. The next case is its complement: 2 and 3 remain, and
    // product 101 goes from three boxes to two.
    addCase("linha: contract 900", "Q_Linha", {"P_ORDER_CODIGO", "P_CONTRATO"}, {{"P_CONTRATO", 900.0}}, {},
            pc, {"101|1"});
    addCase("linha: labels without contract", "Q_Linha", {"P_ORDER_CODIGO", "SEM_CONTRATO"}, {}, {},
            pc, {"5|1", "25|3", "101|2", "40|2", "300|2"});
    // First and last day are the same, and the labels of that day are found: both ends belong to
    // the period.
    addCase("linha: production period 09/05", "Q_Linha", {"P_ORDER_CODIGO", "P_DATA"},
            {{"P_DATA_INICIAL", date(9, 5)}, {"P_DATA_FINAL", date(9, 5)}}, {}, pc, {"101|1"});
    // Label 2 was packed at 10:00 on 12/05: outside a range ending on 12/05.
    addCase("linha: packaging range ends at midnight", "Q_Linha", {"P_ORDER_CODIGO", "P_DATA_EMBALAGEM"},
            {{"P_DATA_EMBALAGEM_INI", date(10, 5)}, {"P_DATA_EMBALAGEM_FIM", date(12, 5)}}, {},
            pc, {"5|1", "25|3", "101|1", "40|2", "300|2"});
    // Of the two boxes of product 300 it is label 14 that lies here; label 7 is in warehouse 10.
    addCase("linha: warehouse 20", "Q_Linha", {"P_ORDER_CODIGO", "P_ALMOXARIFADO"}, {{"P_ALMOXARIFADO", 20.0}},
            {}, pc, {"300|1"});
    addCase("linha: conservation type 2", "Q_Linha", {"P_ORDER_CODIGO", "P_ID_TIPO_CONSERVACAO"},
            {{"P_ID_TIPO_CONSERVACAO", 2.0}}, {}, pc, {"25|1"});
    // Label 6 is in chamber 2, not available for sale; labels in no chamber pass.
    addCase("linha: available for sale", "Q_Linha", {"P_ORDER_CODIGO", "P_DISPONIVEL_VENDA"}, {}, {},
            pc, {"5|1", "25|2", "101|3", "40|2", "300|2"});
    // At 12/05 00:00: 5 (shipped 15/05) and 11, 12 (released in/out later) are back;
    // 2 (packed 12/05 10:00), 13 (made today) and 4 (cancelled 11/05) are not.
    addCase("linha: base date 12/05", "Q_Linha", {"P_ORDER_CODIGO", "P_DATA_BASE"},
            {{"FILTRA_DATA_BASE", 1.0}, {"DATA_BASE", date(12, 5)}}, {}, "CODIGO_PRODUTO|CAIXAS|PESO",
            {"5|3|303", "25|3|90", "101|3|50", "40|2|23", "300|2|11"});
    // The mode is on but no date is given. The result is empty; it is not today's stock.
    addCase("linha: base date mode with an empty date", "Q_Linha", {"P_ORDER_CODIGO", "P_DATA_BASE"},
            {{"FILTRA_DATA_BASE", 1.0}}, {}, pc, {});
    // For the product code 0 means no restriction, so the result must equal the default list.
    addCase("linha: product code 0 is every product", "Q_Linha", code, {{"P_CODIGO_PRODUTO", 0.0}}, {},
            pc, allProducts);
    // Slaughter lots of company 1, traced through each label's quarter: 2401 is
    // box 6 and the pieces 10 and 13 (13 outside the BETWEEN days form), 2402
    // the boxes 1 and 15; box 16 comes from company 2's lot 2401, every other
    // label from none.
    const QStringList lot = {"P_ORDER_CODIGO", "P_CODIGO_EMPRESA", "P_LOTE_ABATE"};
    // Lot numbers repeat between companies, so the lot cases fix the company as well. Without it
    // lot 2401 could also mean company 2's lot, which holds box 16.
    const QVariantMap company1 = {{"P_CODIGO_EMPRESA", 1.0}};
    // Label 10 gives the 100 and box 6 the 30. Piece 13 is of the same lot but falls to the days
    // filter.
    addCase("linha: lot 2401", "Q_Linha", lot, company1, {{1, {2401.0}}}, "CODIGO_PRODUTO|CAIXAS|PESO",
            {"5|1|100", "25|1|30"});
    // Q_Grupo counts calendar days, so piece 13 joins label 10: 100 + 103 = 203.
    addCase("grupo: lot 2401 with today's piece", "Q_Grupo", lot, company1, {{1, {2401.0}}},
            "CODIGO_GRUPO|CODIGO_PRODUTO|CAIXAS|PESO", {"2|5|2|203", "2|25|1|30"});
    // Box 15 was made from two quarters, and both are of this lot. It must count once, with 25 and
    // not 50.
    addCase("linha: lot 2402, a box of two quarters once", "Q_Linha", lot, company1, {{1, {2402.0}}},
            "CODIGO_PRODUTO|CAIXAS|PESO", {"25|1|25", "101|1|10"});
    // The two lots together: product 25 gets box 6 from the one and box 15 from the other, and no
    // label is counted twice.
    addCase("linha: lots 2401 and 2402", "Q_Linha", lot, company1, {{1, {2401.0, 2402.0}}}, pc,
            {"5|1", "25|2", "101|1"});
    addCase("linha: a lot of no label", "Q_Linha", lot, company1, {{1, {9999.0}}}, pc, {});
    addCase("linha: lot filter with an empty list", "Q_Linha", lot, company1, {}, pc, {});

    // Family and group: P4's material has no family; P5 counts 13 (calendar days form).
    addCase("grupo: defaults", "Q_Grupo", code, {}, {}, "CODIGO_FAMILIA|CODIGO_GRUPO|NOME_GRUPO|CODIGO_PRODUTO|CAIXAS",
            {"1|1|CORTES NOBRES|101|3", "1|2|COSTELAS|5|2", "1|2|COSTELAS|25|3", "2|1|VISCERAS|300|2"});
    // Contract: description cut to 34 characters, customer reference to 10.
    addCase("contrato: P1 with and without contract", "Q_Contrato", code, {{"P_CODIGO_PRODUTO", 101.0}}, {},
            "ID_ORDEM_VENDA|ORDEM_VENDA|ORDEM_VENDA_NUMERO|CODIGO_PRODUTO|CAIXAS|QUANTIDADE_PECAS",
            {"900|CONTRATO EXPORTACAO CHINA LOTE MAI|PO-CHN-202|101|1|1", "NULL|NULL|NULL|101|2|3"});
    // The other half of the case above: the row of contract 900 goes, the row without contract
    // keeps its two boxes.
    addCase("contrato: only the row without contract", "Q_Contrato", {"P_ORDER_CODIGO", "SEM_CONTRATO"},
            {{"P_CODIGO_PRODUTO", 101.0}}, {}, "ID_ORDEM_VENDA|CAIXAS", {"NULL|2"});
    // Production date: label 3 alone has no weight: PESO null, CAIXAS 1.
    addCase("data: weight sum without NVL", "Q_Data", code, {{"P_CODIGO_PRODUTO", 101.0}}, {},
            "DATA_PRODUCAO@d|DESCRICAO_LINHA|CODIGO_PRODUTO|CAIXAS|PESO|MEDIA",
            {"09/05/2026|12 BOVINOS|101|1|NULL|0", "10/05/2026|12 BOVINOS|101|2|30|15"});
    // The summary by production date has one row of 30 for 10/05. Here it splits by the day of
    // packaging into label 1 (10, packed 10/05) and label 2 (20, packed 12/05).
    addCase("data embalagem: two packaging days of one production date", "Q_DataEmbalagem", code,
            {{"P_CODIGO_PRODUTO", 101.0}}, {}, "DATA_PRODUCAO@d|DATA_ETIQUETA@d|CAIXAS|PESO",
            {"09/05/2026|09/05/2026|1|NULL", "10/05/2026|10/05/2026|1|10", "10/05/2026|12/05/2026|1|20"}, false);
    // Product: expiry 10/06, today 20/05: 22 days including the last.
    addCase("produto: break 4", "Q_Produto", code, {{"P_CODIGO_PRODUTO", 101.0}}, {},
            "DATA_PRODUCAO@d|CODIGO_SIF|DATA_VALIDADE@d|N_CODIGO_PRODUTO|QTDE_DIAS|DIAS_VALIDADE|CAIXAS|PESO",
            {"09/05/2026|NULL|NULL|101|11|22|1|NULL", "10/05/2026|NULL|NULL|101|10|22|2|30"});
    // CODIGO_SIF is NULL until AGRUPA_SIF is 1. With it the row of two boxes and 30 for 10/05
    // splits into 10 under SIF 100 and 20 under SIF 200.
    addCase("produto: break 8 splits by SIF", "Q_Produto", code,
            {{"P_CODIGO_PRODUTO", 101.0}, {"AGRUPA_SIF", 1.0}}, {}, "DATA_PRODUCAO@d|CODIGO_SIF|CAIXAS|PESO",
            {"09/05/2026|100|1|NULL", "10/05/2026|100|1|10", "10/05/2026|200|1|20"});
    // Every label of P1 expires on 10/06, so this break adds the date to the rows without
    // splitting them.
    addCase("produto: break 7 carries the expiry date", "Q_Produto", {"P_ORDER_VALIDADECOD"},
            {{"P_CODIGO_PRODUTO", 101.0}, {"AGRUPA_VALIDADE", 1.0}}, {},
            "DATA_PRODUCAO@d|DATA_VALIDADE@d|CAIXAS", {"09/05/2026|10/06/2026|1", "10/05/2026|10/06/2026|2"});
    // The days to expiry run from the base date: 12/05 to 31/05 are 20 days counting both ends,
    // plus 10 in June, 30. The days in stock do not follow it; 11 and 10 are still counted from
    // 20/05. The weight of 50 is label 1 (10) and label 5 (40), as label 2 was not packed yet at
    // that moment.
    addCase("produto: days to expiry from the base date", "Q_Produto", {"P_ORDER_CODIGO", "P_DATA_BASE"},
            {{"P_CODIGO_PRODUTO", 101.0}, {"FILTRA_DATA_BASE", 1.0}, {"DATA_BASE", date(12, 5)}}, {},
            "DATA_PRODUCAO@d|QTDE_DIAS|DIAS_VALIDADE|CAIXAS|PESO",
            {"09/05/2026|11|30|1|NULL", "10/05/2026|10|30|2|50"});
    // Chamber: chamber 2 has no description; the labels in no chamber make one row per product.
    addCase("camara: defaults", "Q_Camara", code, {}, {}, "CODIGO_CAMARA|DESCRICAO_CAMARA|CODIGO_PRODUTO|CAIXAS",
            {"101|1 CAMARA UM|5|1", "101|1 CAMARA UM|25|1", "101|1 CAMARA UM|101|1", "102|2 Sem Câmara|25|1",
             "NULL| Sem Câmara|5|1", "NULL| Sem Câmara|25|1", "NULL| Sem Câmara|40|2",
             "NULL| Sem Câmara|101|2", "NULL| Sem Câmara|300|2"});
    // The caption is made of a code and a text. Without a chamber the code part is empty, and the
    // blank between them stays in front.
    addCase("camara: only the row without chamber", "Q_Camara", {"P_ORDER_CODIGO", "P_SEM_CAMARA"},
            {{"P_CODIGO_PRODUTO", 101.0}}, {}, "DESCRICAO_CAMARA|CAIXAS", {" Sem Câmara|2"});
    // Traceability: label 1's code formatted by company 1's mask; 2 and 3 have none.
    addCase("rastreabilidade: code and dash", "Q_Rastreabilidade", code, {{"P_CODIGO_PRODUTO", 101.0}}, {},
            "RASTREABILIDADE_ORIGINAL|RASTREABILIDADE|CAIXAS|QTD_PC|QTD_PC_NAO_END|QTD_PC_END|PESO|USUARIO",
            {"NULL|-|2|3|3|NULL|20|ESTOQUISTA", "ABC123|ABC.123|1|1|NULL|1|10|ESTOQUISTA"});
    // Slaughter classification: 6 (band 1 of carcass 1), 15 twice (both bands of
    // carcass 2, blank classification), piece 10; 16 has no weighing.
    addCase("linha abate: classification per band", "qryLinhaAbate", code, {}, {},
            "ID_QUALIDADE_CARCACA|DESCRICAO_LINHA|CODIGO_PRODUTO|CAIXAS|PESO",
            {"1|EXPORTACAO|25|1|30", "2|NACIONAL|5|1|100", "3|Não Identificada|25|2|50"});
    // Q_Linha above finds three pieces with 303 at this base date. This statement finds two with
    // 201: label 10 with 100 and one of the two released pieces with 101.
    addCase("linha abate: pieces released out stay out at a base date", "qryLinhaAbate",
            {"P_ORDER_CODIGO", "P_DATA_BASE"}, {{"FILTRA_DATA_BASE", 1.0}, {"DATA_BASE", date(12, 5)}}, {},
            "ID_QUALIDADE_CARCACA|CODIGO_PRODUTO|CAIXAS|PESO", {"1|25|1|30", "2|5|2|201", "3|25|2|50"});
    // Nomenclature: 15 once per quarter (11 band 1, 12 band 2), 6 band 1, 16's carcass unnamed.
    addCase("nomenclatura: per quarter", "Q_Nomenclatura", code, {{"P_CODIGO_PRODUTO", 25.0}}, {},
            "CODIGO_NOMENCLATURA|NOMENCLATURA|CODIGO_PRODUTO|CAIXAS|PESO",
            {"0|Não Identificada|25|1|35", "11|DIANTEIRO|25|2|55", "12|TRASEIRO|25|1|25"});
    // Both pieces of P5 show up, today's as well, and only one of them can be traced to a named
    // quarter.
    addCase("nomenclatura: carcass pieces", "Q_Nomenclatura", code, {{"P_CODIGO_PRODUTO", 5.0}}, {},
            "CODIGO_NOMENCLATURA|NOMENCLATURA|CAIXAS", {"0|Não Identificada|1", "11|DIANTEIRO|1"});
    // Separation lot: only label 1 was made from a lot's pre-label (lot 3 of 15/05).
    addCase("lote separacao: lot label", "Q_LoteSeparacao", code, {}, {},
            "ETIQUETA_LOTE|CODIGO_PRODUTO|N_CODIGO_PRODUTO|DATA_PRODUCAO@d|QTDE_DIAS|CAIXAS|PESO",
            {"150526-0101-03|101|101|10/05/2026|10|1|10"});
    // Every label belongs to one warehouse, so the boxes add up to the same 11 as in the default
    // product list.
    addCase("almoxarifado: defaults", "Q_Almoxarifado", code, {}, {},
            "CODIGO_ALMOXARIFADO|DESCRICAO_ALMOXARIFADO|CODIGO_PRODUTO|CAIXAS",
            {"10|10 CAMARAS FRIAS|5|1", "10|10 CAMARAS FRIAS|25|3", "10|10 CAMARAS FRIAS|40|1",
             "10|10 CAMARAS FRIAS|101|3", "10|10 CAMARAS FRIAS|300|1", "20|20 EXPEDICAO SUL|300|1",
             "30|30 DEPOSITO GRANDE|40|1"});
    // The same rows as Q_Linha gives for chamber 101. A branch that ignored the filter would bring
    // back labels that lie in no chamber, such as 2 and 3.
    addCase("almoxarifado: chamber in both branches", "Q_Almoxarifado", {"P_ORDER_CODIGO", "P_CAMARA"},
            {{"P_CAMARA", 101.0}}, {}, pc, {"5|1", "25|1", "101|1"});
    // Product 25 splits into two chilled boxes and a frozen one. Product 40 is missing because its
    // material has no family.
    addCase("tipo conservacao: defaults", "Q_TipoConservacao", code, {}, {},
            "ID_TIPO_CONSERVACAO|DESC_TIPO_CONSERVACAO|NOME_FAMILIA|CODIGO_PRODUTO|CAIXAS",
            {"1|RESFRIADO|BOVINOS|5|1", "1|RESFRIADO|BOVINOS|25|2", "1|RESFRIADO|BOVINOS|101|3",
             "1|RESFRIADO|MIUDOS|300|2", "2|CONGELADO|BOVINOS|25|1"});
    // Chamber and address, structured search on chamber 1's column slice "02".
    addCase("camara endereco: column search", "Q_CamaraEndereco", {"P_ORDER_CODIGO", "P_PESQUISA_CAMARA_COLUNA"},
            {{"P_PESQUISA_CAMARA_COLUNA", QString("02")}}, {}, "NUMERO_CAIXA|DESCRICAO_ENDERECO", {"1|5 01 02 3 04"});
    // The typed text has blanks round it and still finds both boxes of street 01.
    addCase("camara endereco: street search", "Q_CamaraEndereco", {"P_ORDER_CODIGO", "P_PESQUISA_CAMARA_RUA"},
            {{"P_PESQUISA_CAMARA_RUA", QString(" 01 ")}}, {}, "NUMERO_CAIXA", {"1", "15"}, false);
    // Box 6 has the printed address 7 02 01 1 01, yet a search for 02 does not find it: the search
    // goes by the slices set up for a chamber and not by the printed text.
    addCase("camara endereco: no street slice finds nothing", "Q_CamaraEndereco",
            {"P_ORDER_CODIGO", "P_PESQUISA_CAMARA_RUA"}, {{"P_PESQUISA_CAMARA_RUA", QString("02")}}, {},
            "NUMERO_CAIXA", {});
    // The block and its parameter have different names here: P_ENDERECO_ALMOXARIFADO is switched
    // on and ID_ENDERECO_ALMOXARIFADO takes the value.
    addCase("camara endereco: one address", "Q_CamaraEndereco", {"P_ORDER_CODIGO", "P_ENDERECO_ALMOXARIFADO"},
            {{"ID_ENDERECO_ALMOXARIFADO", 502.0}}, {}, "NUMERO_CAIXA|DESCRICAO_PALLET", {"15|Sem Pallet"});
}

void TestStatementRows::summaryRows()
{
    runCase(*fx);
}

void TestStatementRows::detailRows_data()
{
    columns();
    // Numbers go in as doubles, like the other numeric values of the cases. The detail statements
    // take the product's sequence number, 1001 for P1, and not its code 101.
    auto prod = [](int seq) { return QVariantMap{{"P_SEQUENCIAL_PRODUTO", double(seq)}}; };
    // Takes the map by value and returns the extended copy, so calls can be nested and p1 stays as
    // it is for the next case.
    auto with = [](QVariantMap m, const QString &k, const QVariant &v) { m.insert(k, v); return m; };
    const QVariantMap p1 = prod(1001);

    // P_LINHA is the line's sequence number; the line with number 1 is the one printed with code
    // "12". Labels 1 and 2 share a date, so this case compares without order and the next one
    // checks the dates in order.
    addCase("linha ana: P1 of line 1, by production date", "Q_LinhaAna", {"P_LINHA"}, with(p1, "P_LINHA", 1.0), {},
            "ID|PESO|NUMERO_CAIXA|DATA_PRODUCAO@d|USUARIO",
            {"3|NULL|3|09/05/2026|ESTOQUISTA", "1|10|1|10/05/2026|ESTOQUISTA", "2|20|2|10/05/2026|ESTOQUISTA"}, false);
    addCase("linha ana: earliest production first", "Q_LinhaAna", {}, p1, {}, "DATA_PRODUCAO@d",
            {"09/05/2026", "10/05/2026", "10/05/2026"});
    // The block leaves out label 1, which has an address. The case after it runs the twin
    // statement for addressed labels and gets just that one, so the two lists together are P1
    // without overlap.
    addCase("linha ana: unaddressed labels apart", "Q_LinhaAna", {"P_QUEBRA_ENDERECAMENTO"}, p1, {}, "ID",
            {"2", "3"}, false);
    addCase("linha ana enderecadas: addressed labels", "Q_LinhaAnaEnderecadas", {}, p1, {}, "ID", {"1"});
    // Piece 13, made today at 10:00, is listed beside label 10. Q_TipoConservacaoAna further down
    // uses the other days form and lists 10 alone.
    addCase("linha ana: calendar days form lists today's piece", "Q_LinhaAna", {}, prod(1005), {}, "ID",
            {"10", "13"}, false);
    // SEM_CONTRATO needs no value. The next case asks for contract 900 and gets label 1, the one
    // missing here.
    addCase("contrato ana: without contract", "Q_ContratoAna", {"SEM_CONTRATO"}, p1, {}, "ID", {"2", "3"}, false);
    addCase("contrato ana: contract 900", "Q_ContratoAna", {"P_CONTRATO"}, with(p1, "P_CONTRATO", 900.0), {},
            "ID", {"1"});
    // The date comes from the summary row whose labels are being listed. Label 3, of 09/05, stays
    // out.
    addCase("data ana: master's production date", "Q_DataAna", {"P_DATA"}, with(p1, "P_DATA", date(10, 5)), {},
            "ID|PESO|NUMERO_CAIXA|USUARIO", {"1|10|1|ESTOQUISTA", "2|20|2|ESTOQUISTA"}, false);
    addCase("data ana enderecadas", "Q_DataAnaEnderecadas", {"P_DATA"}, with(p1, "P_DATA", date(10, 5)), {},
            "ID", {"1"});
    // P_DATA is the production date here too. Label 2 was packed two days later and is listed all
    // the same.
    addCase("data embalagem ana: every packaging day", "Q_DataEmbalagemAna", {"P_DATA"},
            with(p1, "P_DATA", date(10, 5)), {}, "ID", {"1", "2"}, false);
    // The SIF of the summary row restricts the list only with P_QUEBRA_SIF at 1. In the next case
    // the flag is not set, and the labels of SIF 100 and SIF 200 both come.
    addCase("produto ana: master's SIF in break 8", "Q_ProdutoAna", {"P_DATA"},
            with(with(with(p1, "P_DATA", date(10, 5)), "P_QUEBRA_SIF", 1.0), "P_CODIGO_SIF", QString("200")), {},
            "ID", {"2"});
    addCase("produto ana: any SIF in break 4", "Q_ProdutoAna", {"P_DATA"},
            with(p1, "P_DATA", date(10, 5)), {}, "ID", {"1", "2"}, false);
    addCase("camara ana: row without chamber", "Q_CamaraAna", {"P_SEM_CAMARA"}, p1, {}, "ID", {"2", "3"}, false);
    addCase("camara ana: chamber 101", "Q_CamaraAna", {"P_CAMARA"}, with(p1, "P_CAMARA", 101.0), {}, "ID", {"1"});
    // The value is the stored code. The formatted ABC.123 that the summary shows is not what the
    // list is asked for.
    addCase("rastreabilidade ana: by code", "Q_RastreabilidadeAna", {"P_RASTREABILIDADE"},
            with(p1, "P_RASTREABILIDADE", QString("ABC123")), {}, "ID", {"1"});
    // The summary row without a code counts two boxes, labels 2 and 3, but this list is expected
    // to hold label 2 alone.
    addCase("rastreabilidade ana: plan item without code", "Q_RastreabilidadeAna", {"SEM_RASTREABILIDADE"}, p1, {},
            "ID", {"2"});
    // This statement has no ID column, so the boxes are told apart by number; asking project for
    // ID would throw. Box 16 has no address and is not listed.
    addCase("grupo ana enderecadas: no ID column", "Q_GrupoAnaEnderecadas", {}, prod(1002), {},
            "PESO|NUMERO_CAIXA", {"25|15", "30|6"}, false);
    // Box 15 appears once for each of its two bands, with a blank classification in both rows. Box
    // 16 was never weighed as a carcass and does not appear.
    addCase("linha abate analitico: each label's classification", "qryLinhaAbateAnalitico", {}, prod(1002), {},
            "NUMERO_CAIXA|DESCRICAO_LINHA", {"15| ", "15| ", "6|EXPORTACAO"}, false);
    // Boxes 6 and 15 both have an address and box 16 has no weighing, so nothing is left to list.
    addCase("linha abate analitico: unaddressed only", "qryLinhaAbateAnalitico", {"P_QUEBRA_ENDERECAMENTO"},
            prod(1002), {}, "NUMERO_CAIXA", {});
    addCase("linha abate analitico end", "qryLinhaAbateAnaliticoEnd", {}, prod(1002), {}, "NUMERO_CAIXA",
            {"15", "15", "6"}, false);
    // One row a label, unlike the summary, where box 15 counts under each of its two quarters.
    addCase("nomenclatura ana: every nomenclature", "Q_NomenclaturaAna", {}, prod(1002), {}, "ID",
            {"15", "16", "6"}, false);
    addCase("nomenclatura ana enderecada", "Q_NomenclaturaAnaEnderecada", {}, prod(1002), {}, "ID",
            {"15", "6"}, false);
    // Label 2 has the same product and date but was not made from a lot's pre-label.
    addCase("lote separacao ana", "Q_LoteSeparacaoAna", {"P_DATA"}, with(p1, "P_DATA", date(10, 5)), {}, "ID", {"1"});
    addCase("almoxarifado ana: master's warehouse", "Q_AlmoxarifadoAna", {"P_ALMOXARIFADO"},
            with(prod(1003), "P_ALMOXARIFADO", 20.0), {}, "ID", {"14"});
    // The counterpart of the calendar form above: piece 13 is after midnight and drops out.
    addCase("tipo conservacao ana: BETWEEN days form", "Q_TipoConservacaoAna", {}, prod(1005), {}, "ID", {"10"});
    addCase("almoxarifado ana enderecadas", "Q_AlmoxarifadoAnaEnderecadas", {"P_ALMOXARIFADO"},
            with(prod(1005), "P_ALMOXARIFADO", 10.0), {}, "ID", {"10"});
}

void TestStatementRows::detailRows()
{
    runCase(*fx);
}

void TestStatementRows::outputColumns_data()
{
    // A table of its own: the names each statement returns, with its blocks, but no rows to
    // compare.
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QStringList>("on");
    QTest::addColumn<QStringList>("expected");

    const QStringList product = {"SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "DESCRICAO_PRODUTO"};
    // The tail that most summaries end in. Statements whose columns stand in another order, such
    // as Q_Contrato, spell theirs out, because the order is compared as well.
    const QStringList core = {"CAIXAS_NAO_END", "PESO_NAO_END", "CAIXAS_END", "PESO_END", "CAIXAS", "PESO",
                              "MEDIA", "QTDE_ENDERECADA", "QTDE_NAO_ENDERECADAS", "QUANTIDADE", "P_EMPRESA",
                              "USUARIO"};
    const QStringList code = {"P_ORDER_CODIGO"};
    const QStringList detail = {"ID", "PESO", "NUMERO_CAIXA", "DATA_PRODUCAO", "USUARIO"};
    // Lists fetched for one date do not repeat it as a column.
    const QStringList dateDetail = {"ID", "PESO", "NUMERO_CAIXA", "USUARIO"};
    const QStringList group = {"CODIGO_FAMILIA", "NOME_FAMILIA", "CODIGO_GRUPO", "NOME_GRUPO"};

    QTest::newRow("Q_Linha") << "Q_Linha" << code
        << QStringList{"SEQUENCIAL_LINHA", "CODIGO_LINHA", "DESCRICAO_LINHA", "DESC_LINHA"} + product + core;
    QTest::newRow("Q_Contrato") << "Q_Contrato" << code
        << QStringList{"ID_ORDEM_VENDA", "ORDEM_VENDA", "ORDEM_VENDA_NUMERO"} + product
               + QStringList{"CAIXAS_NAO_END", "PESO_NAO_END", "CAIXAS_END", "PESO_END", "QTDE_ENDERECADA",
                             "QTDE_NAO_ENDERECADAS", "CAIXAS", "PESO", "QUANTIDADE_PECAS", "MEDIA", "P_EMPRESA",
                             "USUARIO"};
    QTest::newRow("Q_Data") << "Q_Data" << code
        << QStringList{"SEQUENCIAL_LINHA", "DATA_PRODUCAO", "CODIGO_LINHA", "DESCRICAO_LINHA"} + product + core;
    QTest::newRow("Q_DataEmbalagem") << "Q_DataEmbalagem" << code
        << QStringList{"SEQUENCIAL_LINHA", "DATA_PRODUCAO", "DATA_ETIQUETA", "CODIGO_LINHA", "DESCRICAO_LINHA"}
               + product + core;
    QTest::newRow("Q_Produto") << "Q_Produto" << code
        << product + QStringList{"DATA_PRODUCAO", "DATA_VALIDADE", "N_CODIGO_PRODUTO", "CODIGO_SIF", "QTDE_DIAS",
                                 "DIAS_VALIDADE", "PESO", "CAIXAS", "QUANTIDADE", "P_EMPRESA", "USUARIO"};
    QTest::newRow("Q_Camara") << "Q_Camara" << code
        << QStringList{"ID_CAMARA", "CODIGO_CAMARA", "DESCRICAO_CAMARA"} + product + core;
    QTest::newRow("Q_Rastreabilidade") << "Q_Rastreabilidade" << code
        << QStringList{"SEQUENCIAL_LINHA", "RASTREABILIDADE_ORIGINAL", "RASTREABILIDADE", "CODIGO_LINHA",
                       "DESCRICAO_LINHA"} + product
               + QStringList{"CAIXAS_NAO_END", "PESO_NAO_END", "CAIXAS_END", "PESO_END", "CAIXAS", "QTD_PC",
                             "QTD_PC_NAO_END", "QTD_PC_END", "PESO", "MEDIA", "P_EMPRESA", "USUARIO"};
    QTest::newRow("Q_Grupo") << "Q_Grupo" << code << group + product + core;
    QTest::newRow("Q_TipoConservacao") << "Q_TipoConservacao" << code
        << group + product + core + QStringList{"ID_TIPO_CONSERVACAO", "DESC_TIPO_CONSERVACAO"};
    QTest::newRow("qryLinhaAbate") << "qryLinhaAbate" << code
        << QStringList{"SEQUENCIAL_LINHA", "CODIGO_LINHA", "ID_QUALIDADE_CARCACA", "DESCRICAO_LINHA"} + product
               + core;
    // The first ten of the shared columns, up to QUANTIDADE. The two nomenclature columns go in
    // before the company caption and the user, which are added back after them.
    QTest::newRow("Q_Nomenclatura") << "Q_Nomenclatura" << code
        << QStringList{"SEQUENCIAL_LINHA", "CODIGO_LINHA", "DESCRICAO_LINHA", "DESC_LINHA"} + product
               + core.mid(0, 10) + QStringList{"CODIGO_NOMENCLATURA", "NOMENCLATURA", "P_EMPRESA", "USUARIO"};
    QTest::newRow("Q_LoteSeparacao") << "Q_LoteSeparacao" << code
        << QStringList{"ETIQUETA_LOTE"} + product
               + QStringList{"DATA_PRODUCAO", "DATA_VALIDADE", "N_CODIGO_PRODUTO", "CODIGO_SIF", "QTDE_DIAS",
                             "PESO", "CAIXAS", "QUANTIDADE", "P_EMPRESA", "USUARIO"};
    QTest::newRow("Q_Almoxarifado") << "Q_Almoxarifado" << code
        << QStringList{"CODIGO_ALMOXARIFADO", "DESCRICAO_ALMOXARIFADO", "NOME_ALMOXARIFADO"} + product + core;
    QTest::newRow("Q_CamaraEndereco") << "Q_CamaraEndereco" << code
        << QStringList{"ID_CAMARA", "CODIGO_CAMARA", "NUMERO_CAMARA", "DESCRICAO_CAMARA", "CODIGO_ENDERECO",
                       "DESCRICAO_ENDERECO", "ID_PALLET", "DESCRICAO_PALLET", "SEQUENCIAL_PRODUTO",
                       "CODIGO_PRODUTO", "DESCRICAO_PRODUTO", "DESCRICAO_CODIGO_PRODUTO", "CAIXAS", "QUANTIDADE",
                       "PESO", "MEDIA", "TOTAL_CAIXA_ENDERECO", "TOTAL_QUANTIDADE_ENDERECO", "TOTAL_PESO_ENDERECO",
                       "TOTAL_MEDIA_ENDERECO", "TOTAL_CAIXA_CAMARA", "TOTAL_QUANTIDADE_CAMARA",
                       "TOTAL_PESO_CAMARA", "TOTAL_MEDIA_CAMARA", "TOTAL_GERAL_CAIXA", "TOTAL_GERAL_QUANTIDADE",
                       "TOTAL_GERAL_PESO", "TOTAL_GERAL_MEDIA", "NUMERO_CAIXA", "ORDEM_CAMARA", "DATA_PRODUCAO",
                       "DATA_VALIDADE"};
    for (const char *s : {"Q_LinhaAna", "Q_LinhaAnaEnderecadas", "Q_ContratoAna", "Q_ContratoAnaEnderecadas",
                          "Q_CamaraAna", "Q_RastreabilidadeAna", "Q_RastreabilidadeAnaEnderecadas", "Q_GrupoAna",
                          "Q_TipoConservacaoAna", "Q_TipoConservacaoAnaEnderecadas", "Q_NomenclaturaAna",
                          "Q_NomenclaturaAnaEnderecada", "Q_AlmoxarifadoAna", "Q_AlmoxarifadoAnaEnderecadas"})
        QTest::newRow(s) << s << QStringList{} << detail;
    // These run with P_DATA on, since their rows are asked for by the date of the summary row.
    for (const char *s : {"Q_DataAna", "Q_DataAnaEnderecadas", "Q_DataEmbalagemAna", "Q_DataEmbalagemAnaEnderecadas",
                          "Q_ProdutoAna", "Q_ProdutoAnaEnderecadas", "Q_LoteSeparacaoAna",
                          "Q_LoteSeparacaoAnaEnderecadas"})
        QTest::newRow(s) << s << QStringList{"P_DATA"} << dateDetail;
    QTest::newRow("Q_GrupoAnaEnderecadas") << "Q_GrupoAnaEnderecadas" << QStringList{}
        << QStringList{"PESO", "NUMERO_CAIXA", "DATA_PRODUCAO", "USUARIO"};
    for (const char *s : {"qryLinhaAbateAnalitico", "qryLinhaAbateAnaliticoEnd"})
        QTest::newRow(s) << s << QStringList{}
            << QStringList{"PESO", "NUMERO_CAIXA", "DATA_PRODUCAO", "USUARIO", "DESCRICAO_LINHA"};
}

void TestStatementRows::outputColumns()
{
    QFETCH(QString, statement);
    QFETCH(QStringList, on);
    QFETCH(QStringList, expected);
    // Both values go to every statement, also to those run without the P_DATA block.
    QVariantMap params{{"P_SEQUENCIAL_PRODUTO", 1001.0}, {"P_DATA", date(10, 5)}};
    try {
        // The rows are not looked at and may be empty. The run has to come first because columns()
        // tells about the statement last run.
        fx->run(statement, on, params, false);
    } catch (const DatabaseError &e) {
        QFAIL(qPrintable(e.message()));
    }
    // The parameter echo columns carry no name anybody reads.
    QStringList names;
    for (const QString &c : fx->columns()) {
        if (!c.startsWith('?') && !c.startsWith(':'))
            names << c.toUpper();
    }
    // Compares order and number as well as names. The row maps could not show that, as a
    // QVariantMap sorts its keys.
    QCOMPARE(names, expected);
}

void TestStatementRows::chamberAddressWindowTotals()
{
    // Layout Analítico: one row per label; address 5 holds label 1, address 6
    // label 15, both in chamber 101; chamber 102 holds 6; in no chamber: 2, 3,
    // 7, 9, 14, 16, 17 (weights 20, -, 5, 15, 6, 35, 8).
    const QString cols = "ORDEM_CAMARA|DESCRICAO_CAMARA|DESCRICAO_ENDERECO|DESCRICAO_PALLET|DESCRICAO_CODIGO_PRODUTO|"
                         "NUMERO_CAIXA|CAIXAS|PESO|TOTAL_CAIXA_ENDERECO|TOTAL_PESO_ENDERECO|TOTAL_CAIXA_CAMARA|"
                         "TOTAL_PESO_CAMARA|TOTAL_MEDIA_CAMARA|TOTAL_GERAL_CAIXA|TOTAL_GERAL_PESO|TOTAL_GERAL_MEDIA";
    // Ten labels take part; the pieces of P5 are not among them. The grand total is 89 + 35 + 30 =
    // 154, and 154 / 10 gives the mean of 15.4.
    const QList<QVariantMap> analitico = fx->run("Q_CamaraEndereco", {"P_ORDER_CODIGO"}, {{"TIPO_RELATORIO", 0.0}});
    QStringList actual = project(analitico, cols);
    const QString none = "0|Sem Câmara|Sem Endereço|Sem Pallet|";
    // Labels without a chamber form one group that serves as address and as chamber, so 7 boxes
    // and 89 stand twice. The mean is 89 / 7 = 12.7143: label 3 has no weight but counts as a box.
    const QString noneTotals = "|7|89|7|89|12.7143|10|154|15.4";
    QStringList expected = {
        none + "0000000101 PICANHA|2|1|20" + noneTotals,
        none + "0000000101 PICANHA|3|1|0" + noneTotals,
        none + "0000000300 FIGADO|7|1|5" + noneTotals,
        none + "0000000040 SEBO|9|1|15" + noneTotals,
        none + "0000000300 FIGADO|14|1|6" + noneTotals,
        none + "0000000025 COSTELA|16|1|35" + noneTotals,
        none + "0000000040 SEBO|17|1|8" + noneTotals,
        "1|101 CAMARA UM|5 01 02 3 04|77|0000000101 PICANHA|1|1|10|1|10|2|35|17.5|10|154|15.4",
        "1|101 CAMARA UM|6 01 03 1 01|Sem Pallet|0000000025 COSTELA|15|1|25|1|25|2|35|17.5|10|154|15.4",
        "1|102 Sem Câmara|7 02 01 1 01|Sem Pallet|0000000025 COSTELA|6|1|30|1|30|1|30|30|10|154|15.4",
    };
    // Labels in no chamber first, then chamber by chamber.
    QStringList order = project(analitico, "ORDEM_CAMARA|CODIGO_CAMARA");
    // QList::first must not be called on an empty list, so this check has to precede the two that
    // follow.
    QVERIFY(!order.isEmpty());
    QCOMPARE(order.first(), QString("0|NULL"));
    QCOMPARE(order.last(), QString("1|102"));
    // The order of the chambers was checked just above, so here the rows may be sorted on both
    // sides, and the test does not depend on the order of the labels within a chamber.
    actual.sort();
    expected.sort();
    QCOMPARE(actual, expected);

    // Layout Sintético: one row per chamber and product; no address, box or
    // date; the address totals are the chamber totals.
    const QList<QVariantMap> sintetico = fx->run("Q_CamaraEndereco", {"P_ORDER_CODIGO"}, {{"TIPO_RELATORIO", 1.0}});
    // Compared in the statement's own order. The totals still cover the whole chamber and not the
    // row: in chamber 101 products 25 and 101 have one box each, and both rows show 2 boxes, 35
    // and the mean 17.5.
    QCOMPARE(project(sintetico, "ORDEM_CAMARA|CODIGO_CAMARA|CODIGO_ENDERECO|NUMERO_CAIXA|DATA_PRODUCAO|CODIGO_PRODUTO|"
                                "CAIXAS|PESO|MEDIA|TOTAL_CAIXA_ENDERECO|TOTAL_PESO_ENDERECO|TOTAL_CAIXA_CAMARA|"
                                "TOTAL_PESO_CAMARA|TOTAL_MEDIA_ENDERECO"),
             QStringList({"0|NULL|NULL|NULL|NULL|25|1|35|35|7|89|7|89|12.7143",
                          "0|NULL|NULL|NULL|NULL|40|2|23|11.5|7|89|7|89|12.7143",
                          "0|NULL|NULL|NULL|NULL|101|2|20|10|7|89|7|89|12.7143",
                          "0|NULL|NULL|NULL|NULL|300|2|11|5.5|7|89|7|89|12.7143",
                          "1|101|NULL|NULL|NULL|25|1|25|25|2|35|2|35|17.5",
                          "1|101|NULL|NULL|NULL|101|1|10|10|2|35|2|35|17.5",
                          "1|102|NULL|NULL|NULL|25|1|30|30|1|30|1|30|30"}));
}

void TestStatementRows::parametros()
{
    QCOMPARE(project(fx->run("Q_Parametros", {}, {{"codigo_empresa", 1.0}}), "IMPRIME_LOTE_ABATE_TESTEIRA"),
             QStringList({"1"}));
    // For company 2 the result is empty; it is not a row holding 0.
    QVERIFY(fx->run("Q_Parametros", {}, {{"codigo_empresa", 2.0}}).isEmpty());
}

void TestStatementRows::commandLineTool_data()
{
    // Exit code 0 comes with rows to compare, 2 stands for an unknown block or statement, and 1
    // for a value the statement has no parameter for. The output is compared for code 0 only.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");

    // The program takes NAME=number, NAME:date=day and NAME:null. P_LINHA is left out, since each
    // Q_Linha row gives its own.
    const QStringList values = {
        "P_CODIGO_PRODUTO=0", "P_CODIGO_EMPRESA=0", "P_CAMARA=0", "P_CONTRATO=0",
        "P_DATA_INICIAL:date=01/05/2026", "P_DATA_FINAL:date=20/05/2026", "P_DIA_ESTOQUE_INI=0",
        "P_DIA_ESTOQUE_FIM=9999", "P_TENDAL=1", "P_DESOSSA=1", "P_MIUDO=1", "P_SUBPRODUTO=1", "FILTRA_SIF=0",
        "FILTRA_DATA_BASE=0", "FILTRA_PROD_BLOQ=0", "DATA_BASE:null", "P_ID_TIPO_CONSERVACAO=0"};
    // Line 2 holds P4 (labels 9, 17) and P3 (7, 14).
    QTest::newRow("line 2, code order")
        << QStringList{"--statement", "Q_Linha", "--on", "P_ORDER_CODIGO", "--on", "P_LINHA", "P_LINHA=2"} + values
        << 0 << "40|2|23\n300|2|11";
    // P_LINHA=0 is accepted although the P_LINHA block is off, so the statement must also use that
    // parameter outside the block. The rows come in the description order of the summary case
    // above.
    QTest::newRow("every line, description order")
        << QStringList{"--statement", "Q_Linha", "--on", "P_ORDER_DESCRICAO", "P_LINHA=0"} + values
        << 0 << "25|3|90\n5|1|100\n101|3|30\n300|2|11\n40|2|23";
    QTest::newRow("unknown block")
        << QStringList{"--statement", "Q_Linha", "--on", "P_NADA", "P_LINHA=0"} + values << 2 << "";
    QTest::newRow("unknown statement") << QStringList{"--statement", "Q_Nada"} << 2 << "";
    // A value of a block left off is no parameter of the statement.
    QTest::newRow("value of a block that is off")
        << QStringList{"--statement", "Q_Linha", "--on", "P_ORDER_CODIGO", "P_LINHA=0", "P_ALMOXARIFADO=10"} + values
        << 1 << "";
}

void TestStatementRows::commandLineTool()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, output);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The fixture writes its database into a file this time, because another process has to read
    // it. It is destroyed at the end of its own braces, before the program starts.
    const QString file = dir.filePath("estoque.db");
    { StatementFixture onFile(file); }

    QProcess p;
    // The tool sits next to the test executable unless the build says otherwise.
    const QString bin = qEnvironmentVariable("EST03_BIN_DIR", QCoreApplication::applicationDirPath());
    // The clock is passed in, so the days in stock and the limit at today's midnight give the same
    // rows on whatever day the test runs.
    p.start(bin + "/est03-sql",
            QStringList{"--now", "20/05/2026 15:00:00", file} + args);
    QVERIFY2(p.waitForStarted(), qPrintable(p.errorString()));
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), exitCode);
    // A refusal must say something on the error output. Its wording is left open, and there are no
    // rows to read.
    if (exitCode != 0) {
        QVERIFY(!p.readAllStandardError().isEmpty());
        return;
    }
    // Skipping empty parts drops the piece after the last line break, which would otherwise count
    // as a row.
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QVERIFY(lines.size() > 1);
    const QStringList header = lines.first().split('\t');
    // The cells are found by the names in the header, so the program's other columns may move.
    // indexOf gives -1 for a missing one, and the next check stops before it is used as an index.
    const int code = header.indexOf("CODIGO_PRODUTO"), boxes = header.indexOf("CAIXAS"), weight = header.indexOf("PESO");
    QVERIFY(code >= 0 && boxes >= 0 && weight >= 0);
    QStringList rows;
    for (const QString &l : lines.mid(1)) {
        const QStringList cells = l.split('\t');
        rows << cells.at(code) + "|" + cells.at(boxes) + "|" + cells.at(weight);
    }
    QCOMPARE(rows.join('\n'), output);
}

void TestStatementRows::switchingIsLossless_data()
{
    QTest::addColumn<QString>("statement");
    for (const QString &n : Statements::names())
        QTest::newRow(qPrintable(n)) << n;
}

void TestStatementRows::switchingIsLossless()
{
    // All blocks off and on again gives back the stored text; while off, the
    // values that live only inside blocks are no parameters of the statement.
    QFETCH(QString, statement);
    // The text is changed through the query and the statement is not run, so no values are needed.
    Query q(fx->database());
    q.setSql(Statements::lines(statement));
    // Taken back from the query and not from the stored lines, so that both sides of the last
    // comparison have been joined in the same way.
    const QString stored = q.sqlText();
    const QStringList blocks = Statements::blockNames(stored);
    SetSqlSwitches(q, blocks, false);
    for (const QString &b : blocks) {
        QVERIFY2(!q.sqlText().contains("/*" + b + "(I)*/"), qPrintable(b));
        QVERIFY2(q.sqlText().contains("/*" + b + "(R)"), qPrintable(b));
    }
    // Names used inside blocks. The query has to drop them along with the block's text, or a run
    // would have to supply values for filters it does not use. For a statement that has no such
    // block the check holds by itself.
    for (const char *inside : {"P_ALMOXARIFADO", "P_DATA_EMBALAGEM_INI", "P_DATA", "P_RASTREABILIDADE",
                               "ID_ENDERECO_ALMOXARIFADO", "P_PESQUISA_CAMARA_RUA"})
        QVERIFY2(!q.hasParam(inside), inside);
    // Some statements also return the base date as a column, outside every block. There the
    // parameter must stay when the blocks are off, and in the others it must go. The comma after
    // the name tells the two apart.
    const bool summaryEcho = stored.contains(":DATA_BASE,");
    QCOMPARE(q.hasParam("DATA_BASE"), summaryEcho);
    // This gives back the stored text only if every block is stored switched on. A block saved in
    // the off state fails the comparison.
    SetSqlSwitches(q, blocks, true);
    QCOMPARE(q.sqlText(), stored);
}

void TestStatementRows::everyStatementOpensWithDefaultFilters_data()
{
    QTest::addColumn<QString>("statement");
    for (const QString &n : Statements::names()) {
        // Q_Parametros takes codigo_empresa instead of the filters of a run, and has a test of its
        // own.
        if (n != "Q_Parametros")
            QTest::newRow(qPrintable(n)) << n;
    }
}

void TestStatementRows::everyStatementOpensWithDefaultFilters()
{
    // Every block a run can switch on, one at a time, with its value: the
    // statement must prepare and open (a misspelt column or a block that
    // breaks the SQL fails here).
    QFETCH(QString, statement);
    const QStringList blocks = Statements::blockNames(Statements::text(statement));
    // One set for all statements: a filter block added to a statement with a new parameter needs
    // its value here. The IN-lists are not filled, so the list blocks open on what the fixture
    // holds.
    const QVariantMap values = {
        {"P_CODIGO_EMPRESA", 1.0}, {"P_LINHA", 1.0}, {"P_CONTRATO", 900.0}, {"P_CAMARA", 101.0},
        {"P_DATA", date(10, 5)}, {"P_DATA_EMBALAGEM_INI", date(1, 5)}, {"P_DATA_EMBALAGEM_FIM", date(20, 5)},
        {"P_ALMOXARIFADO", 10.0}, {"DATA_BASE", date(12, 5)}, {"P_ID_TIPO_CONSERVACAO", 1.0},
        {"P_RASTREABILIDADE", QString("ABC123")}, {"ID_ENDERECO_ALMOXARIFADO", 501.0},
        {"P_PESQUISA_CAMARA_RUA", QString("01")}, {"P_PESQUISA_CAMARA_COLUNA", QString("02")},
        {"P_PESQUISA_CAMARA_NIVEL", QString("3")}, {"P_PESQUISA_CAMARA_APTO", QString("04")},
        {"P_SEQUENCIAL_PRODUTO", 1001.0}};
    // Empty for the detail lists, which have no code order to choose.
    const QString order = blocks.contains("P_ORDER_CODIGO") ? "P_ORDER_CODIGO" : QString();
    for (const QString &block : blocks) {
        // Each ordering block alone; every other block with the code order.
        QStringList on;
        // Two ordering blocks at once would not be a combination a run asks for, so an ordering
        // block is tried by itself.
        if (!order.isEmpty() && !block.startsWith("P_ORDER_"))
            on << order;
        // The order goes in front of the block under test, and no other filter is on, so a failure
        // points to this one block. Its name is put into the message.
        on << block;
        try {
            fx->run(statement, on, values, false);
        } catch (const DatabaseError &e) {
            QFAIL(qPrintable(statement + " with " + block + ": " + e.message()));
        } catch (const std::exception &e) {
            QFAIL(qPrintable(statement + " with " + block + ": " + QString::fromUtf8(e.what())));
        }
    }
}

// A core application is enough, as nothing here opens a window. commandLineTool needs it to find
// the directory of the test program.
QTEST_GUILESS_MAIN(TestStatementRows)
#include "tst_statement_rows.moc"
