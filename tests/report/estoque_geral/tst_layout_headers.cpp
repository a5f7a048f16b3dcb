// The page headers of the layouts, generated from a run on the fixture
// database: the title by layout, the filter rows that the filters show or
// hide, the product columns by break, the chamber-and-address headers and a
// filter grid free of collisions.

#include "LayoutFixture.h"
#include "support/JourneyData.h"

#include "platform/report/ReportGenerator.h"

#include <algorithm>

// Runs each layout on a database fixture of its own and compares the generated header text, column
// positions and totals with fixed strings or with the rows of the query behind the report. Most
// tests set filter widgets by name on an Env, call go(), check that pages came out and then look
// for texts; a second go() on the same Env shows that a changed filter replaces the earlier
// output. The last test fills the run's value by hand and drives the statements, layouts and
// generator directly. Texts are matched whole, so a caption inside a longer one does not count.
class tst_LayoutHeaders : public QObject
{
    Q_OBJECT

private slots:
    void titleByLayout_data() { addCases(); }
    void titleByLayout();
    void stockDateRow_data() { addCases(); }
    void stockDateRow();
    void productColumnsByBreak_data();
    void productColumnsByBreak();
    void productArrangementNotCarriedOver();
    void chamberAddressByLayout();
    void chamberAddressText_data();
    void chamberAddressText();
    void headerGrid_data();
    void headerGrid();
    // Shares the table of headerGrid, so a report added there is also tested for its slaughter-lot
    // row.
    void lotRow_data() { headerGrid_data(); }
    void lotRow();
    void headerFromAValueWithoutAWindow();
};

void tst_LayoutHeaders::titleByLayout()
{
    // The row carries only an index into kCases, and the break, the title and the flags come from
    // that entry. Item 1 of the report type is the synthetic layout and item 0 the analytic one,
    // here and in the tests below.
    QFETCH(int, index);
    const Case &c = kCases[index];
    Env e(c.quebra);
    e.w<RadioGroup>("rgTipoRelatorio")->setItemIndex(1);
    e.go();
    // go() may end without pages. The check stops the test there and prints the recorded messages,
    // which tell why the run gave no report.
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

void tst_LayoutHeaders::stockDateRow()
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
    // The flag is negated: where the stock date follows the base date, the "Estoque em:" row must
    // be absent, and elsewhere it must still print beside "Data Base:".
    QCOMPARE(e.texts().contains(QStringLiteral("Estoque em:")), !c.stockDateFollowsBaseDate);

    // The period is tried in a second Env, so the base date ticked above cannot be what hides the
    // row. Its effect has a flag of its own in the case.
    Env p(c.quebra);
    p.w<QCheckBox>("Chk_Periodo")->setChecked(true);
    p.w<DateEdit>("DT_Inicial")->setDate(StatementFixture::day(1, 1));
    p.w<DateEdit>("DT_Final")->setDate(StatementFixture::day(20, 5));
    p.go();
    QVERIFY2(p.pages, qPrintable(p.messages.texts().join('|')));
    QVERIFY(p.texts().contains(QStringLiteral("01/01/2026 a 20/05/2026")));
    QCOMPARE(p.texts().contains(QStringLiteral("Estoque em:")), !c.stockDateFollowsPeriod);
}

void tst_LayoutHeaders::productColumnsByBreak_data()
{
    QTest::addColumn<int>("quebra");
    QTest::addColumn<QString>("sintetico");
    QTest::addColumn<QString>("analitico");
    QTest::addColumn<bool>("sif");
    QTest::addColumn<bool>("validade");
    // The edges are given without the 6.35 offset that the test adds. For break 4, 104.87 means
    // the caption is expected at 111.22 on the page, within 0.05.
    QTest::addColumn<double>("diasProducao");   // left edge of the "Dias Produção" caption
    QTest::addColumn<double>("diasValidade");
    // Only break 7 prints the expiry column and only break 8 the SIF column. Either one stands
    // before the two day columns and pushes them right: "Dias Produção" goes from 104.87 in break
    // 4 to 126.56 or 119.78.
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

void tst_LayoutHeaders::productColumnsByBreak()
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
    // The synthetic layout has no label list, so its "Etiqueta" caption must be missing. The
    // analytic run at the end expects it, which shows that the switch of layout took effect.
    QCOMPARE(all.contains(QStringLiteral("Etiqueta")), false);
    QVERIFY(qAbs(leftOf(e, QStringLiteral("Dias Produção")) - (6.35 + diasProducao)) < 0.05);
    QVERIFY(qAbs(leftOf(e, QStringLiteral("Dias Validade")) - (6.35 + diasValidade)) < 0.05);
    for (const char *cap : {"Qtde Caixas", "Quilos", "Dt. Produção", "Total", "Total Geral"})
        QVERIFY2(all.contains(QString::fromUtf8(cap)), cap);

    // The fixture's first row: product caption and its columns in their formats.
    Query &q = e.run.preparation().mainQuery(estoque_geral::breakAt(quebra));
    QVERIFY(q.recordCount() > 0);
    // Record numbers start at zero here. The count is checked first because an empty result would
    // leave no row to compare with.
    q.setRecNo(0);
    QVERIFY(all.contains(q.asString(QStringLiteral("DESCRICAO_PRODUTO"))));
    // The format has a part for positive and a part for negative numbers. Boxes print without
    // decimals and weights with three, both with grouped thousands, and the expected text must use
    // the same format as the layout to match.
    const QString caixas = fmt(q.asFloat(QStringLiteral("CAIXAS")), "#,0;-#,0");
    const QString peso = fmt(q.asFloat(QStringLiteral("PESO")), "#,0.000;-#,0.000");
    // Zero quantities print blank.
    QVERIFY2(all.contains(caixas), qPrintable(caixas));
    // A weight of zero passes without being searched for, because the report leaves its place
    // blank.
    QVERIFY2(q.asFloat(QStringLiteral("PESO")) == 0 || all.contains(peso), qPrintable(peso));
    const QString producao = q.asDateTime(QStringLiteral("DATA_PRODUCAO")).date().toString(QStringLiteral("dd/MM/yyyy"));
    QVERIFY2(all.contains(producao), qPrintable(producao));
    if (validade) {
        const QDate d = q.asDateTime(QStringLiteral("DATA_VALIDADE")).date();
        // An invalid date would turn into an empty text and point at no column, so validity is
        // checked before the text is used to find the position.
        QVERIFY(d.isValid());
        // The value must stand in its own column at 6.35 + 105.3 = 111.65. Finding the date
        // somewhere on the page would not prove that, as the production date has the same format.
        QVERIFY(qAbs(leftOf(e, d.toString(QStringLiteral("dd/MM/yyyy"))) - (6.35 + 105.3)) < 0.05);
    }
    if (sif) {
        const QString codigo = q.asString(QStringLiteral("CODIGO_SIF"));
        QVERIFY(!codigo.isEmpty());
        QVERIFY2(qAbs(leftOf(e, codigo) - (6.35 + 105.04)) < 0.05, qPrintable(codigo));
    }

    // The product total and the grand totals are the rows' sums.
    const QVariant produto = q.value(QStringLiteral("N_CODIGO_PRODUTO"));
    // Adds up the weight of just the rows that share the first row's product code, which is what
    // the product's total line must show. The two sums below take no key and cover all rows.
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
    // The plural is the title of the label list in other layouts. It is a different text from the
    // singular caption, so both checks can hold at once.
    QVERIFY(!e.allTexts().contains(QStringLiteral("Etiquetas")));
}

void tst_LayoutHeaders::productArrangementNotCarriedOver()
{
    // Both runs use one Env, so the second starts from whatever the first left in the layout.
    // Breaks 7 and 8 differ in their extra column: a leftover of 7 would show "Data Validade" and
    // put "Dias Produção" at 132.91 instead of 126.13.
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

void tst_LayoutHeaders::chamberAddressByLayout()
{
    // Break 14 has a separate report for each layout, so the name of the shown report is checked
    // as well as its title.
    Env e(14);
    e.w<RadioGroup>("rgTipoRelatorio")->setItemIndex(1);
    e.go();
    QVERIFY2(e.pages, qPrintable(e.messages.texts().join('|')));
    QCOMPARE(e.shown->name, QStringLiteral("ppR_CamaraEnderecoSintetico"));
    QVERIFY(e.texts().contains(QStringLiteral("Estoque Físico por Câmara e Endereço (Sintético)")));
    QStringList all = e.allTexts();
    // The reference is kept for the analytic checks below, which read the rows of the second run
    // through it.
    Query &q = e.run.preparation().mainQuery(estoque_geral::breakAt(14));
    QVERIFY(q.recordCount() > 0);
    q.setRecNo(0);
    QVERIFY(all.contains(q.asString(QStringLiteral("DESCRICAO_CAMARA"))));
    // In the synthetic layout the totals are columns of the statement itself, read here from the
    // first row. The analytic checks further down work them out from the rows instead.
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
    // The texts must be read again after the second run; the old list still holds the synthetic
    // page.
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
        // Chamber and product together make the key. Three labels of one product at this address
        // count once, a second product there adds one, and an address of the same description in
        // another chamber is counted apart.
        const QString key = q.asString(QStringLiteral("DESCRICAO_CAMARA")) + '|' + q.asString(QStringLiteral("CODIGO_PRODUTO"));
        if (q.asString(QStringLiteral("DESCRICAO_ENDERECO")) == endereco && !seen.contains(key)) {
            seen.insert(key);
            ++products;
        }
    }
    QVERIFY(!endereco.isEmpty());
    // The number of products is an upper limit, not an exact count. Printing the address once for
    // each label would exceed it as soon as a product has two labels there, while the next check
    // rules out an address that never prints.
    QVERIFY(int(all.count(endereco)) <= products);
    QVERIFY(all.count(endereco) >= 1);
}

void tst_LayoutHeaders::chamberAddressText_data()
{
    // The expected text is compared whole, so the double spaces between the parts and the space at
    // the end of the structured form belong to it.
    QTest::addColumn<bool>("structured");
    QTest::addColumn<QString>("rua");
    QTest::addColumn<QString>("expected");
    // A blank part reads as all of them (a typed part also filters the rows).
    QTest::newRow("structured, nothing typed") << true << " "
        << "Rua:  <Todas>  Coluna:  <Todas>  Nível:  <Todos>  Apto:  <Todos> ";
    QTest::newRow("plain address") << false << "" << "0 - <Todos>";
}

void tst_LayoutHeaders::chamberAddressText()
{
    QFETCH(bool, structured);
    QFETCH(QString, rua);
    QFETCH(QString, expected);
    Env e(14);
    // Whether this panel is visible decides which of the two address texts the header prints, so
    // the test sets it directly and fills only the fields of the form it expects.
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

namespace
{
// Where a text's glyphs stand on the page: its measured width placed by its
// alignment inside the frame, one line high.
QRectF inkOf(const report::PageModel &m, const report::TextItem &t, report::TextMetrics &metrics)
{
    const report::FontSpec &f = m.fonts.at(t.font);
    const double w = metrics.width(f, t.text);
    const double h = metrics.lineHeight(f);
    // Left alignment is the default. In a frame from 10 to 50, a text 12 wide starts at 10 when
    // left-aligned, at 50 - 12 = 38 when right-aligned and at 30 - 6 = 24 when centred. A text
    // wider than its frame reaches outside it, which is how an overflow becomes visible to the
    // collision check.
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
    // Collects the heights of the horizontal lines only; they are sorted because the page does not
    // promise them from top to bottom.
    std::vector<double> ys;
    for (const report::LineItem &l : p.lines)
        if (l.p1.y() == l.p2.y())
            ys.push_back(l.p1.y());
    std::sort(ys.begin(), ys.end());
    // Returned as a collision, so that a page without a grid fails the test instead of passing
    // with nothing to compare.
    if (ys.size() < 2)
        return {QStringLiteral("no grid lines")};
    const double top = ys[0];
    // The grid ends at the first line more than 10 below its top line. With lines at 12, 14 and
    // 45, the one at 14 is passed over and 45 is the bottom.
    const double bottom = *std::find_if(ys.begin(), ys.end(), [&](double y) { return y > top + 10; });
    report::TextMetrics metrics;
    QList<QPair<QString, QRectF>> inks;
    // A text belongs to the grid when its frame starts between the two lines, even if it runs past
    // the lower one; that case is reported below.
    for (const report::TextItem &t : p.texts)
        if (!t.text.isEmpty() && t.rect.top() > top && t.rect.top() < bottom)
            inks << qMakePair(t.text, inkOf(m, t, metrics));
    QStringList out;
    // Tolerance for rounding. One box is shrunk by it on every side, so a text ending at 20.00 and
    // a neighbour starting at 19.97 are not reported, while a real overlap is.
    const double eps = 0.05;
    for (int i = 0; i < inks.size(); ++i) {
        const QRectF &a = inks[i].second;
        if (a.bottom() > bottom + eps)
            out << QStringLiteral("'%1' crosses the line at %2").arg(inks[i].first).arg(bottom);
        // Starting after i compares each pair once and never a text with itself.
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

void tst_LayoutHeaders::headerGrid_data()
{
    QTest::addColumn<int>("quebra");
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("report");
    // Break 14 appears twice because its two layouts are different reports. The rows are named
    // after the report, so a failure tells which layout broke.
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

void tst_LayoutHeaders::headerGrid()
{
    QFETCH(int, quebra);
    QFETCH(int, layout);
    QFETCH(QString, report);
    Env e(quebra);
    // The mix must exist before the run, since the filter set below refers to it by its code 3. It
    // lists products 1001 to 1005, so that filtering by it still leaves rows to print.
    e.fx.exec(QStringLiteral("INSERT INTO NUVRA_VEN__PRODUTO_MIX VALUES (3, 'MIX TODOS');"
                             "INSERT INTO NUVRA_VEN__PRODUTO_MIX_ITEM VALUES (3, 1001), (3, 1002), (3, 1003),"
                             " (3, 1004), (3, 1005);"));
    e.w<RadioGroup>("rgTipoRelatorio")->setItemIndex(layout);
    e.w<QCheckBox>("ckbMixProduto")->setChecked(true);
    e.w<QLineEdit>("edtMixProduto")->setText(QStringLiteral("3"));
    // The filters are switched on together to fill as many header rows as possible, since texts
    // are likeliest to meet in a crowded grid.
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
    // The address row belongs to break 14 alone; in the other reports it must be absent.
    QCOMPARE(texts.contains(QStringLiteral("Endereço:")), quebra == 14);
    QVERIFY(texts.contains(QStringLiteral("Listar Caixas somente com produção \"Bloqueada\"")));
    const auto &checks = e.pages->pages[0].checks;
    // A failed comparison leaves the test at once, so the two marks can be indexed on the next
    // line.
    QCOMPARE(checks.size(), size_t(2));
    QVERIFY(checks[0].checked && checks[1].checked);
    const QStringList collisions = gridCollisions(*e.pages, 0);
    QVERIFY2(collisions.isEmpty(), qPrintable(collisions.join('\n')));

    // "Não Listar" takes the second mark and its caption away.
    e.w<RadioGroup>("grpbxProducaoBloqueada")->setItemIndex(1);
    e.go();
    QVERIFY(e.pages);
    // Read again through e.pages, because the reference taken above belongs to the pages of the
    // first run.
    QCOMPARE(e.pages->pages[0].checks.size(), size_t(1));
    for (const QString &t : e.texts())
        QVERIFY2(!t.startsWith(QStringLiteral("Listar Caixas")), qPrintable(t));
}

// The slaughter lots of a run have a row of their own in the right column,
// under "Espécie Movimento:" and placed as the SIF row is; the rows below it
// move down. Without lots the row is not there and nothing moves.
void tst_LayoutHeaders::lotRow()
{
    QFETCH(int, quebra);
    QFETCH(int, layout);
    QFETCH(QString, report);
    Env e(quebra);
    e.w<RadioGroup>("rgTipoRelatorio")->setItemIndex(layout);
    // A text that was not printed gives an empty rectangle, which isValid() rejects below, so a
    // missing row fails there and not in the position checks.
    auto first = [&e](const QString &t) {
        const QList<report::TextItem> found = e.items(t);
        return found.isEmpty() ? QRectF() : found.first().rect;
    };
    // The top of the first check box's caption (-1: not printed).
    auto listar = [&e] {
        for (const report::TextItem &t : e.pages->pages[0].texts)
            if (t.text.startsWith(QStringLiteral("Listar Somente Caixas")))
                return t.rect.top();
        return -1.0;
    };
    e.go();
    QVERIFY2(e.pages, qPrintable(e.messages.texts().join('|')));
    QCOMPARE(e.shown->name, report);
    QVERIFY(!e.texts().contains(QStringLiteral("Lote Abate:")));
    // The position without lots is the baseline for the shift measured after the second run. The
    // lambda looks at the current pages on each call, so the value has to be taken before the next
    // go().
    const double listarAlone = listar();
    QVERIFY(listarAlone > 0);

    // Lots of the session's company (every company chosen).
    setSessionCompany(e.fx.database(), 1);
    // The second lot is typed with a leading space on purpose: the header must show "2401, 2402",
    // trimmed and joined by a comma.
    e.w<QPlainTextEdit>("memoLoteAbate")->setPlainText(QStringLiteral("2401\n 2402"));
    e.go();
    QVERIFY2(e.pages, qPrintable(e.messages.texts().join('|')));
    const QRectF caption = first(QStringLiteral("Lote Abate:")), value = first(QStringLiteral("2401, 2402"));
    QVERIFY2(caption.isValid() && value.isValid(), qPrintable(e.texts().join('|')));
    const QRectF sif = first(QStringLiteral("SIF:")), especie = first(QStringLiteral("Espécie Movimento:"));
    QVERIFY(sif.isValid() && especie.isValid());
    // The SIF row's column: captions ending together, values starting together.
    QVERIFY(qAbs(caption.right() - sif.right()) < 0.05);
    QVERIFY(qAbs(caption.top() - value.top()) < 0.05);
    double sifValueLeft = -1;
    for (const report::TextItem &t : e.pages->pages[0].texts)
        if (t.text == QStringLiteral("<Todos>") && qAbs(t.rect.top() - sif.top()) < 0.05)
            sifValueLeft = t.rect.left();
    QVERIFY(qAbs(value.left() - sifValueLeft) < 0.05);
    // One row below "Espécie Movimento:", and the rows under it pushed down past it.
    QVERIFY(qAbs((caption.top() - especie.top()) - (especie.top() - sif.top())) < 0.05);
    const double moved = listar();
    // Two conditions: the caption of the first check box moved down by more than 3 from its
    // baseline, and it now lies at least 3 below the lot row.
    QVERIFY2(moved > listarAlone + 3 && moved >= caption.top() + 3, qPrintable(report));
    const QStringList collisions = gridCollisions(*e.pages, 0);
    QVERIFY2(collisions.isEmpty(), qPrintable(collisions.join('\n')));
}

// The statements, the layouts and the header handlers read the run's value:
// a report lays out from a value built by hand, with no window at all.
void tst_LayoutHeaders::headerFromAValueWithoutAWindow()
{
    StatementFixture fx;
    EstoqueGeralPreparation statements(fx.database());
    EstoqueGeralLayouts layouts(fx.database(), statements);
    EstoqueGeralRunValues v;
    EstoqueGeralFilter &f = v.filter;
    f.quebra = EstoqueGeralBreak::Contrato;
    f.layout = EstoqueGeralLayout::Analitico;
    // Code as text, code as number, a flag and the description. The header joins the first and the
    // last into "900 - CONTRATO EXPORTACAO", while the number is what the statement's result is
    // compared with at the end.
    f.contract = {QStringLiteral("900"), 900, true, QStringLiteral("CONTRATO EXPORTACAO")};
    f.chamber = {QStringLiteral("101"), 101, true, QStringLiteral("CAMARA UM")};
    f.production = {true, {StatementFixture::day(9, 5)}, {StatementFixture::day(10, 5)}};
    f.stockDaysFirstText = QStringLiteral("0");
    f.stockDaysLastText = QStringLiteral("11");
    // There is no window to work out the derived values, so they are set here and must agree with
    // the filter: 11 is the number behind the text "11".
    v.derived.stockDaysLast = 11;
    v.derived.cabecalhoSIF = QStringLiteral("<Todos>");
    // The statements receive the address of v, so v has to stay alive until the pages are
    // generated, and it must be set before the query is opened.
    statements.setRunValues(&v);

    report::Report &r = layouts.reportOf(f.quebra, f.analitico());
    // Without a window's run nothing else opens the query; it has to be open before the generator
    // walks its rows.
    statements.mainQuery(f.quebra).open();
    report::ReportGenerator g(r);
    const std::unique_ptr<report::PageModel> pages = g.generate();
    const QStringList t = pages->pageTexts(0);
    QVERIFY2(t.contains(QStringLiteral("Estoque Físico por Contrato (Analítico)")), qPrintable(t.join('|')));
    QVERIFY(t.contains(QStringLiteral("900 - CONTRATO EXPORTACAO")));
    QVERIFY(t.contains(QStringLiteral("101 - CAMARA UM")));
    QVERIFY(t.contains(QStringLiteral("09/05/2026 a 10/05/2026")));
    QVERIFY(t.contains(QStringLiteral("0 à 11")));
    // The filters reached the statement: box 1, of contract 900 in chamber 101, is its one group.
    Query &q = statements.Q_Contrato;
    // Checks the data as well as the header: a filter that was printed but not applied to the
    // statement would bring in other contracts' groups.
    QCOMPARE(q.recordCount(), 1);
    q.first();
    QCOMPARE(q.asInteger(QStringLiteral("ID_ORDEM_VENDA")), 900);
}

QTEST_MAIN(tst_LayoutHeaders)
#include "tst_layout_headers.moc"
