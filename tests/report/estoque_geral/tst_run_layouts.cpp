// The layouts of the breaks other than the line break, generated from a run
// on the fixture database: group captions and values, columns and formats,
// totals against the rows, the label lists and the page numbering.

#include "LayoutFixture.h"

class tst_RunLayouts : public QObject
{
    Q_OBJECT

private slots:
    void everyBreakWithATemplateHasItsLayout();
    void groupsColumnsAndTotals_data() { addCases(); }
    void groupsColumnsAndTotals();
    void addressedLabelsApart_data() { addCases(); }
    void addressedLabelsApart();
    void repeatedProductPrintsOnce_data();
    void groupBreaks_data();
    void groupBreaks();
    void repeatedProductPrintsOnce();
    void productShelfLifePrintsZero();
    void separationLot();
    void zeroQuantities_data() { addCases(); }
    void zeroQuantities();
    void pageNumbersRestartPerNomenclature();
};

void tst_RunLayouts::everyBreakWithATemplateHasItsLayout()
{
    for (const Case &c : kCases)
        QCOMPARE(estoque_geral::layoutName(estoque_geral::breakAt(c.quebra), false), QLatin1String(c.report));
    for (int q : {4, 7, 8})
        QCOMPARE(estoque_geral::layoutName(estoque_geral::breakAt(q), true), QStringLiteral("ppReport_Produto"));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, estoque_geral::breakAt(16));
    // Every break of the form, in both report kinds: its statements exist and
    // its layout loads with them.
    Env e(0);
    for (const EstoqueGeralBreakRow &row : estoque_geral::breaks()) {
        for (const char *statement : {row.summary, row.detail, row.addressed})
            QVERIFY2(!statement || e.run.preparation().query(QLatin1String(statement)), statement);
        for (bool analitico : {true, false}) {
            report::Report &r = e.run.layouts().reportOf(row.quebra, analitico);
            QVERIFY(r.pageHeader && r.pageHeader->beforePrint);
        }
    }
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

    Query &q = e.run.preparation().mainQuery(estoque_geral::breakAt(c.quebra));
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
    Query &q = e.run.preparation().mainQuery(estoque_geral::breakAt(quebra));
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
    const report::Report *r = &e.run.layouts().reportOf(estoque_geral::breakAt(quebra), true);
    QStringList seen;
    for (const auto &g : r->groups) {
        seen << (g->breakElement.isEmpty() ? g->field : QLatin1Char('@') + g->breakElement);
        QCOMPARE(g->keepTogether, !keptTogether.isEmpty() && g->field == keptTogether);
        QCOMPARE(g->resetPageNumber, !restartsPages.isEmpty() && g->field == restartsPages);
    }
    QCOMPARE(seen, breaks);
}

// The arrangement is set at every printing of the header, so the SIF column
// comes back on a SIF run after an expiry one in the same form.
// A row whose shelf life is zero days prints "0" under "Dias Validade".
void tst_RunLayouts::productShelfLifePrintsZero()
{
    Env e(7);
    e.go();
    QVERIFY(e.pages);
    Query &q = e.run.preparation().mainQuery(estoque_geral::breakAt(7));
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

    Query &q = e.run.preparation().mainQuery(estoque_geral::breakAt(13));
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

// Every optional row of the header shown at once, with the blocked-production
// mark reading its third state: nothing in the filter grid runs into anything
// else, in any template.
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
    Query &q = e.run.preparation().mainQuery(estoque_geral::breakAt(12));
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
