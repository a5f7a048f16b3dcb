// The run dispatcher of report EST03 on the fixture database: the checks
// that refuse a run, the IN-lists and run state it writes, the summary it
// opens, and the output step (preview and print bind the same values).

#include "RunFixture.h"

#include "data/Codes.h"
#include "platform/db/Database.h"
#include "platform/db/oracle/Oracle.h"
#include "platform/report/ReportModel.h"

// Drives the report's run with chosen filters and checks what comes of it: the messages shown, the
// number of reports that reach the output step, the IN-lists, the flags and headers on the form,
// and the values bound to the statement. Nearly every test builds its own Env, sets fields by
// widget name, calls go and then reads that state back. The data-driven tests do this afresh for
// each row, so no row sees another's lists or messages. Tests that call go twice on one Env rely
// on what the first run left, and there the output count adds up.
class tst_Run : public QObject
{
    Q_OBJECT

private slots:
    void windowButtonsRunTheDispatcher();
    void defaultsBreak0();
    void sifMemo_data();
    void sifMemo();
    void movementKindsKeepTheirText();
    void productMix_data();
    void productMix();
    void break11_data();
    void break11();
    void productionDaysRewrite();
    void periods_data();
    void periods();
    void daysInStock_data();
    void daysInStock();
    void baseDate_data();
    void baseDate();
    void unknownLineReachesTheErrorHandler();
    void emptyResults_data();
    void emptyResults();
    void previewAndPrintBindTheSame();
};

void tst_Run::defaultsBreak0()
{
    Env e;
    // Each of the four IN-lists gets a stale row first. Without them the emptiness check below
    // would also pass for a run that never clears the lists.
    e.fx.inList(1, {5.0});
    e.fx.inList(2, {6.0});
    e.fx.inList(3, {QStringLiteral("X")});
    e.fx.inList(4, {7.0});
    e.form.vUtilizaFiltroSIF = true;   // left by an earlier run
    e.go();

    QCOMPARE(e.messages.texts(), QStringList());
    QCOMPARE(e.outputs, 1);
    QCOMPARE(e.device, EstoqueGeralRun::Device::Screen);
    QVERIFY(e.report);
    // With no break chosen the run takes break 0, whose layout is the one by line.
    QCOMPARE(e.report->name, QStringLiteral("ppReport_Linha"));
    for (int key = 1; key <= 4; ++key)
        QCOMPARE(e.inList(key), QVariantList());
    QCOMPARE(e.form.vUtilizaFiltroLote, false);
    QCOMPARE(e.form.vUtilizaFiltroSIF, false);
    QCOMPARE(e.form.vUtilizaFiltroEspecieMovimento, false);
    QCOMPARE(e.form.vUtilizaFiltroMixProduto, false);
    QCOMPARE(e.form.vUtilizaFiltroDataBase, false);
    QCOMPARE(e.form.cabecalhoSIF, QStringLiteral("<Todos>"));
    QCOMPARE(e.form.cabecalhoEspecieMovimento, QStringLiteral("<Todos>"));
    QCOMPARE(e.form.cabecalhoMixProduto, QString());
    QVERIFY(e.run.preparation().Q_Linha.isOpen());
    // P_LINHA is bound as 0 although its block is off: the list of blocks compared next holds the
    // ordering block alone.
    QCOMPARE(e.run.preparation().Q_Linha.param(QStringLiteral("P_LINHA")).toDouble(), 0.0);
    QCOMPARE(blocksOn(e.run.preparation().Q_Linha), QStringList{QStringLiteral("P_ORDER_CODIGO")});
    // The same rows as the statement run by hand with default filters.
    const auto expected = e.fx.run(QStringLiteral("Q_Linha"), {QStringLiteral("P_ORDER_CODIGO")});
    // The count is compared with the statement run directly through the fixture, so the test holds
    // no fixed number. The check that follows it keeps two empty results from passing as equal.
    QCOMPARE(e.run.preparation().Q_Linha.recordCount(), expected.size());
    QVERIFY(e.run.preparation().Q_Linha.recordCount() > 0);
}

void tst_Run::sifMemo_data()
{
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QVariantList>("rows");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<QString>("header");
    // The three lines take three ways: 12 is stored as a number, the blank line is dropped without
    // a message, and "abc" is reported and left out of both the list and the header.
    QTest::newRow("number, blank line, letters") << "12\n\nabc" << QVariantList{12.0}
                                                 << QStringList{QStringLiteral("Campo Inválido: abc")} << true << "12";
    // The filter is on with an empty list: no label passes.
    QTest::newRow("letters only") << "abc" << QVariantList{} << QStringList{QStringLiteral("Campo Inválido: abc")}
                                  << true << "";
    // The list holds plain numbers, but the header is built from the text: " 12" keeps its leading
    // space, then comes ", " and the trimmed "13", which gives " 12, 13".
    QTest::newRow("first kept as typed, others trimmed") << " 12\n 13 " << QVariantList{12.0, 13.0} << QStringList{}
                                                         << true << " 12, 13";
    // A memo with nothing but white space counts as no filter at all, unlike the memo of letters
    // above, which turns the filter on with an empty list.
    QTest::newRow("blank memo") << " \n " << QVariantList{} << QStringList{} << false << "<Todos>";
}

// Runs one SIF memo at the default break and checks that the list, the messages, the flag, the
// header and the bound parameter all agree about it.
void tst_Run::sifMemo()
{
    QFETCH(QString, memo);
    QFETCH(QVariantList, rows);
    QFETCH(QStringList, messages);
    QFETCH(bool, flag);
    QFETCH(QString, header);
    Env e;
    e.set(QStringLiteral("MemoSIF"), memo);
    e.go();
    QCOMPARE(e.inList(2), rows);
    QCOMPARE(e.messages.texts(), messages);
    QCOMPARE(e.form.vUtilizaFiltroSIF, flag);
    QCOMPARE(e.form.cabecalhoSIF, header);
    QCOMPARE(e.outputs, 1);   // a bad line does not stop the run
    // The statement learns of the filter through this 1 or 0 and not from the list. That is how an
    // empty list with the filter on differs from no filter.
    QCOMPARE(e.run.preparation().Q_Linha.param(QStringLiteral("FILTRA_SIF")).toDouble(), flag ? 1.0 : 0.0);
}

// Movement kinds are text, so they are stored as typed, while the slaughter lots in the same run
// go through a number check like the SIF memo.
void tst_Run::movementKindsKeepTheirText()
{
    Env e;
    e.set(QStringLiteral("edtEspecieMovimento"), QStringLiteral("PRD \n\nTRF"));
    e.set(QStringLiteral("memoLoteAbate"), QStringLiteral("77\nx"));
    e.go();
    // The trailing space of "PRD " survives in the list, and the header shows it as "PRD , TRF".
    // The blank line between the two kinds adds no entry.
    QCOMPARE(e.inList(3), (QVariantList{QStringLiteral("PRD "), QStringLiteral("TRF")}));
    QCOMPARE(e.form.cabecalhoEspecieMovimento, QStringLiteral("PRD , TRF"));
    QCOMPARE(e.form.vUtilizaFiltroEspecieMovimento, true);
    // Only 77 is stored. The "x" yields the one message of this run, so neither movement kind was
    // refused for being letters.
    QCOMPARE(e.inList(1), QVariantList{77.0});
    QCOMPARE(e.form.vUtilizaFiltroLote, true);
    QCOMPARE(e.messages.texts(), QStringList{QStringLiteral("Campo Inválido: x")});
    QVERIFY(blocksOn(e.run.preparation().Q_Linha).contains(QStringLiteral("P_ESPECIE_MOVIMENTO")));
}

void tst_Run::productMix_data()
{
    QTest::addColumn<QString>("mix");
    QTest::addColumn<QVariantList>("products");
    QTest::addColumn<QString>("message");
    QTest::newRow("mix 3") << "3" << QVariantList{1001.0, 1003.0} << QString();
    // The lists are compared in order: the two products of mix 3 come first, then 1002 from mix 4.
    // An empty field is not the same as 0 and is refused, as the next row shows.
    QTest::newRow("0 takes every mix") << "0" << QVariantList{1001.0, 1003.0, 1002.0} << QString();
    QTest::newRow("no mix typed") << "" << QVariantList{}
                                  << "ATENÇÃO! É necessário informar o Mix de Produto. Por favor verifique.";
}

// Checks the mix filter at both ends: the products written to list 4, and the products that the
// opened summary really holds.
void tst_Run::productMix()
{
    QFETCH(QString, mix);
    QFETCH(QVariantList, products);
    QFETCH(QString, message);
    Env e;
    // Mix 3 holds products 1001 and 1003, and mix 4 holds 1002, so one mix and every mix give
    // different lists.
    e.fx.exec(QStringLiteral("INSERT INTO NUVRA_VEN__PRODUTO_MIX VALUES (3, 'MIX CHURRASCO'), (4, 'MIX COSTELA');"
                             "INSERT INTO NUVRA_VEN__PRODUTO_MIX_ITEM VALUES (3, 1001), (3, 1003), (4, 1002);"));
    e.set(QStringLiteral("ckbMixProduto"), true);
    e.set(QStringLiteral("edtMixProduto"), mix);
    // The header joins the typed mix with this field's text. For mix 0 it therefore reads "0 - MIX
    // CHURRASCO", although the list takes in both mixes.
    e.set(QStringLiteral("txtMixProduto"), QStringLiteral("MIX CHURRASCO"));
    e.go();
    QCOMPARE(e.messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty()) {
        QCOMPARE(e.outputs, 0);
        return;
    }
    QCOMPARE(e.inList(4), products);
    QCOMPARE(e.form.vUtilizaFiltroMixProduto, true);
    QCOMPARE(e.form.cabecalhoMixProduto, mix + QStringLiteral(" - MIX CHURRASCO"));
    QVERIFY(blocksOn(e.run.preparation().Q_Linha).contains(QStringLiteral("P_MIX_PRODUTO")));
    // A product can stand on several rows of the summary, so the products are gathered in a set.
    // Comparing whole sets catches both a product from outside the mix and a listed product with
    // no row. Record numbers start at 0 here.
    QSet<double> listed;
    for (int i = 0; i < e.run.preparation().Q_Linha.recordCount(); ++i) {
        e.run.preparation().Q_Linha.setRecNo(i);
        listed << e.run.preparation().Q_Linha.asFloat(QStringLiteral("SEQUENCIAL_PRODUTO"));
    }
    QSet<double> wanted;
    for (const QVariant &v : products)
        wanted << v.toDouble();
    QCOMPARE(listed, wanted);
}

void tst_Run::break11_data()
{
    QTest::addColumn<QVariantMap>("classes");
    QTest::addColumn<bool>("runs");
    // Takes the four product classes in the order Tendal, Desossa, Miúdos, Sub-Produto and keys
    // them by check box name.
    const auto m = [](bool t, bool d, bool mi, bool s) {
        return QVariantMap{{"chkTendal", t}, {"chkDesossa", d}, {"chkMiudos", mi}, {"chkSubProduto", s}};
    };
    QTest::newRow("Tendal only") << m(true, false, false, false) << true;
    // Having Tendal checked is not enough: one more class beside it refuses the run.
    QTest::newRow("Tendal and Desossa") << m(true, true, false, false) << false;
    QTest::newRow("Tendal and Sub-Produto") << m(true, false, false, true) << false;
    QTest::newRow("without Tendal") << m(false, true, false, false) << false;
}

void tst_Run::break11()
{
    QFETCH(QVariantMap, classes);
    QFETCH(bool, runs);
    Env e;
    // This stale row shows how far the run came: an accepted run empties list 1, a refused one
    // leaves the 5 in place.
    e.fx.inList(1, {5.0});
    e.set(QStringLiteral("cmbQuebra"), 11);
    e.setAll(classes);
    e.go();
    QCOMPARE(e.outputs, runs ? 1 : 0);
    QCOMPARE(e.messages.texts(), runs ? QStringList() : QStringList{QStringLiteral(
                                            "ATENÇÃO! A quebra por Classificação Abate só é possível para produtos do tipo Tendal.")});
    // Refused before the IN-lists are touched.
    QCOMPARE(e.inList(1), runs ? QVariantList() : QVariantList{5.0});
    if (runs) {
        QVERIFY(e.run.preparation().qryLinhaAbate.isOpen());
        // The parameter of a class left unchecked must be missing from the statement altogether,
        // not merely bound to 0.
        QVERIFY(!e.run.preparation().qryLinhaAbate.hasParam(QStringLiteral("P_DESOSSA")));
        QCOMPARE(e.run.preparation().qryLinhaAbate.param(QStringLiteral("P_TENDAL")).toDouble(), 1.0);
        QVERIFY(e.report);   // the slaughter-classification layout
    }
}

// Checks that a production period overwrites the final days in stock on the form, and that the
// later check of the days reads the new value.
void tst_Run::productionDaysRewrite()
{
    Env e;
    // Any time of the server's day counts as that day.
    oracle::setClock(e.fx.handle(), QDateTime(StatementFixture::day(20, 5), QTime(23, 59)));
    e.set(QStringLiteral("Chk_Periodo"), true);
    e.set(QStringLiteral("DT_Inicial"), StatementFixture::day(1, 5));
    e.set(QStringLiteral("DT_Final"), StatementFixture::day(10, 5));
    e.go();
    // The days run from the start of the period to the server's date: 20 May less 1 May is 19. The
    // end of the period, 10 May, would give 10, and counting the 23:59 as a further day would give
    // 20.
    QCOMPARE(e.w<QLineEdit>("EdtDiasEstoqueFim")->text(), QStringLiteral("19"));
    QCOMPARE(e.outputs, 1);
    QCOMPARE(e.run.preparation().Q_Linha.param(QStringLiteral("P_DIA_ESTOQUE_FIM")).toDouble(), 19.0);
    QVERIFY(blocksOn(e.run.preparation().Q_Linha).contains(QStringLiteral("P_DATA")));

    // The rewritten value is then checked against the initial days.
    e.set(QStringLiteral("EdtDiasEstoqueIni"), QStringLiteral("25"));
    e.go();
    // Still 1 from the first run: the second is refused, because 25 initial days exceed the 19
    // final ones.
    QCOMPARE(e.outputs, 1);
    QCOMPARE(e.messages.texts(),
             QStringList{QStringLiteral("ATENÇÃO! A quantidade de Dias Estoque Final não pode ser menor que a quantidade "
                                        "de Dias Estoque Inicial. Por favor verifique.")});
    // The refusal does not undo the rewrite, so the field still shows 19 and not what stood there
    // before the first run.
    QCOMPARE(e.w<QLineEdit>("EdtDiasEstoqueFim")->text(), QStringLiteral("19"));
}

void tst_Run::periods_data()
{
    QTest::addColumn<QVariantMap>("filters");
    QTest::addColumn<QString>("message");
    const QDate d1 = StatementFixture::day(1, 5), d2 = StatementFixture::day(2, 5);
    // Equal dates make a valid period of one day; the smallest reversal, 2 May to 1 May, is
    // refused.
    QTest::newRow("production, equal dates") << QVariantMap{{"Chk_Periodo", true}, {"DT_Inicial", d1}, {"DT_Final", d1}}
                                             << QString();
    QTest::newRow("production, final a day before")
        << QVariantMap{{"Chk_Periodo", true}, {"DT_Inicial", d2}, {"DT_Final", d1}} << "Período de Produção inválido!";
    // A row that leaves a date out never touches that field, which stays as the form starts with
    // it. A checked period needs both of its dates.
    QTest::newRow("production, final empty") << QVariantMap{{"Chk_Periodo", true}, {"DT_Inicial", d1}}
                                             << "Período de Produção inválido!";
    QTest::newRow("packaging, equal dates")
        << QVariantMap{{"chk_dataEmbalagem", true}, {"DT_EmbalagemInicio", d1}, {"DT_EmbalagemFim", d1}} << QString();
    QTest::newRow("packaging, final a day before")
        << QVariantMap{{"chk_dataEmbalagem", true}, {"DT_EmbalagemInicio", d2}, {"DT_EmbalagemFim", d1}}
        << "Período de Embalagem inválido!";
    QTest::newRow("packaging, start empty") << QVariantMap{{"chk_dataEmbalagem", true}, {"DT_EmbalagemFim", d1}}
                                            << "Período de Embalagem inválido!";
    // Unchecked periods are not validated.
    QTest::newRow("unchecked, reversed dates") << QVariantMap{{"DT_Inicial", d2}, {"DT_Final", d1}} << QString();
}

// A valid period must reach the output step without a message; an invalid one must stop the run
// with a single error.
void tst_Run::periods()
{
    QFETCH(QVariantMap, filters);
    QFETCH(QString, message);
    Env e;
    e.setAll(filters);
    e.go();
    if (message.isEmpty()) {
        QCOMPARE(e.messages.texts(), QStringList());
        QCOMPARE(e.outputs, 1);
        return;
    }
    QCOMPARE(e.outputs, 0);
    // The size is compared first because QCOMPARE leaves the test on a mismatch, so first() is not
    // called on an empty list.
    QCOMPARE(e.messages.records().size(), 1);
    QCOMPARE(e.messages.records().first().text, message);
    // Bad periods are reported as errors, whereas bad days in stock, tested below, come as
    // warnings.
    QCOMPARE(e.messages.records().first().kind, Messages::Kind::Error);
}

void tst_Run::daysInStock_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<QString>("message");
    QTest::newRow("equal") << "5" << "5" << QString();
    // A single space counts as empty, and the initial days are named as the missing ones although
    // the final days are filled in.
    QTest::newRow("initial empty") << " " << "9" << "ATENÇÃO! É necessário informar a quantidade de Dias Estoque Inicial. Por favor verifique.";
    // The 0 is a real value for the initial days, so the message is about the final days only.
    QTest::newRow("final empty") << "0" << "" << "ATENÇÃO! É necessário informar a quantidade de Dias Estoque Final. Por favor verifique.";
    // The texts are compared as numbers: 9 is below 10, though as strings "9" would sort after
    // "10".
    QTest::newRow("final below initial") << "10" << "9" << "ATENÇÃO! A quantidade de Dias Estoque Final não pode ser menor que a quantidade de Dias Estoque Inicial. Por favor verifique.";
}

// Each row yields either one report and no message, or one warning and no report.
void tst_Run::daysInStock()
{
    QFETCH(QString, ini);
    QFETCH(QString, fim);
    QFETCH(QString, message);
    Env e;
    e.set(QStringLiteral("EdtDiasEstoqueIni"), ini);
    e.set(QStringLiteral("EdtDiasEstoqueFim"), fim);
    e.go();
    QCOMPARE(e.messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(e.outputs, message.isEmpty() ? 1 : 0);
    if (!message.isEmpty())
        QCOMPARE(e.messages.records().first().kind, Messages::Kind::Warning);
}

void tst_Run::baseDate_data()
{
    QTest::addColumn<bool>("pending");     // a shipped label without its exit date
    QTest::addColumn<QString>("almox");
    QTest::addColumn<QString>("almoxAfter");
    QTest::addColumn<bool>("refused");
    QTest::newRow("no pending label") << false << "0" << "0" << false;
    // The label added by the test stands in warehouse 10, so it blocks a run over all warehouses
    // or over 10, but not one over 20.
    QTest::newRow("pending, all warehouses") << true << "0" << "0" << true;
    QTest::newRow("pending, empty warehouse means all") << true << "" << "0" << true;
    QTest::newRow("pending in another warehouse") << true << "20" << "20" << false;
    QTest::newRow("pending, warehouse of the label") << true << "10" << "10" << true;
}

// Checks when labels with no exit date forbid the base date filter, and which changes made by the
// run outlast the refusal.
void tst_Run::baseDate()
{
    QFETCH(bool, pending);
    QFETCH(QString, almox);
    QFETCH(QString, almoxAfter);
    QFETCH(bool, refused);
    Env e;
    // The label is shipped (EXPEDIDO 1) and not cancelled. The insert names no exit date column,
    // and that gap makes the label pending.
    if (pending)
        e.fx.exec(QStringLiteral("INSERT INTO NUVRA__V_POSICAO_ETIQUETA (ID, TIPO, TIPO_CLASSIFICACAO, CANCELADO, EXPEDIDO, "
                                 "LIBERADO_ENTRADA, LIBERADO_SAIDA, BLOQUEADO, DATA_PRODUCAO, CODIGO_ALMOXARIFADO, "
                                 "SEQUENCIAL_PRODUTO, CODIGO_PRODUTO) VALUES (99, 'E', 'CSO', 0, 1, 1, 0, 0, %1, 10, 1001, '101')")
                      .arg(oracle::toDayCount(StatementFixture::at(1, 5, 0))));
    e.set(QStringLiteral("MemoSIF"), QStringLiteral("100"));
    // Only the box is checked and no date is given, which the last checks of this test depend on.
    e.set(QStringLiteral("ckbDataBase"), true);
    e.set(QStringLiteral("Edt_Almoxarifado"), almox);
    e.go();
    // An empty warehouse is written back to the field as "0" even when the run is then refused; a
    // typed code stays as it was.
    QCOMPARE(e.w<QLineEdit>("Edt_Almoxarifado")->text(), almoxAfter);
    QCOMPARE(e.form.vUtilizaFiltroDataBase, true);
    QCOMPARE(e.inList(2), QVariantList{100.0});   // written before the check, kept after a refusal
    // An accepted run goes to the output step even though its summary turns out empty below. Break
    // 0 does not refuse an empty result, unlike breaks 12 and 14 in emptyResults.
    QCOMPARE(e.outputs, refused ? 0 : 1);
    if (refused) {
        QCOMPARE(e.messages.texts(),
                 QStringList{QStringLiteral("OPERAÇÃO NÃO PERMITIDA!  Não é possivel utilizar a opção de Filtro por Data "
                                            "Base existem etiquetas expedidas ou canceladas sem registro no campo data "
                                            "movimentação saída")});
        return;
    }
    // An empty base date: the block is on with a NULL date and lists nothing.
    QVERIFY(blocksOn(e.run.preparation().Q_Linha).contains(QStringLiteral("P_DATA_BASE")));
    QVERIFY(e.run.preparation().Q_Linha.param(QStringLiteral("DATA_BASE")).isNull());
    QCOMPARE(e.run.preparation().Q_Linha.recordCount(), 0);
}

// An unknown line code surfaces as an exception from the run and not as a recorded message, and
// the same Env must be able to run again afterwards.
void tst_Run::unknownLineReachesTheErrorHandler()
{
    Env e;
    e.set(QStringLiteral("edLinha"), QStringLiteral("99"));
    QVERIFY_THROWS_EXCEPTION(ConversionError, e.go());
    QCOMPARE(e.outputs, 0);
    e.set(QStringLiteral("edLinha"), QStringLiteral("12"));
    e.go();
    // The field takes the line's code and the statement its sequence number: code 12 is looked up
    // and becomes 1, which is then bound as P_LINHA.
    QCOMPARE(e.form.v_sequencialLinha, 1.0);
    QCOMPARE(e.run.preparation().Q_Linha.param(QStringLiteral("P_LINHA")).toDouble(), 1.0);
    // With a line chosen the P_LINHA block is on, next to the ordering block that the default run
    // has alone.
    QCOMPARE(blocksOn(e.run.preparation().Q_Linha), (QStringList{QStringLiteral("P_LINHA"), QStringLiteral("P_ORDER_CODIGO")}));
    for (int i = 0; i < e.run.preparation().Q_Linha.recordCount(); ++i) {
        e.run.preparation().Q_Linha.setRecNo(i);
        QCOMPARE(e.run.preparation().Q_Linha.asFloat(QStringLiteral("SEQUENCIAL_LINHA")), 1.0);
    }
}

void tst_Run::emptyResults_data()
{
    QTest::addColumn<int>("quebra");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("kind");
    // The two breaks answer the same empty result with different texts and kinds: a warning for
    // 12, an information for 14.
    QTest::newRow("12 nomenclature") << 12 << "Não existe dados para Impressão" << int(Messages::Kind::Warning);
    QTest::newRow("14 chamber and address") << 14 << "Atenção! Para os parâmetros informados não existe dados para ser impresso!"
                                            << int(Messages::Kind::Information);
}

// Runs each break first with a product that matches nothing, then without that filter, to show
// that the empty result alone stopped it.
void tst_Run::emptyResults()
{
    QFETCH(int, quebra);
    QFETCH(QString, message);
    QFETCH(int, kind);
    Env e;
    e.set(QStringLiteral("cmbQuebra"), quebra);
    e.set(QStringLiteral("EdtProduto"), QStringLiteral("4242"));   // no such product
    e.go();
    QCOMPARE(e.outputs, 0);
    QCOMPARE(e.messages.texts(), QStringList{message});
    QCOMPARE(int(e.messages.records().first().kind), kind);
    // With rows the same break reaches the output step.
    e.messages.clear();
    // 0 lifts the product filter. The recorder was cleared just before, so the message of the
    // first run does not count against this one.
    e.set(QStringLiteral("EdtProduto"), QStringLiteral("0"));
    e.go();
    QCOMPARE(e.messages.texts(), QStringList());
    QCOMPARE(e.outputs, 1);
}

// Each row: the break run first (it opens the summary through its own
// preparation), then, for a detail statement, the master put on a row and the
// detail opened. The blocks on and the values given are checked.
// Every before-open handler, with default filters and with every filter set:
// the blocks it switches on, and a value for every name that lives inside a
// block it switched on. The masters are closed, so the detail handlers take
// the "no row" branches (no line, no contract, no chamber, no trace code).
void tst_Run::previewAndPrintBindTheSame()
{
    Env e;
    // Several filters and the second ordering are set so that the comparison covers lists, blocks
    // and bound values beyond the defaults.
    e.set(QStringLiteral("MemoSIF"), QStringLiteral("100\n200"));
    e.set(QStringLiteral("edtEspecieMovimento"), QStringLiteral("PRD"));
    e.set(QStringLiteral("edCamara"), QStringLiteral("-1"));
    e.set(QStringLiteral("rgOrdenacao"), 1);
    // Reads the state at the moment of the call: every bound value, the SQL text, the row count
    // and the four lists. The "#" sets the extra entries apart from parameter names, so that the
    // whole state compares as one map.
    auto snapshot = [&e] {
        QVariantMap s;
        for (const QString &n : e.run.preparation().Q_Linha.paramNames())
            s.insert(n, e.run.preparation().Q_Linha.param(n));
        s.insert(QStringLiteral("#sql"), e.run.preparation().Q_Linha.sqlText());
        s.insert(QStringLiteral("#rows"), e.run.preparation().Q_Linha.recordCount());
        for (int k = 1; k <= 4; ++k)
            s.insert(QStringLiteral("#key%1").arg(k), e.inList(k));
        return s;
    };
    e.go(e.visualiza());
    QCOMPARE(e.device, EstoqueGeralRun::Device::Screen);
    // Must be taken before the second run, which binds and opens the same Q_Linha again.
    const QVariantMap preview = snapshot();
    e.go(e.imprime());
    QCOMPARE(e.device, EstoqueGeralRun::Device::Printer);
    QCOMPARE(e.outputs, 2);
    QCOMPARE(snapshot(), preview);
    // Equal snapshots could also both lack the filters; this shows that the SIF numbers did reach
    // the list.
    QCOMPARE(preview.value("#key2").toList(), (QVariantList{100.0, 200.0}));
}

// The window's own tool-bar buttons go through the guard to its run: one
// report per click, on the screen for "Visualiza", on the printer for "Imprime".
void tst_Run::windowButtonsRunTheDispatcher()
{
    // Builds the form directly and not through Env, because the path from the real buttons to the
    // run is what is tested here.
    StatementFixture fx;
    TF_REstoqueGeral form{fx.database()};
    MessageRecorder messages;
    QList<EstoqueGeralRun::Device> devices;
    // Takes the place of the real output, so that no preview opens and nothing is printed. A
    // failing QCOMPARE in here leaves only the lambda: the device is then not recorded, and the
    // wait on the count below fails too.
    form.run().setOutputStep([&](EstoqueGeralRun::Device d, report::Report &, EstoqueGeralBreak quebra) {
        QCOMPARE(quebra, EstoqueGeralBreak::Linha);
        devices << d;
    });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *visualiza = form.findChild<QToolButton *>(QStringLiteral("B_Visualiza"));
    auto *imprime = form.findChild<QToolButton *>(QStringLiteral("B_Imprime"));
    QVERIFY(visualiza && imprime);

    visualiza->click();
    // Waits, with events being processed, until the first report has been counted. Clicking the
    // second button earlier could meet a run still going on.
    QTRY_COMPARE(devices.size(), 1);
    imprime->click();
    QTRY_COMPARE(devices.size(), 2);
    QCOMPARE(devices, (QList<EstoqueGeralRun::Device>{EstoqueGeralRun::Device::Screen, EstoqueGeralRun::Device::Printer}));
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('\n')));
    // After both clicks the form must no longer report a run in progress.
    QVERIFY(!form.runInProgress());
}

// A class with Q_OBJECT defined in a .cpp file needs its generated moc code included after it, as
// the next line does.
QTEST_MAIN(tst_Run)
#include "tst_run.moc"
