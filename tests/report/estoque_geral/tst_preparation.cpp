// The preparation of the statements of report EST03, reached through a run
// as the window makes it: the blocks each before-open handler switches on and
// the values it gives, from the filters, the run state and the master's row;
// and the values the run binds on each break's summary.

#include "Preparations.h"
#include "RunFixture.h"

#include "platform/db/oracle/Oracle.h"

#include <QSet>

// Three data-driven tests look at what the before-open handlers leave in the report's queries: the
// blocks switched on and the parameters given. Two of them set the window's controls through an
// Env, call go() and then take the queries from the run's preparation; a detail is reopened on a
// chosen master row first. The third makes no run: it fills the run values itself, hands them to a
// preparation and calls the handler directly. Each data row builds its own fixture, so nothing
// carries over from one row to the next.
class tst_Preparation : public QObject
{
    Q_OBJECT

private slots:
    void groupingByBreak_data();
    void groupingByBreak();
    void preparation_data();
    void preparation();
    void everyHandler_data();
    void everyHandler();
};

// Breaks 4, 7 and 8 share Q_Produto and differ only in the two grouping flags, so a flag given for
// the wrong break shows up as a wrong number. Break 13 has its own statement and expects both
// flags at 0.
void tst_Preparation::groupingByBreak_data()
{
    // QFETCH finds a column by name and aborts on another type, so names and types here must agree
    // with the fetches in the test function. That holds for each of the _data functions.
    QTest::addColumn<int>("quebra");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<double>("sif");
    QTest::addColumn<double>("validade");
    QTest::newRow("4 product") << 4 << "Q_Produto" << 0.0 << 0.0;
    QTest::newRow("7 validity") << 7 << "Q_Produto" << 0.0 << 1.0;
    QTest::newRow("8 SIF") << 8 << "Q_Produto" << 1.0 << 0.0;
    QTest::newRow("13 separation lot") << 13 << "Q_LoteSeparacao" << 0.0 << 0.0;
}

void tst_Preparation::groupingByBreak()
{
    QFETCH(int, quebra);
    QFETCH(QString, statement);
    QFETCH(double, sif);
    QFETCH(double, validade);
    Env e;
    e.set(QStringLiteral("cmbQuebra"), quebra);
    e.go();
    Query *q = e.run.preparation().query(statement);
    QVERIFY(q && q->isOpen());
    // Compares addresses, not contents: the query found by name must be the very object the
    // preparation uses as main query of this break.
    QCOMPARE(&e.run.preparation().mainQuery(estoque_geral::breakAt(quebra)), q);
    QCOMPARE(q->param(QStringLiteral("AGRUPA_SIF")).toDouble(), sif);
    QCOMPARE(q->param(QStringLiteral("AGRUPA_VALIDADE")).toDouble(), validade);
}

// "on" is the complete set of blocks expected, so a block too many fails as well as one missing.
// "values" lists only the parameters to be checked; others may be bound without failing, and an
// empty map checks none.
void tst_Preparation::preparation_data()
{
    QTest::addColumn<int>("quebra");
    QTest::addColumn<QVariantMap>("filters");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("masterWhere");   // FIELD=value picking the master row
    QTest::addColumn<QStringList>("on");
    QTest::addColumn<QVariantMap>("values");
    const QStringList order{QStringLiteral("P_ORDER_CODIGO")};
    // Takes the list by value, so the shared "order" stays as it is for the following rows.
    auto with = [](QStringList l, const QStringList &more) {
        l += more;
        l.sort();
        return l;
    };
    QTest::newRow("summary, defaults") << 0 << QVariantMap{} << "Q_Linha" << "" << order << QVariantMap{};
    // For -1 the block is SEM_CONTRATO instead of P_CONTRATO, yet the parameter P_CONTRATO is
    // still given, as -1. Only -1 has this meaning: -2 in the next row leaves both blocks off, and
    // 900 switches on P_CONTRATO.
    QTest::newRow("summary, contract -1") << 0 << QVariantMap{{"edContrato", "-1"}} << "Q_Linha" << ""
                                          << with(order, {"SEM_CONTRATO"}) << QVariantMap{{"P_CONTRATO", -1.0}};
    QTest::newRow("summary, contract -2 like 0") << 0 << QVariantMap{{"edContrato", "-2"}} << "Q_Linha" << "" << order
                                                 << QVariantMap{};
    QTest::newRow("summary, contract 900") << 0 << QVariantMap{{"edContrato", "900"}} << "Q_Linha" << ""
                                           << with(order, {"P_CONTRATO"}) << QVariantMap{{"P_CONTRATO", 900.0}};
    QTest::newRow("summary, chamber -1") << 0 << QVariantMap{{"edCamara", "-1"}} << "Q_Linha" << ""
                                         << with(order, {"P_SEM_CAMARA"}) << QVariantMap{};
    QTest::newRow("summary, chamber -2 like 0") << 0 << QVariantMap{{"edCamara", "-2"}} << "Q_Linha" << "" << order
                                                << QVariantMap{};
    QTest::newRow("summary, chamber 101") << 0 << QVariantMap{{"edCamara", "101"}} << "Q_Linha" << ""
                                          << with(order, {"P_CAMARA"}) << QVariantMap{{"P_CAMARA", 101.0}};
    QTest::newRow("summary, company") << 0 << QVariantMap{{"edt_empresa", "1"}} << "Q_Linha" << ""
                                      << with(order, {"P_CODIGO_EMPRESA"}) << QVariantMap{{"P_CODIGO_EMPRESA", 1.0}};
    // A block need not be named after its parameters: the single block P_DATA goes with two
    // values, P_DATA_INICIAL and P_DATA_FINAL.
    QTest::newRow("summary, production dates")
        << 0 << QVariantMap{{"Chk_Periodo", true}, {"DT_Inicial", StatementFixture::day(9, 5)}, {"DT_Final", StatementFixture::day(10, 5)}}
        << "Q_Linha" << "" << with(order, {"P_DATA"})
        << QVariantMap{{"P_DATA_INICIAL", StatementFixture::day(9, 5)}, {"P_DATA_FINAL", StatementFixture::day(10, 5)}};
    QTest::newRow("summary, packaging dates")
        << 0 << QVariantMap{{"chk_dataEmbalagem", true}, {"DT_EmbalagemInicio", StatementFixture::day(12, 5)}, {"DT_EmbalagemFim", StatementFixture::day(13, 5)}}
        << "Q_Linha" << "" << with(order, {"P_DATA_EMBALAGEM"})
        << QVariantMap{{"P_DATA_EMBALAGEM_INI", StatementFixture::day(12, 5)}, {"P_DATA_EMBALAGEM_FIM", StatementFixture::day(13, 5)}};
    QTest::newRow("summary, warehouse") << 0 << QVariantMap{{"Edt_Almoxarifado", "10"}} << "Q_Linha" << ""
                                        << with(order, {"P_ALMOXARIFADO"}) << QVariantMap{{"P_ALMOXARIFADO", 10.0}};
    // Written out without with(), because the alphabetical order replaces P_ORDER_CODIGO instead
    // of joining it.
    QTest::newRow("summary, conservation, sale, alphabetical")
        << 0 << QVariantMap{{"edtConservacao", "2"}, {"chkListarSomenteCaixasDisponivel", true}, {"rgOrdenacao", 1}}
        << "Q_Linha" << "" << QStringList{"P_DISPONIVEL_VENDA", "P_ID_TIPO_CONSERVACAO", "P_ORDER_DESCRICAO"}
        << QVariantMap{{"P_ID_TIPO_CONSERVACAO", 2.0}};
    // The blocked choice is a value without a block: 2 is bound to FILTRA_PROD_BLOQ while the
    // blocks stay those of the defaults.
    QTest::newRow("summary, packaging date break gives the blocked choice")
        << 3 << QVariantMap{{"grpbxProducaoBloqueada", 2}} << "Q_DataEmbalagem" << "" << order
        << QVariantMap{{"FILTRA_PROD_BLOQ", 2.0}};
    // This row and the next open the same statement with the same ordering choice; only the break
    // decides between P_ORDER_VALIDADEDESC and P_ORDER_DESCRICAO.
    QTest::newRow("summary, validity order by description")
        << 7 << QVariantMap{{"rgOrdenacao", 1}} << "Q_Produto" << "" << QStringList{"P_ORDER_VALIDADEDESC"} << QVariantMap{};
    QTest::newRow("summary, validity orders only for break 7")
        << 8 << QVariantMap{{"rgOrdenacao", 1}} << "Q_Produto" << "" << QStringList{"P_ORDER_DESCRICAO"} << QVariantMap{};

    // No line filter is set, so the 2 in P_LINHA comes from the master row of product 1003.
    // Details expect no P_ORDER_ block.
    QTest::newRow("detail, line of the master row")
        << 0 << QVariantMap{} << "Q_LinhaAna" << "SEQUENCIAL_PRODUTO=1003" << QStringList{"P_LINHA"}
        << QVariantMap{{"P_LINHA", 2.0}, {"P_SEQUENCIAL_PRODUTO", 1003.0}, {"P_DIA_ESTOQUE_FIM", 9999.0}, {"P_TENDAL", 1.0}};
    QTest::newRow("detail, addressed apart")
        << 0 << QVariantMap{{"chkAgruparEnderecadas", true}} << "Q_LinhaAna" << "SEQUENCIAL_PRODUTO=1001"
        << QStringList{"P_LINHA", "P_QUEBRA_ENDERECAMENTO"} << QVariantMap{{"P_LINHA", 1.0}};
    // The same filter as in the row before, but the addressed statement must not switch on
    // P_QUEBRA_ENDERECAMENTO.
    QTest::newRow("addressed detail never splits")
        << 0 << QVariantMap{{"chkAgruparEnderecadas", true}} << "Q_LinhaAnaEnderecadas" << "SEQUENCIAL_PRODUTO=1001"
        << QStringList{"P_LINHA"} << QVariantMap{{"P_SEQUENCIAL_PRODUTO", 1001.0}};
    QTest::newRow("detail, company, contract, chamber, warehouse, conservation")
        << 0 << QVariantMap{{"edt_empresa", "1"}, {"edContrato", "900"}, {"edCamara", "101"}, {"Edt_Almoxarifado", "10"}}
        << "Q_LinhaAna" << "SEQUENCIAL_PRODUTO=1001"
        << QStringList{"P_ALMOXARIFADO", "P_CAMARA", "P_CODIGO_EMPRESA", "P_CONTRATO", "P_LINHA"}
        << QVariantMap{{"P_CODIGO_EMPRESA", 1.0}, {"P_CONTRATO", 900.0}, {"P_CAMARA", 101.0}, {"P_ALMOXARIFADO", 10.0}};
    QTest::newRow("detail, contract -1 and chamber -1")
        << 0 << QVariantMap{{"edContrato", "-1"}, {"edCamara", "-1"}} << "Q_LinhaAna" << "SEQUENCIAL_PRODUTO=1003"
        << QStringList{"P_LINHA", "P_SEM_CAMARA", "SEM_CONTRATO"} << QVariantMap{};
    QTest::newRow("detail, production dates")
        << 0 << QVariantMap{{"Chk_Periodo", true}, {"DT_Inicial", StatementFixture::day(9, 5)}, {"DT_Final", StatementFixture::day(10, 5)}}
        << "Q_LinhaAna" << "SEQUENCIAL_PRODUTO=1001" << QStringList{"P_DATA", "P_LINHA"}
        << QVariantMap{{"P_DATA_INICIAL", StatementFixture::day(9, 5)}, {"P_DATA_FINAL", StatementFixture::day(10, 5)}};
    // The base date is switched on but left empty: the block and FILTRA_DATA_BASE = 1 stay, and
    // DATA_BASE must be null, which the invalid QVariant stands for. P_LINHA, expected in the
    // other Q_LinhaAna rows, is not expected here.
    QTest::newRow("detail, empty base date")
        << 0 << QVariantMap{{"ckbDataBase", true}} << "Q_LinhaAna" << "" << QStringList{"P_DATA_BASE"}
        << QVariantMap{{"DATA_BASE", QVariant()}, {"FILTRA_DATA_BASE", 1.0}};
    // Nothing after the "=" picks the first master row whose field is NULL; the handler then has
    // to choose SEM_CONTRATO although the form's contract filter is not set.
    QTest::newRow("contract detail, row without contract")
        << 1 << QVariantMap{} << "Q_ContratoAna" << "ID_ORDEM_VENDA=" << QStringList{"SEM_CONTRATO"} << QVariantMap{};
    QTest::newRow("contract detail, row of contract 900, line from the form")
        << 1 << QVariantMap{{"edLinha", "12"}} << "Q_ContratoAna" << "ID_ORDEM_VENDA=900"
        << QStringList{"P_CONTRATO", "P_LINHA"} << QVariantMap{{"P_CONTRATO", 900.0}, {"P_LINHA", 1.0}};
    // Grouping by address is on, yet P_QUEBRA_ENDERECAMENTO is not expected: the chamber details
    // are excepted from it, as everyHandler also has it.
    QTest::newRow("chamber detail, row without chamber")
        << 5 << QVariantMap{{"chkAgruparEnderecadas", true}} << "Q_CamaraAna" << "CODIGO_CAMARA=" << QStringList{"P_SEM_CAMARA"}
        << QVariantMap{};
    QTest::newRow("chamber detail, chamber 101") << 5 << QVariantMap{} << "Q_CamaraAna" << "CODIGO_CAMARA=101"
                                                 << QStringList{"P_CAMARA"} << QVariantMap{{"P_CAMARA", 101.0}};
    // P_DATA is on without Chk_Periodo, and its value is the master row's date. The expectation is
    // a day count, which is why the comparison converts a bound date-time.
    QTest::newRow("date detail, date of the master row without period")
        << 2 << QVariantMap{} << "Q_DataAna" << "SEQUENCIAL_PRODUTO=1003" << QStringList{"P_DATA"}
        << QVariantMap{{"P_DATA", oracle::toDayCount(StatementFixture::at(10, 5, 0))}};
    QTest::newRow("warehouse detail, warehouse of the master row")
        << 15 << QVariantMap{} << "Q_AlmoxarifadoAna" << "CODIGO_ALMOXARIFADO=20" << QStringList{"P_ALMOXARIFADO"}
        << QVariantMap{{"P_ALMOXARIFADO", 20.0}};
    QTest::newRow("chamber and address, chamber, warehouse, line")
        << 14 << QVariantMap{{"edCamara", "101"}, {"edLinha", "12"}, {"Edt_Almoxarifado", "10"}, {"rgTipoRelatorio", 0}}
        << "Q_CamaraEndereco" << "" << QStringList{"P_ALMOXARIFADO", "P_CAMARA", "P_LINHA", "P_ORDER_CODIGO"}
        << QVariantMap{{"P_ALMOXARIFADO", 10.0}, {"P_CAMARA", 101.0}, {"P_LINHA", 1.0}, {"TIPO_RELATORIO", 0.0},
                       {"P_DIA_ESTOQUE_FIM", 9999.0}, {"P_CODIGO_PRODUTO", 0.0}};
}

// Runs the report with the row's filters, brings a detail onto the wanted master row, then
// compares the blocks exactly and the listed values one by one.
void tst_Preparation::preparation()
{
    QFETCH(int, quebra);
    QFETCH(QVariantMap, filters);
    QFETCH(QString, statement);
    QFETCH(QString, masterWhere);
    QFETCH(QStringList, on);
    QFETCH(QVariantMap, values);
    Env e;
    e.set(QStringLiteral("cmbQuebra"), quebra);
    e.setAll(filters);
    e.go();
    // A message from the run fails the row here with its text, before a query is looked at.
    QVERIFY2(e.messages.texts().isEmpty(), qPrintable(e.messages.texts().join('\n')));
    Query *q = e.run.preparation().query(statement);
    QVERIFY(q);
    Query *master = &e.run.preparation().mainQuery(estoque_geral::breakAt(quebra));
    // A main query is inspected as the run left it, and masterWhere is not used. A detail's
    // handler reads the master's current row, so the master has to be placed first and the detail
    // opened again.
    if (q != master) {
        // Put the master on the first row matching FIELD=value ("" = NULL).
        if (!masterWhere.isEmpty()) {
            // "SEQUENCIAL_PRODUTO=1003" splits into the field and "1003"; "ID_ORDEM_VENDA=" gives
            // an empty value, which the loop takes as a test for NULL.
            const QString field = masterWhere.section('=', 0, 0);
            const QString value = masterWhere.section('=', 1);
            int row = -1;
            // Record numbers run from 0. The loop ends as soon as row is set, so the master stays
            // on the matching record without being placed again.
            for (int i = 0; i < master->recordCount() && row < 0; ++i) {
                master->setRecNo(i);
                if (value.isEmpty() ? master->isNull(field) : master->asString(field) == value)
                    row = i;
            }
            QVERIFY2(row >= 0, qPrintable("no master row " + masterWhere));
        } else {
            master->first();
        }
        // The handler runs on opening, so the detail must be closed and opened after the master
        // has moved; otherwise its blocks and values would still be those of the row it was last
        // opened for.
        q->close();
        q->open();
    }
    QVERIFY(q->isOpen());
    QStringList expected = on;
    expected.sort();
    QCOMPARE(blocksOn(*q), expected);
    // The kind of comparison follows the expected value first: invalid means null, a QDate is
    // compared by day. After that a bound date-time is turned into a day count, and the rest are
    // compared as numbers, so 900 and 900.0 agree.
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QVariant actual = q->param(it.key());
        if (!it.value().isValid())
            QVERIFY2(actual.isNull(), qPrintable(it.key()));
        else if (it.value().typeId() == QMetaType::QDate)
            QCOMPARE(actual.toDate(), it.value().toDate());
        else if (actual.typeId() == QMetaType::QDateTime)   // a master row's date, bound as it came
            QCOMPARE(oracle::toDayCount(actual.toDateTime()), it.value().toDouble());
        else
            QCOMPARE(actual.toDouble(), it.value().toDouble());
    }
}

// Takes the names from Statements, so a statement added there gets its two rows without a change
// here. Q_Parametros is left out, and so is not held to the demand for a before-open handler.
void tst_Preparation::everyHandler_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("all");
    for (const QString &name : Statements::names()) {
        if (name == QLatin1String("Q_Parametros"))
            continue;
        // newRow copies the text, so the temporary behind qPrintable may go at the end of the
        // line.
        QTest::newRow(qPrintable(name + " defaults")) << name << false;
        QTest::newRow(qPrintable(name + " all filters")) << name << true;
    }
}

// Every handler driven without a window: the run's values built by hand.
void tst_Preparation::everyHandler()
{
    QFETCH(QString, statement);
    QFETCH(bool, all);
    StatementFixture fx;
    EstoqueGeralPreparation preparation(fx.database());
    Query *q = preparation.query(statement);
    QVERIFY(q);
    QVERIFY(q->beforeOpen);
    const Preparation prep = preparationOf(statement);
    // Three kinds of statement have different expectations: summaries without a master,
    // Q_CamaraEndereco, which takes the form's filters like a summary and has the address filter
    // too, and the details.
    const bool summary = masterOf(statement).isEmpty() && statement != QLatin1String("Q_CamaraEndereco");
    const bool chamberAddress = statement == QLatin1String("Q_CamaraEndereco");
    // Recognised by the end of the name alone, such as Q_LinhaAnaEnderecadas; a new addressed
    // statement with another ending would be expected to split by address.
    const bool addressed = statement.endsWith(QLatin1String("Enderecadas")) || statement.endsWith(QLatin1String("Enderecada"))
        || statement.endsWith(QLatin1String("AnaliticoEnd"));
    const QString master = masterOf(statement);

    EstoqueGeralRunValues v;
    // Needed with and without filters: no run is there to derive the number 9999 from the text, so
    // both are given.
    v.filter.stockDaysFirstText = QStringLiteral("0");
    v.filter.stockDaysLastText = QStringLiteral("9999");
    v.derived.stockDaysLast = 9999;
    QSet<QString> expected;
    if (all) {
        EstoqueGeralFilter &f = v.filter;
        f.company.value = 1;
        f.line.value = 12;
        f.contract.value = 900;
        f.chamber.value = 101;
        f.production = {true, {StatementFixture::day(1, 5)}, {StatementFixture::day(20, 5)}};
        f.packaging = {true, {StatementFixture::day(1, 5)}, {StatementFixture::day(20, 5)}};
        f.warehouse.value = 10;
        f.conservation.value = 1;
        f.availableForSale = true;
        f.groupAddressed = true;
        f.order = EstoqueGeralOrder::Alfabetica;
        f.baseDateOn = true;
        f.baseDate.date = StatementFixture::day(15, 5);
        f.address.value = 5;
        f.addressId = QStringLiteral("501");
        // What a run would derive from the form: the line's sequential 1 beside its code 12, and
        // the switches for filters that have no value of their own here.
        EstoqueGeralRunState &d = v.derived;
        d.v_sequencialLinha = 1;
        d.vUtilizaFiltroLote = d.vUtilizaFiltroEspecieMovimento = d.vUtilizaFiltroMixProduto = true;
        d.vUtilizaFiltroDataBase = d.vUtilizaFiltroSIF = true;
        // The union over all statements; blocks a statement's text does not have are taken out
        // further down.
        expected = {"P_CODIGO_EMPRESA", "P_DATA", "P_DATA_EMBALAGEM", "P_LOTE_ABATE", "P_ESPECIE_MOVIMENTO",
                    "P_MIX_PRODUTO", "P_DATA_BASE", "P_ALMOXARIFADO", "P_ID_TIPO_CONSERVACAO", "P_DISPONIVEL_VENDA"};
        if (summary || chamberAddress) {
            expected += {"P_LINHA", "P_CONTRATO", "P_CAMARA", "P_ORDER_DESCRICAO"};
            if (chamberAddress)
                expected += QStringLiteral("P_ENDERECO_ALMOXARIFADO");
        } else {
            // Line from the form where the list takes the form's; its group's otherwise.
            if (QStringList{"Q_Contrato", "Q_Camara", "Q_Data", "Q_DataEmbalagem", "Q_Produto", "Q_LoteSeparacao",
                            "Q_Grupo", "Q_TipoConservacao"}.contains(master))
                expected += QStringLiteral("P_LINHA");
            // No master is opened in this test, so there is no contract to read from its row: a
            // detail of Q_Contrato falls to SEM_CONTRATO even with contract 900 on the form. The
            // chamber in the next line works the same way.
            expected += master == QLatin1String("Q_Contrato") ? QStringLiteral("SEM_CONTRATO") : QStringLiteral("P_CONTRATO");
            expected += master == QLatin1String("Q_Camara") ? QStringLiteral("P_SEM_CAMARA") : QStringLiteral("P_CAMARA");
            if (master == QLatin1String("Q_Rastreabilidade"))
                expected += QStringLiteral("SEM_RASTREABILIDADE");
            // Addressed statements and the chamber details do not split, even with groupAddressed
            // on.
            if (!addressed && master != QLatin1String("Q_Camara"))
                expected += QStringLiteral("P_QUEBRA_ENDERECAMENTO");
        }
    } else if (summary || chamberAddress) {
        expected = {"P_ORDER_CODIGO"};
    } else {
        // Starts with P_DATA and drops it again for masters outside the four listed, before the
        // blocks for missing master values are added.
        expected = {"P_DATA"};   // only the date details always switch it on
        if (!QStringList{"Q_Data", "Q_DataEmbalagem", "Q_Produto", "Q_LoteSeparacao"}.contains(master))
            expected.clear();
        if (master == QLatin1String("Q_Contrato"))
            expected += QStringLiteral("SEM_CONTRATO");
        if (master == QLatin1String("Q_Camara"))
            expected += QStringLiteral("P_SEM_CAMARA");
        if (master == QLatin1String("Q_Rastreabilidade"))
            expected += QStringLiteral("SEM_RASTREABILIDADE");
    }
    preparation.setRunValues(&v);
    const QStringList blocks = Statements::blockNames(Statements::text(statement));
    const QSet<QString> inTemplate(blocks.begin(), blocks.end());
    // Keeps only blocks present in this statement's text. A statement without a packaging block,
    // for instance, loses P_DATA_EMBALAGEM here instead of failing.
    expected &= inTemplate;

    // Called directly instead of through open(), so the handler is tested without executing the
    // statement. The run values must have been set before.
    q->beforeOpen(*q);
    const QStringList onList = blocksOn(*q);
    const QSet<QString> on(onList.begin(), onList.end());
    QCOMPARE(on, expected);
    // Every name living inside a block that is on has its value.
    for (auto it = prep.givenOnBlock.begin(); it != prep.givenOnBlock.end(); ++it)
        if (on.contains(it.key()))
            for (const QString &name : it.value())
                if (q->hasParam(name))
                    QVERIFY2(q->paramAssigned(name), qPrintable(it.key() + " " + name));
    // These names must be given whichever blocks are on. Only the assignment is checked, not the
    // value, and names the query does not have are passed over.
    for (const QString &name : prep.givenAlways)
        if (q->hasParam(name))
            QVERIFY2(q->paramAssigned(name), qPrintable(name));
}

QTEST_MAIN(tst_Preparation)
#include "tst_preparation.moc"
