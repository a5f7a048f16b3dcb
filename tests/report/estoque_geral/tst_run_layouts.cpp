// The layouts of the breaks other than the line break, generated from a run
// on the fixture database: titles by layout, group captions and values,
// columns and formats, totals against the rows, and the header rows that the
// filters show or hide.

#include "StatementFixture.h"

#include "data/DataRoutines.h"

#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "platform/report/PageModel.h"
#include "platform/report/ReportModel.h"
#include "platform/report/TextMetrics.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RadioGroup.h"
#include "report/estoque_geral/EstoqueGeralRun.h"
#include "report/estoque_geral/TF_REstoqueGeral.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QToolButton>
#include <QtTest>

namespace
{
struct Env
{
    StatementFixture fx;
    TF_REstoqueGeral form{fx.database()};
    EstoqueGeralRun run{form, fx.database()};
    MessageRecorder messages;
    std::unique_ptr<report::PageModel> pages;
    report::Report *shown = nullptr;

    explicit Env(int quebra)
    {
        run.setOutputStep([this](EstoqueGeralRun::Device, report::Report *r, int) {
            shown = r;
            if (r)
                pages = run.generate(*r);
        });
        w<QComboBox>("cmbQuebra")->setCurrentIndex(quebra);
        if (quebra == 11) {
            // The slaughter classification runs over hanging pieces only.
            w<QCheckBox>("chkTendal")->setChecked(true);
            for (const char *other : {"chkDesossa", "chkMiudos", "chkSubProduto"})
                w<QCheckBox>(other)->setChecked(false);
        }
    }
    template<class W> W *w(const char *name) { return form.findChild<W *>(QLatin1String(name)); }
    void go()
    {
        pages.reset();
        run.Imprime_Visualiza(w<QToolButton>("B_Visualiza"));
    }
    QStringList texts(int page = 0) const { return pages ? pages->pageTexts(page) : QStringList(); }
    QStringList allTexts() const
    {
        QStringList all;
        for (int i = 0; pages && i < pages->pageCount(); ++i)
            all += pages->pageTexts(i);
        return all;
    }
    // Text items of the whole report that read t.
    QList<report::TextItem> items(const QString &t) const
    {
        QList<report::TextItem> out;
        for (const report::Page &p : pages->pages)
            for (const report::TextItem &i : p.texts)
                if (i.text == t)
                    out << i;
        return out;
    }
};

QString fmt(double v, const char *mask)
{
    return report::format::number(v, QLatin1String(mask), QLocale());
}

// Sum of a field over the rows of a query, optionally only where key == value.
double sum(Query &q, const QString &field, const QString &key = {}, const QVariant &value = {})
{
    double s = 0;
    for (int i = 0; i < q.recordCount(); ++i) {
        q.setRecNo(i);
        if (key.isEmpty() || q.value(key) == value)
            s += q.asFloat(field);
    }
    return s;
}

struct Case
{
    int quebra;
    const char *report;
    const char *por;           // the title reads "Estoque Físico por <por> (...)"
    QStringList captions;      // group captions
    const char *groupField;    // field whose value the outer group header prints
    const char *keyField;      // field the outer group breaks on
    const char *pieces;        // the total pieces field
    double weightRight;        // right edge of the total weight column, mm from the printable area
    const char *mediaFormat;
    bool stockDateFollowsBaseDate;
    bool stockDateFollowsPeriod;
};

const Case kCases[] = {
    {1, "ppReport_Contrato", "Contrato", {"Contrato", "Ordem venda", "Numero ref."}, "ORDEM_VENDA",
     "ID_ORDEM_VENDA", "QUANTIDADE_PECAS", 173.3 + 15.9, "#,0.00;-#,0.00", true, true},
    {2, "ppReport_Data", "Data de Produção", {"Linha"}, "DESCRICAO_LINHA", "SEQUENCIAL_LINHA", "QUANTIDADE",
     174.6 + 15.3, "#,0.0;-#,0.0", true, true},
    {3, "ppReport_DataEmbalagem", "Data de Embalagem / Produção", {"Linha"}, "DESCRICAO_LINHA",
     "SEQUENCIAL_LINHA", "QUANTIDADE", 174.6 + 15.3, "#,0.0;-#,0.0", true, false},
    {5, "ppReport_Camara", "Câmara", {"Câmara"}, "DESCRICAO_CAMARA", "ID_CAMARA", "QUANTIDADE", 174.6 + 15.1,
     "#,0.00;-#,0.00", true, true},
    {6, "ppReport_Rastreabilidade", "Código de Rastreabilidade", {"Linha"}, "DESCRICAO_LINHA",
     "SEQUENCIAL_LINHA", "QTD_PC", 251.6 + 18.5, "#,0.0;-#,0.0", true, true},
    {9, "ppReport_Grupo", "Família e Grupo", {"Família:", "Grupo:"}, "NOME_FAMILIA", "CODIGO_FAMILIA",
     "QUANTIDADE", 173.3 + 15.9, "#,0.00;-#,0.00", false, true},
    {10, "ppReport_TipoConservacao", "Tipo Conservação", {"Tipo Conservação:"}, "DESC_TIPO_CONSERVACAO",
     "ID_TIPO_CONSERVACAO", "QUANTIDADE", 170.7 + 17.2, "#,0.00;-#,0.00", false, true},
    {11, "ppReport_LinhaAbate", "Classificação Abate", {"Classificação Abate"}, "DESCRICAO_LINHA",
     "DESCRICAO_LINHA", "QUANTIDADE", 173.3 + 15.9, "#,0.00;-#,0.00", false, true},
    {12, "ppReport_Nomenclatura", "Nomenclatura e Linha Produto", {"Nomenclatura:", "Linha", "TOTAL"},
     "NOMENCLATURA", "NOMENCLATURA", "QUANTIDADE", 173.3 + 15.9, "#,0.00;-#,0.00", true, true},
    {15, "ppReportAlmoxarifado", "Almoxarifado", {"Almoxarifado"}, "NOME_ALMOXARIFADO", "CODIGO_ALMOXARIFADO",
     "QUANTIDADE", 173.3 + 15.9, "#,0.00;-#,0.00", true, true},
};

void addCases()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(kCases)); ++i)
        QTest::newRow(kCases[i].report) << i;
}

QString titulo(const Case &c, const char *layout)
{
    return QStringLiteral("Estoque Físico por %1 (%2)").arg(QString::fromUtf8(c.por), QString::fromUtf8(layout));
}
}

class tst_RunLayouts : public QObject
{
    Q_OBJECT

private slots:
    void everyBreakWithATemplateHasItsLayout();
    void titleByLayout_data() { addCases(); }
    void titleByLayout();
    void groupsColumnsAndTotals_data() { addCases(); }
    void groupsColumnsAndTotals();
    void stockDateRow_data() { addCases(); }
    void stockDateRow();
    void addressedLabelsApart_data() { addCases(); }
    void addressedLabelsApart();
    void repeatedProductPrintsOnce_data();
    void groupBreaks_data();
    void groupBreaks();
    void repeatedProductPrintsOnce();
    void productColumnsByBreak_data();
    void productColumnsByBreak();
    void productArrangementNotCarriedOver();
    void productShelfLifePrintsZero();
    void separationLot();
    void chamberAddressByLayout();
    void chamberAddressText_data();
    void chamberAddressText();
    void zeroQuantities_data() { addCases(); }
    void zeroQuantities();
    void headerGrid_data();
    void headerGrid();
    void pageNumbersRestartPerNomenclature();
};

void tst_RunLayouts::everyBreakWithATemplateHasItsLayout()
{
    for (const Case &c : kCases) {
        QVERIFY2(EstoqueGeralLayouts::hasLayout(c.quebra), c.report);
        QCOMPARE(EstoqueGeralLayouts::reportName(c.quebra), QLatin1String(c.report));
    }
    QVERIFY(EstoqueGeralLayouts::hasLayout(0));
    for (int q : {4, 7, 8}) {
        QVERIFY(EstoqueGeralLayouts::hasLayout(q));
        QCOMPARE(EstoqueGeralLayouts::reportName(q), QStringLiteral("ppReport_Produto"));
    }
    QCOMPARE(EstoqueGeralLayouts::reportName(13), QStringLiteral("ppReport_LoteSeparacao"));
    // Every break of the form has its layout.
    for (int q = 0; q <= 15; ++q)
        QVERIFY2(EstoqueGeralLayouts::hasLayout(q), qPrintable(QString::number(q)));
    QVERIFY(!EstoqueGeralLayouts::hasLayout(16));
}

void tst_RunLayouts::titleByLayout()
{
    QFETCH(int, index);
    const Case &c = kCases[index];
    Env e(c.quebra);
    e.w<RadioGroup>("rgTipoRelatorio")->setItemIndex(1);
    e.go();
    QVERIFY2(e.pages, qPrintable(e.messages.texts().join('|')));
    QVERIFY2(e.texts().contains(titulo(c, "Sintético")), qPrintable(e.texts().join('|')));
    QVERIFY(!e.allTexts().contains(QStringLiteral("Etiquetas")));

    e.w<RadioGroup>("rgTipoRelatorio")->setItemIndex(0);
    e.go();
    QVERIFY(e.pages);
    QVERIFY(e.texts().contains(titulo(c, "Analítico")));
    // The analytic layout lists the labels under each row.
    QVERIFY(e.allTexts().contains(QStringLiteral("Etiquetas")));
}

void tst_RunLayouts::groupsColumnsAndTotals()
{
    QFETCH(int, index);
    const Case &c = kCases[index];
    Env e(c.quebra);
    e.go();
    QVERIFY(e.pages);
    const QStringList all = e.allTexts();
    for (const QString &cap : c.captions)
        QVERIFY2(all.contains(cap), qPrintable(cap));

    Query &q = *e.run.preparation().mainQuery(c.quebra);
    QVERIFY(q.recordCount() > 0);
    q.setRecNo(0);
    const QString group = q.asString(QLatin1String(c.groupField));
    if (!group.isEmpty())
        QVERIFY2(all.contains(group), qPrintable(group));
    const QVariant key = q.value(QLatin1String(c.keyField));

    // The first row's total weight stands right-aligned in its column.
    const double peso = q.asFloat(QStringLiteral("PESO"));
    const QString pesoText = fmt(peso, "#,0.000;-#,0.000");
    bool placed = false;
    for (const report::TextItem &i : e.items(pesoText))
        placed = placed || (i.align == report::Align::Right && qAbs(i.rect.right() - (6.35 + c.weightRight)) < 0.05);
    QVERIFY2(placed, qPrintable(pesoText));
    // Its average in the layout's format.
    const double media = q.asFloat(QStringLiteral("MEDIA"));
    if (media != 0)
        QVERIFY2(all.contains(fmt(media, c.mediaFormat)), qPrintable(fmt(media, c.mediaFormat)));

    // Group total of the first group and grand totals equal the rows' sums.
    const double grupo = sum(q, QStringLiteral("PESO"), QLatin1String(c.keyField), key);
    QVERIFY2(all.contains(fmt(grupo, "#,0.000;-#,0.000")), qPrintable(fmt(grupo, "#,0.000;-#,0.000")));
    for (const char *field : {"PESO", "CAIXAS", c.pieces}) {
        const double total = sum(q, QLatin1String(field));
        const QString t = fmt(total, field == QLatin1String("PESO") ? "#,0.000;-#,0.000" : "#,0;-#,0");
        QVERIFY2(total != 0 && all.contains(t), qPrintable(QLatin1String(field) + ' ' + t));
    }
}

// "Estoque em:" gives way to a base date and to a production period, except
// where the layout keeps it.
void tst_RunLayouts::stockDateRow()
{
    QFETCH(int, index);
    const Case &c = kCases[index];
    Env e(c.quebra);
    e.w<QCheckBox>("ckbDataBase")->setChecked(true);
    e.w<DateEdit>("edtDataBase")->setDate(StatementFixture::day(19, 5));
    e.go();
    QVERIFY2(e.pages, qPrintable(e.messages.texts().join('|')));
    QVERIFY(e.texts().contains(QStringLiteral("Data Base:")));
    QVERIFY(e.texts().contains(QStringLiteral("19/05/2026")));
    QCOMPARE(e.texts().contains(QStringLiteral("Estoque em:")), !c.stockDateFollowsBaseDate);

    Env p(c.quebra);
    p.w<QCheckBox>("Chk_Periodo")->setChecked(true);
    p.w<DateEdit>("DT_Inicial")->setDate(StatementFixture::day(1, 1));
    p.w<DateEdit>("DT_Final")->setDate(StatementFixture::day(20, 5));
    p.go();
    QVERIFY2(p.pages, qPrintable(p.messages.texts().join('|')));
    QVERIFY(p.texts().contains(QStringLiteral("01/01/2026 a 20/05/2026")));
    QCOMPARE(p.texts().contains(QStringLiteral("Estoque em:")), !c.stockDateFollowsPeriod);
}

// "Analítico" with the addressed labels apart: the first list is retitled
// and the second one prints, except in the chamber report, which has a single
// list of every label.
void tst_RunLayouts::addressedLabelsApart()
{
    QFETCH(int, index);
    const Case &c = kCases[index];
    Env e(c.quebra);
    e.w<RadioGroup>("rgTipoRelatorio")->setItemIndex(0);
    e.w<QCheckBox>("chkAgruparEnderecadas")->setChecked(true);
    e.go();
    QVERIFY(e.pages);
    const QStringList all = e.allTexts();
    const int pages = e.pages->pageCount();
    // The column-group captions of the header print once per page.
    const int etiquetas = int(all.count(QStringLiteral("Etiquetas")));
    const int naoEnderecadas = int(all.count(QStringLiteral("Não Endereçadas"))) - pages;
    const int enderecadas = int(all.count(QStringLiteral("Endereçadas"))) - pages;
    if (c.quebra == 5) {
        QVERIFY(etiquetas > 0);
        QCOMPARE(naoEnderecadas + enderecadas, 0);
    } else {
        QCOMPARE(etiquetas, 0);
        QVERIFY2(enderecadas > 0, qPrintable(QString::number(enderecadas)));
        // In the fixture the slaughter break keeps no unaddressed label once
        // the addressed ones go apart, and an empty list prints no title.
        if (c.quebra != 11)
            QVERIFY2(naoEnderecadas > 0, qPrintable(QString::number(naoEnderecadas)));
    }
}

void tst_RunLayouts::repeatedProductPrintsOnce_data()
{
    QTest::addColumn<int>("quebra");
    QTest::addColumn<bool>("suppressed");
    // PICANHA (101) has boxes of two production dates in line 12.
    QTest::newRow("production date") << 2 << true;
    QTest::newRow("traceability") << 6 << true;
    QTest::newRow("chamber: one row per chamber") << 5 << false;
}

void tst_RunLayouts::repeatedProductPrintsOnce()
{
    QFETCH(int, quebra);
    QFETCH(bool, suppressed);
    Env e(quebra);
    e.go();
    QVERIFY(e.pages);
    Query &q = *e.run.preparation().mainQuery(quebra);
    int rows = 0;
    for (int i = 0; i < q.recordCount(); ++i) {
        q.setRecNo(i);
        rows += q.asString(QStringLiteral("DESCRICAO_PRODUTO")) == QLatin1String("PICANHA");
    }
    QVERIFY(rows >= 2);
    QCOMPARE(int(e.allTexts().count(QStringLiteral("PICANHA"))), suppressed ? 1 : rows);
}

void tst_RunLayouts::groupBreaks_data()
{
    QTest::addColumn<int>("quebra");
    QTest::addColumn<QStringList>("breaks");   // outer to inner: field, or "@" and the printed element
    QTest::addColumn<QString>("keptTogether");
    QTest::addColumn<QString>("restartsPages");
    QTest::newRow("contract") << 1 << QStringList{"ID_ORDEM_VENDA"} << QString() << QString();
    QTest::newRow("chamber") << 5 << QStringList{"ID_CAMARA"} << QString() << QString();
    // The product level only adds outline nodes.
    QTest::newRow("traceability") << 6 << QStringList{"SEQUENCIAL_LINHA", "CODIGO_PRODUTO"} << QString() << QString();
    QTest::newRow("family and group") << 9 << QStringList{"CODIGO_FAMILIA", "CODIGO_GRUPO"} << "CODIGO_GRUPO"
                                      << QString();
    // Breaks on the classification as printed, not on a column.
    QTest::newRow("slaughter") << 11 << QStringList{"@ppGroupLinhaAbate_Val"} << QString() << QString();
    QTest::newRow("nomenclature") << 12 << QStringList{"NOMENCLATURA", "SEQUENCIAL_LINHA"} << QString()
                                  << "NOMENCLATURA";
    QTest::newRow("warehouse") << 15 << QStringList{"CODIGO_ALMOXARIFADO"} << QString() << QString();
}

void tst_RunLayouts::groupBreaks()
{
    QFETCH(int, quebra);
    QFETCH(QStringList, breaks);
    QFETCH(QString, keptTogether);
    QFETCH(QString, restartsPages);
    Env e(quebra);
    const report::Report *r = e.run.layouts().reportOf(quebra);
    QVERIFY(r);
    QStringList seen;
    for (const auto &g : r->groups) {
        seen << (g->breakElement.isEmpty() ? g->field : QLatin1Char('@') + g->breakElement);
        QCOMPARE(g->keepTogether, !keptTogether.isEmpty() && g->field == keptTogether);
        QCOMPARE(g->resetPageNumber, !restartsPages.isEmpty() && g->field == restartsPages);
    }
    QCOMPARE(seen, breaks);
}

namespace
{
// Left edge on the page of the first text item reading t; -1 when absent.
double leftOf(const Env &e, const QString &t)
{
    const QList<report::TextItem> found = e.items(t);
    return found.isEmpty() ? -1 : found.first().rect.left();
}
}

void tst_RunLayouts::productColumnsByBreak_data()
{
    QTest::addColumn<int>("quebra");
    QTest::addColumn<QString>("sintetico");
    QTest::addColumn<QString>("analitico");
    QTest::addColumn<bool>("sif");
    QTest::addColumn<bool>("validade");
    QTest::addColumn<double>("diasProducao");   // left edge of the "Dias Produção" caption
    QTest::addColumn<double>("diasValidade");
    QTest::newRow("4 production date") << 4 << "Estoque Físico por Produto e Data de Produção (Sintético)"
                                       << "Estoque Físico por Produto e Data de Produção (Analítico)" << false
                                       << false << 104.87 << 126.94;
    QTest::newRow("7 expiry") << 7 << "Estoque Físico Produto, Data Produção e Validade (Sintético)"
                              << "Estoque Físico Produto, Data Produção e Validade (Analítico)" << false << true
                              << 126.56 << 149.91;
    QTest::newRow("8 SIF") << 8 << "Estoque Físico Produto, Data Produção e SIF (Sintético)"
                           << "Estoque Físico Produto, Data Produção e SIF (Analítico)" << true << false << 119.78
                           << 143.15;
}

void tst_RunLayouts::productColumnsByBreak()
{
    QFETCH(int, quebra);
    QFETCH(QString, sintetico);
    QFETCH(QString, analitico);
    QFETCH(bool, sif);
    QFETCH(bool, validade);
    QFETCH(double, diasProducao);
    QFETCH(double, diasValidade);
    Env e(quebra);
    e.w<RadioGroup>("rgTipoRelatorio")->setItemIndex(1);
    e.go();
    QVERIFY2(e.pages, qPrintable(e.messages.texts().join('|')));
    const QStringList all = e.allTexts();
    QVERIFY2(e.texts().contains(sintetico), qPrintable(e.texts().join('|')));
    QCOMPARE(all.contains(QStringLiteral("SIF")), sif);
    QCOMPARE(all.contains(QStringLiteral("Data Validade")), validade);
    QCOMPARE(all.contains(QStringLiteral("Etiqueta")), false);
    QVERIFY(qAbs(leftOf(e, QStringLiteral("Dias Produção")) - (6.35 + diasProducao)) < 0.05);
    QVERIFY(qAbs(leftOf(e, QStringLiteral("Dias Validade")) - (6.35 + diasValidade)) < 0.05);
    for (const char *cap : {"Qtde Caixas", "Quilos", "Dt. Produção", "Total", "Total Geral"})
        QVERIFY2(all.contains(QString::fromUtf8(cap)), cap);

    // The fixture's first row: product caption and its columns in their formats.
    Query &q = *e.run.preparation().mainQuery(quebra);
    QVERIFY(q.recordCount() > 0);
    q.setRecNo(0);
    QVERIFY(all.contains(q.asString(QStringLiteral("DESCRICAO_PRODUTO"))));
    const QString caixas = fmt(q.asFloat(QStringLiteral("CAIXAS")), "#,0;-#,0");
    const QString peso = fmt(q.asFloat(QStringLiteral("PESO")), "#,0.000;-#,0.000");
    // Zero quantities print blank.
    QVERIFY2(all.contains(caixas), qPrintable(caixas));
    QVERIFY2(q.asFloat(QStringLiteral("PESO")) == 0 || all.contains(peso), qPrintable(peso));
    const QString producao = q.asDateTime(QStringLiteral("DATA_PRODUCAO")).date().toString(QStringLiteral("dd/MM/yyyy"));
    QVERIFY2(all.contains(producao), qPrintable(producao));
    if (validade) {
        const QDate d = q.asDateTime(QStringLiteral("DATA_VALIDADE")).date();
        QVERIFY(d.isValid());
        QVERIFY(qAbs(leftOf(e, d.toString(QStringLiteral("dd/MM/yyyy"))) - (6.35 + 105.3)) < 0.05);
    }
    if (sif) {
        const QString codigo = q.asString(QStringLiteral("CODIGO_SIF"));
        QVERIFY(!codigo.isEmpty());
        QVERIFY2(qAbs(leftOf(e, codigo) - (6.35 + 105.04)) < 0.05, qPrintable(codigo));
    }

    // The product total and the grand totals are the rows' sums.
    const QVariant produto = q.value(QStringLiteral("N_CODIGO_PRODUTO"));
    const QString grupo = fmt(sum(q, QStringLiteral("PESO"), QStringLiteral("N_CODIGO_PRODUTO"), produto), "#,0.000;-#,0.000");
    QVERIFY2(all.contains(grupo), qPrintable(grupo));
    const QString geralPeso = fmt(sum(q, QStringLiteral("PESO")), "#,0.000;-#,0.000");
    const QString geralCaixas = fmt(sum(q, QStringLiteral("CAIXAS")), "#,0;-#,0");
    QVERIFY2(all.contains(geralPeso) && all.contains(geralCaixas), qPrintable(geralPeso + ' ' + geralCaixas));

    e.w<RadioGroup>("rgTipoRelatorio")->setItemIndex(0);
    e.go();
    QVERIFY(e.pages);
    QVERIFY(e.texts().contains(analitico));
    // The label list under each row has no title, only its captions.
    QVERIFY(e.allTexts().contains(QStringLiteral("Etiqueta")));
    QVERIFY(!e.allTexts().contains(QStringLiteral("Etiquetas")));
}

// The arrangement is set at every printing of the header, so the SIF column
// comes back on a SIF run after an expiry one in the same form.
void tst_RunLayouts::productArrangementNotCarriedOver()
{
    Env e(7);
    e.go();
    QVERIFY(e.pages);
    QVERIFY(!e.allTexts().contains(QStringLiteral("SIF")));
    e.w<QComboBox>("cmbQuebra")->setCurrentIndex(8);
    e.go();
    QVERIFY(e.pages);
    QVERIFY(e.allTexts().contains(QStringLiteral("SIF")));
    QVERIFY(!e.allTexts().contains(QStringLiteral("Data Validade")));
    QVERIFY(qAbs(leftOf(e, QStringLiteral("Dias Produção")) - (6.35 + 119.78)) < 0.05);
}

// A row whose shelf life is zero days prints "0" under "Dias Validade".
void tst_RunLayouts::productShelfLifePrintsZero()
{
    Env e(7);
    e.go();
    QVERIFY(e.pages);
    Query &q = *e.run.preparation().mainQuery(7);
    q.setRecNo(0);
    const QDate validade = q.asDateTime(QStringLiteral("DATA_VALIDADE")).date();
    QVERIFY(validade.isValid());
    // On the day after the expiry, seen from a base date, the shelf life is zero.
    e.w<QCheckBox>("ckbDataBase")->setChecked(true);
    e.w<DateEdit>("edtDataBase")->setDate(validade.addDays(1));
    e.go();
    QVERIFY2(e.pages, qPrintable(e.messages.texts().join('|')));
    int zeros = 0;
    for (int i = 0; i < q.recordCount(); ++i) {
        q.setRecNo(i);
        zeros += q.value(QStringLiteral("DIAS_VALIDADE")).toInt() == 0;
    }
    QVERIFY(zeros > 0);
    const double right = 6.35 + 157.07 + 13.2;
    int printed = 0;
    for (const report::TextItem &i : e.items(QStringLiteral("0")))
        printed += qAbs(i.rect.right() - right) < 0.05;
    QCOMPARE(printed, zeros);
}

// Separation lot: one group per lot, fixed columns, every zero blank.
void tst_RunLayouts::separationLot()
{
    Env e(13);
    e.w<RadioGroup>("rgTipoRelatorio")->setItemIndex(1);
    e.go();
    QVERIFY2(e.pages, qPrintable(e.messages.texts().join('|')));
    QVERIFY(e.texts().contains(QStringLiteral("Lote Separação (Sintético)")));
    const QStringList all = e.allTexts();
    for (const char *cap : {"Lote:", "Qtde Caixas", "Quilos", "Dt. Produção", "Qtde Dias", "SIF", "Data Validade",
                            "Total", "Total Geral"})
        QVERIFY2(all.contains(QString::fromUtf8(cap)), cap);
    QVERIFY(qAbs(leftOf(e, QStringLiteral("Qtde Dias")) - (6.35 + 109.3)) < 0.05);

    Query &q = *e.run.preparation().mainQuery(13);
    QVERIFY(q.recordCount() > 0);
    q.setRecNo(0);
    const QString lote = q.asString(QStringLiteral("ETIQUETA_LOTE"));
    QVERIFY2(qAbs(leftOf(e, lote) - (6.35 + 15.6)) < 0.05, qPrintable(lote));
    QVERIFY(all.contains(q.asString(QStringLiteral("DESCRICAO_PRODUTO"))));
    const QString producao = q.asDateTime(QStringLiteral("DATA_PRODUCAO")).date().toString(QStringLiteral("dd/MM/yyyy"));
    QVERIFY2(qAbs(leftOf(e, producao) - (6.35 + 84.9)) < 0.05, qPrintable(producao));
    const QString grupo = fmt(sum(q, QStringLiteral("CAIXAS"), QStringLiteral("ETIQUETA_LOTE"), lote), "#,0;-#,0");
    QVERIFY2(all.contains(grupo), qPrintable(grupo));
    const QString geral = fmt(sum(q, QStringLiteral("PESO")), "#,0.000;-#,0.000");
    QVERIFY2(sum(q, QStringLiteral("PESO")) == 0 || all.contains(geral), qPrintable(geral));

    e.w<RadioGroup>("rgTipoRelatorio")->setItemIndex(0);
    e.go();
    QVERIFY(e.pages);
    QVERIFY(e.texts().contains(QStringLiteral("Lote Separação (Analítico)")));
    QVERIFY(e.allTexts().contains(QStringLiteral("Etiqueta")));
    QVERIFY(!e.allTexts().contains(QStringLiteral("Etiquetas")));
}

// Chamber and address: the layout picks the template; totals are the query's.
void tst_RunLayouts::chamberAddressByLayout()
{
    Env e(14);
    e.w<RadioGroup>("rgTipoRelatorio")->setItemIndex(1);
    e.go();
    QVERIFY2(e.pages, qPrintable(e.messages.texts().join('|')));
    QCOMPARE(e.shown->name, QStringLiteral("ppR_CamaraEnderecoSintetico"));
    QVERIFY(e.texts().contains(QStringLiteral("Estoque Físico por Câmara e Endereço (Sintético)")));
    QStringList all = e.allTexts();
    Query &q = *e.run.preparation().mainQuery(14);
    QVERIFY(q.recordCount() > 0);
    q.setRecNo(0);
    QVERIFY(all.contains(q.asString(QStringLiteral("DESCRICAO_CAMARA"))));
    for (const char *f : {"TOTAL_PESO_CAMARA", "TOTAL_GERAL_PESO"}) {
        const QString t = fmt(q.asFloat(QLatin1String(f)), "#,0.000;-#,0.000");
        QVERIFY2(all.contains(t), qPrintable(QLatin1String(f) + ' ' + t));
    }
    QVERIFY(all.contains(fmt(q.asFloat(QStringLiteral("TOTAL_GERAL_CAIXA")), "#,0;-#,0")));
    // The footer names the database user.
    const QString user = DatabaseUser(e.fx.database());
    QVERIFY(!user.isEmpty());
    QVERIFY2(e.texts().contains(user), qPrintable(user));

    e.w<RadioGroup>("rgTipoRelatorio")->setItemIndex(0);
    e.go();
    QVERIFY(e.pages);
    QCOMPARE(e.shown->name, QStringLiteral("ppR_CamaraEnderecoAnalitico"));
    QVERIFY(e.texts().contains(QStringLiteral("Estoque Físico por Câmara e Endereço (Analítico)")));
    all = e.allTexts();
    // The label count and the grand weight are the rows' count and sum.
    const QString labels = fmt(q.recordCount(), "#,0;-#,0");
    const QString peso = fmt(sum(q, QStringLiteral("PESO")), "#,0.000;-#,0.000");
    QVERIFY2(all.contains(labels) && all.contains(peso), qPrintable(labels + ' ' + peso));
    // An address prints once per product, however many labels it holds.
    q.setRecNo(0);
    const QString endereco = q.asString(QStringLiteral("DESCRICAO_ENDERECO"));
    int products = 0;
    QSet<QString> seen;
    for (int i = 0; i < q.recordCount(); ++i) {
        q.setRecNo(i);
        const QString key = q.asString(QStringLiteral("DESCRICAO_CAMARA")) + '|' + q.asString(QStringLiteral("CODIGO_PRODUTO"));
        if (q.asString(QStringLiteral("DESCRICAO_ENDERECO")) == endereco && !seen.contains(key)) {
            seen.insert(key);
            ++products;
        }
    }
    QVERIFY(!endereco.isEmpty());
    QVERIFY(int(all.count(endereco)) <= products);
    QVERIFY(all.count(endereco) >= 1);
}

void tst_RunLayouts::chamberAddressText_data()
{
    QTest::addColumn<bool>("structured");
    QTest::addColumn<QString>("rua");
    QTest::addColumn<QString>("expected");
    // A blank part reads as all of them (a typed part also filters the rows).
    QTest::newRow("structured, nothing typed") << true << " "
        << "Rua:  <Todas>  Coluna:  <Todas>  Nível:  <Todos>  Apto:  <Todos> ";
    QTest::newRow("plain address") << false << "" << "0 - <Todos>";
}

void tst_RunLayouts::chamberAddressText()
{
    QFETCH(bool, structured);
    QFETCH(QString, rua);
    QFETCH(QString, expected);
    Env e(14);
    e.w<QWidget>("Pnl_EstruturaEndereco")->setVisible(structured);
    e.w<QLineEdit>("Edt_CamaraRua")->setText(rua);
    if (!structured) {
        e.w<QLineEdit>("Edt_Endereco")->setText(QStringLiteral("0"));
        e.w<QLabel>("Lbl_Endereco")->setText(QStringLiteral("<Todos>"));
    }
    e.go();
    QVERIFY2(e.pages, qPrintable(e.messages.texts().join('|')));
    QVERIFY2(e.texts().contains(expected), qPrintable(e.texts().join('|')));
}

// A hanging-box label without weight, of a product of its own: its row holds
// counts of one and zero weights. Zeros print blank, and a zero average too,
// except in the traceability report, which prints it as "0,0".
void tst_RunLayouts::zeroQuantities()
{
    QFETCH(int, index);
    const Case &c = kCases[index];
    Env e(c.quebra);
    // A copy of box 15 (Tendal, a quarter of carcass 1 once the quarter row
    // is added) unaddressed and in no chamber.
    e.fx.exec(QStringLiteral(
        "INSERT INTO NUVRA__V_POSICAO_ETIQUETA SELECT 2000, TIPO, TIPO_CLASSIFICACAO, CANCELADO, EXPEDIDO,"
        " LIBERADO_ENTRADA, LIBERADO_SAIDA, BLOQUEADO, DATA_PRODUCAO, DATA_ETIQUETA, DATA_MOVIMENTACAO_SAIDA,"
        " DATA_VALIDADE, '99', 1099, 'SEM PESO', SEQUENCIAL_LINHA, CODIGO_ALMOXARIFADO, NULL, ID_ORDEM_VENDA,"
        " CODIGO_SIF, ESPECIE_MOVIMENTO, ID_TIPO_CONSERVACAO, NULL, 1, 2000, CODIGO_MATERIAL, ID_TABELA_PCP,"
        " ID_ITEM_TABELA_PCP, ID_NOMENCLATURA_ABATE, ID_QUALIDADE_CARCACA, NULL, NULL"
        " FROM NUVRA__V_POSICAO_ETIQUETA WHERE ID = 15;"
        "INSERT INTO NUVRA_PCP__QUARTEIO (ID_QUARTEIO, ID_LOTE_ENTRADA, ID_REGISTRO_ABATE, BANDA) VALUES (9, 2000, 1, 1);"));
    e.go();
    QVERIFY2(e.pages, qPrintable(e.messages.texts().join('|')));

    // The grid starts at the unaddressed boxes' column.
    double gridLeft = -1;
    for (const auto &el : e.shown->detail->elements)
        if (el->field == QLatin1String("CAIXAS_NAO_END"))
            gridLeft = el->left + 6.35;
    QVERIFY(gridLeft > 0);
    const QList<report::TextItem> names = e.items(QStringLiteral("SEM PESO"));
    QCOMPARE(names.size(), 1);
    const double line = names.first().rect.top();
    QStringList row;
    for (const report::Page &p : e.pages->pages)
        for (const report::TextItem &t : p.texts)
            if (qAbs(t.rect.top() - line) < 0.05 && t.rect.left() >= gridLeft - 0.05 && !t.text.isEmpty())
                row << t.text;
    // Unaddressed boxes and pieces, total boxes and pieces.
    QStringList expected{"1", "1", "1", "1"};
    if (c.quebra == 6)
        expected << fmt(0, "#,0.0;-#,0.0");   // "0,0" with a decimal comma
    QCOMPARE(row, expected);
}

namespace
{
// Where a text's glyphs stand on the page: its measured width placed by its
// alignment inside the frame, one line high.
QRectF inkOf(const report::PageModel &m, const report::TextItem &t, report::TextMetrics &metrics)
{
    const report::FontSpec &f = m.fonts.at(t.font);
    const double w = metrics.width(f, t.text);
    const double h = metrics.lineHeight(f);
    double x = t.rect.left();
    if (t.align == report::Align::Right)
        x = t.rect.right() - w;
    else if (t.align == report::Align::Center)
        x = t.rect.center().x() - w / 2;
    return QRectF(x, t.rect.top(), w, h);
}

// Collisions in the filter grid of a page: texts whose glyphs meet, check
// marks that meet a text, and texts that cross the line under the grid.
QStringList gridCollisions(const report::PageModel &m, int page)
{
    const report::Page &p = m.pages.at(page);
    std::vector<double> ys;
    for (const report::LineItem &l : p.lines)
        if (l.p1.y() == l.p2.y())
            ys.push_back(l.p1.y());
    std::sort(ys.begin(), ys.end());
    if (ys.size() < 2)
        return {QStringLiteral("no grid lines")};
    const double top = ys[0];
    const double bottom = *std::find_if(ys.begin(), ys.end(), [&](double y) { return y > top + 10; });
    report::TextMetrics metrics;
    QList<QPair<QString, QRectF>> inks;
    for (const report::TextItem &t : p.texts)
        if (!t.text.isEmpty() && t.rect.top() > top && t.rect.top() < bottom)
            inks << qMakePair(t.text, inkOf(m, t, metrics));
    QStringList out;
    const double eps = 0.05;
    for (int i = 0; i < inks.size(); ++i) {
        const QRectF &a = inks[i].second;
        if (a.bottom() > bottom + eps)
            out << QStringLiteral("'%1' crosses the line at %2").arg(inks[i].first).arg(bottom);
        for (int j = i + 1; j < inks.size(); ++j)
            if (a.adjusted(eps, eps, -eps, -eps).intersects(inks[j].second))
                out << QStringLiteral("'%1' meets '%2'").arg(inks[i].first, inks[j].first);
        for (const report::CheckItem &c : p.checks)
            if (c.markRect().intersects(a.adjusted(eps, eps, -eps, -eps)))
                out << QStringLiteral("a check box meets '%1'").arg(inks[i].first);
    }
    return out;
}
}

// Every optional row of the header shown at once, with the blocked-production
// mark reading its third state: nothing in the filter grid runs into anything
// else, in any template.
void tst_RunLayouts::headerGrid_data()
{
    QTest::addColumn<int>("quebra");
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("report");
    const struct { int quebra; int layout; const char *report; } rows[] = {
        {0, 1, "ppReport_Linha"}, {1, 1, "ppReport_Contrato"}, {2, 1, "ppReport_Data"},
        {3, 1, "ppReport_DataEmbalagem"}, {4, 1, "ppReport_Produto"}, {5, 1, "ppReport_Camara"},
        {6, 1, "ppReport_Rastreabilidade"}, {9, 1, "ppReport_Grupo"}, {10, 1, "ppReport_TipoConservacao"},
        {11, 1, "ppReport_LinhaAbate"}, {12, 1, "ppReport_Nomenclatura"}, {13, 1, "ppReport_LoteSeparacao"},
        {14, 1, "ppR_CamaraEnderecoSintetico"}, {14, 0, "ppR_CamaraEnderecoAnalitico"},
        {15, 1, "ppReportAlmoxarifado"},
    };
    for (const auto &r : rows)
        QTest::newRow(r.report) << r.quebra << r.layout << QString::fromLatin1(r.report);
}

void tst_RunLayouts::headerGrid()
{
    QFETCH(int, quebra);
    QFETCH(int, layout);
    QFETCH(QString, report);
    Env e(quebra);
    e.fx.exec(QStringLiteral("INSERT INTO NUVRA_VEN__PRODUTO_MIX VALUES (3, 'MIX TODOS');"
                             "INSERT INTO NUVRA_VEN__PRODUTO_MIX_ITEM VALUES (3, 1001), (3, 1002), (3, 1003),"
                             " (3, 1004), (3, 1005);"));
    e.w<RadioGroup>("rgTipoRelatorio")->setItemIndex(layout);
    e.w<QCheckBox>("ckbMixProduto")->setChecked(true);
    e.w<QLineEdit>("edtMixProduto")->setText(QStringLiteral("3"));
    e.w<QCheckBox>("Chk_Periodo")->setChecked(true);
    e.w<DateEdit>("DT_Inicial")->setDate(StatementFixture::day(1, 5));
    e.w<DateEdit>("DT_Final")->setDate(StatementFixture::day(20, 5));
    e.w<QCheckBox>("chk_dataEmbalagem")->setChecked(true);
    e.w<DateEdit>("DT_EmbalagemInicio")->setDate(StatementFixture::day(1, 5));
    e.w<DateEdit>("DT_EmbalagemFim")->setDate(StatementFixture::day(20, 5));
    e.w<QCheckBox>("ckbDataBase")->setChecked(true);
    e.w<DateEdit>("edtDataBase")->setDate(StatementFixture::day(20, 5));
    e.w<QCheckBox>("chkListarSomenteCaixasDisponivel")->setChecked(true);
    e.w<RadioGroup>("grpbxProducaoBloqueada")->setItemIndex(2);
    e.go();
    QVERIFY2(e.pages, qPrintable(e.messages.texts().join('|')));
    QCOMPARE(e.shown->name, report);
    const QStringList texts = e.texts();
    for (const char *row : {"Mix de Produto:", "Data Base:", "Produção:", "Embalagem:"})
        QVERIFY2(texts.contains(QString::fromUtf8(row)), row);
    QCOMPARE(texts.contains(QStringLiteral("Endereço:")), quebra == 14);
    QVERIFY(texts.contains(QStringLiteral("Listar Caixas somente com produção \"Bloqueada\"")));
    const auto &checks = e.pages->pages[0].checks;
    QCOMPARE(checks.size(), size_t(2));
    QVERIFY(checks[0].checked && checks[1].checked);
    const QStringList collisions = gridCollisions(*e.pages, 0);
    QVERIFY2(collisions.isEmpty(), qPrintable(collisions.join('\n')));

    // "Não Listar" takes the second mark and its caption away.
    e.w<RadioGroup>("grpbxProducaoBloqueada")->setItemIndex(1);
    e.go();
    QVERIFY(e.pages);
    QCOMPARE(e.pages->pages[0].checks.size(), size_t(1));
    for (const QString &t : e.texts())
        QVERIFY2(!t.startsWith(QStringLiteral("Listar Caixas")), qPrintable(t));
}

// Numbering restarts at each nomenclature: with a nomenclature's list
// running over a page, its pages read 1 and 2 of 2, and the next one starts
// again at page 1 of its own count.
void tst_RunLayouts::pageNumbersRestartPerNomenclature()
{
    Env e(12);
    e.w<RadioGroup>("rgTipoRelatorio")->setItemIndex(0);
    // Copies of the hanging piece filed under the first slaughter
    // nomenclature: four labels to a list line, 400 of them fill more than a page.
    e.fx.exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
        "INSERT INTO NUVRA__V_POSICAO_ETIQUETA SELECT 1000 + n.i, TIPO, TIPO_CLASSIFICACAO, CANCELADO,"
        " EXPEDIDO, LIBERADO_ENTRADA, LIBERADO_SAIDA, BLOQUEADO, DATA_PRODUCAO, DATA_ETIQUETA,"
        " DATA_MOVIMENTACAO_SAIDA, DATA_VALIDADE, CODIGO_PRODUTO, SEQUENCIAL_PRODUTO, DESCRICAO_PRODUTO,"
        " SEQUENCIAL_LINHA, CODIGO_ALMOXARIFADO, ID_CAMARA, ID_ORDEM_VENDA, CODIGO_SIF, ESPECIE_MOVIMENTO,"
        " ID_TIPO_CONSERVACAO, PESO, QUANTIDADE, 1000 + n.i, CODIGO_MATERIAL, ID_TABELA_PCP,"
        " ID_ITEM_TABELA_PCP, ID_NOMENCLATURA_ABATE, ID_QUALIDADE_CARCACA, ID_ENDERECO_ALMOXARIFADO, ID_PALLET"
        " FROM NUVRA__V_POSICAO_ETIQUETA, n WHERE ID = 10"));
    e.go();
    QVERIFY2(e.pages, qPrintable(e.messages.texts().join('|')));
    Query &q = *e.run.preparation().mainQuery(12);
    QStringList nomenclatures;
    for (int i = 0; i < q.recordCount(); ++i) {
        q.setRecNo(i);
        const QString n = q.asString(QStringLiteral("NOMENCLATURA"));
        if (!nomenclatures.contains(n))
            nomenclatures << n;
    }
    QVERIFY2(nomenclatures.size() >= 2, qPrintable(nomenclatures.join('|')));

    // Split the pages where their numbers restart.
    QList<QStringList> runs;
    QStringList firstPages;
    bool longRun = false;
    for (int i = 0; i < e.pages->pageCount(); ++i) {
        const QStringList t = e.texts(i);
        const auto it = std::find_if(t.begin(), t.end(), [](const QString &s) { return s.startsWith(QStringLiteral("Página ")); });
        QVERIFY2(it != t.end(), qPrintable(QString::number(i)));
        if (it->startsWith(QStringLiteral("Página 1 de"))) {
            runs.append(QStringList());
            firstPages << t.join('|');
        }
        QVERIFY(!runs.isEmpty());
        runs.last() << *it;
    }
    QCOMPARE(runs.size(), nomenclatures.size());
    for (int r = 0; r < runs.size(); ++r) {
        QStringList expected;
        for (int i = 1; i <= runs[r].size(); ++i)
            expected << QStringLiteral("Página %1 de %2").arg(i).arg(runs[r].size());
        QCOMPARE(runs[r], expected);
        longRun = longRun || runs[r].size() > 1;
        QVERIFY2(firstPages[r].contains(nomenclatures[r]), qPrintable(nomenclatures[r]));
    }
    QVERIFY(longRun);
}

QTEST_MAIN(tst_RunLayouts)
#include "tst_run_layouts.moc"
