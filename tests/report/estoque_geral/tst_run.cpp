// The run of report EST03 on the fixture database: the dispatcher's
// validations and IN-lists, the preparation of the statements, and the
// output step (preview and print bind the same values).

#include "Preparations.h"
#include "StatementFixture.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/oracle/Oracle.h"
#include "platform/report/ReportModel.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RadioGroup.h"
#include "report/estoque_geral/EstoqueGeralRun.h"
#include "report/estoque_geral/Statements.h"
#include "report/estoque_geral/TF_REstoqueGeral.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QtTest>

namespace
{
// Blocks of a statement's current text that are on.
QStringList blocksOn(const Query &q)
{
    QStringList on;
    const QString text = q.sqlText();
    for (const QString &b : Statements::blockNames(Statements::text(q.name())))
        if (text.contains(QStringLiteral("/*%1(I)*/").arg(b)))
            on << b;
    on.sort();
    return on;
}

struct Env
{
    StatementFixture fx;
    TF_REstoqueGeral form{fx.database()};
    EstoqueGeralRun run{form, fx.database()};
    MessageRecorder messages;
    int outputs = 0;
    EstoqueGeralRun::Device device = EstoqueGeralRun::Device::Printer;
    report::Report *report = nullptr;

    Env()
    {
        run.setOutputStep([this](EstoqueGeralRun::Device d, report::Report *r, int) {
            ++outputs;
            device = d;
            report = r;
        });
    }
    template<class W> W *w(const char *name)
    {
        W *x = form.findChild<W *>(QLatin1String(name));
        if (!x)
            qFatal("no control %s", name);
        return x;
    }
    void set(const QString &name, const QVariant &v)
    {
        QObject *o = form.findChild<QObject *>(name);
        if (auto *c = qobject_cast<QCheckBox *>(o))
            c->setChecked(v.toBool());
        else if (auto *d = qobject_cast<DateEdit *>(o))
            d->setDate(v.toDate());
        else if (auto *e = qobject_cast<QLineEdit *>(o))
            e->setText(v.toString());
        else if (auto *m = qobject_cast<QPlainTextEdit *>(o))
            m->setPlainText(v.toString());
        else if (auto *r = qobject_cast<RadioGroup *>(o))
            r->setItemIndex(v.toInt());
        else if (auto *cb = qobject_cast<QComboBox *>(o))
            cb->setCurrentIndex(v.toInt());
        else if (auto *l = qobject_cast<QLabel *>(o))
            l->setText(v.toString());
        else
            qFatal("cannot set %s", qPrintable(name));
    }
    void setAll(const QVariantMap &m)
    {
        for (auto it = m.begin(); it != m.end(); ++it)
            set(it.key(), it.value());
    }
    QObject *visualiza() { return w<QToolButton>("B_Visualiza"); }
    QObject *imprime() { return w<QToolButton>("B_Imprime"); }
    void go(QObject *sender = nullptr) { run.Imprime_Visualiza(sender ? sender : visualiza()); }

    QVariantList inList(int key)
    {
        Query q(fx.database());
        q.setSql({QStringLiteral("SELECT NUMERO, CARACTER FROM NUVRA.CLAUSULA_IN WHERE CHAVE = :K ORDER BY ROWID")});
        q.setParam(QStringLiteral("K"), key);
        q.open();
        QVariantList out;
        for (q.first(); !q.eof(); q.next())
            out << (q.isNull(QStringLiteral("NUMERO")) ? q.value(QStringLiteral("CARACTER")) : q.value(QStringLiteral("NUMERO")));
        return out;
    }
};
}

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
    void groupingByBreak_data();
    void groupingByBreak();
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
    void preparation_data();
    void preparation();
    void everyHandler_data();
    void everyHandler();
    void previewAndPrintBindTheSame();
};

void tst_Run::defaultsBreak0()
{
    Env e;
    e.fx.inList(1, {5.0});
    e.fx.inList(2, {6.0});
    e.fx.inList(3, {QStringLiteral("X")});
    e.fx.inList(4, {7.0});
    e.form.vUtilizaFiltroSIF = 1;   // left by an earlier run
    e.go();

    QCOMPARE(e.messages.texts(), QStringList());
    QCOMPARE(e.outputs, 1);
    QCOMPARE(e.device, EstoqueGeralRun::Device::Screen);
    QVERIFY(e.report);
    QCOMPARE(e.report->name, QStringLiteral("ppReport_Linha"));
    for (int key = 1; key <= 4; ++key)
        QCOMPARE(e.inList(key), QVariantList());
    QCOMPARE(e.form.vUtilizaFiltroLote, 0.0);
    QCOMPARE(e.form.vUtilizaFiltroSIF, 0.0);
    QCOMPARE(e.form.vUtilizaFiltroEspecieMovimento, 0.0);
    QCOMPARE(e.form.vUtilizaFiltroMixProduto, 0.0);
    QCOMPARE(e.form.vUtilizaFiltroDataBase, 0.0);
    QCOMPARE(e.form.cabecalhoSIF, QStringLiteral("<Todos>"));
    QCOMPARE(e.form.cabecalhoEspecieMovimento, QStringLiteral("<Todos>"));
    QCOMPARE(e.form.cabecalhoMixProduto, QString());
    QVERIFY(e.run.preparation().Q_Linha.isOpen());
    QCOMPARE(e.run.preparation().Q_Linha.param(QStringLiteral("P_LINHA")).toDouble(), 0.0);
    QCOMPARE(blocksOn(e.run.preparation().Q_Linha), QStringList{QStringLiteral("P_ORDER_CODIGO")});
    // The same rows as the statement run by hand with default filters.
    const auto expected = e.fx.run(QStringLiteral("Q_Linha"), {QStringLiteral("P_ORDER_CODIGO")});
    QCOMPARE(e.run.preparation().Q_Linha.recordCount(), expected.size());
    QVERIFY(e.run.preparation().Q_Linha.recordCount() > 0);
}

void tst_Run::sifMemo_data()
{
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QVariantList>("rows");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<double>("flag");
    QTest::addColumn<QString>("header");
    QTest::newRow("number, blank line, letters") << "12\n\nabc" << QVariantList{12.0}
                                                 << QStringList{QStringLiteral("Campo Inválido: abc")} << 1.0 << "12";
    // The filter is on with an empty list: no label passes.
    QTest::newRow("letters only") << "abc" << QVariantList{} << QStringList{QStringLiteral("Campo Inválido: abc")}
                                  << 1.0 << "";
    QTest::newRow("first kept as typed, others trimmed") << " 12\n 13 " << QVariantList{12.0, 13.0} << QStringList{}
                                                         << 1.0 << " 12, 13";
    QTest::newRow("blank memo") << " \n " << QVariantList{} << QStringList{} << 0.0 << "<Todos>";
}

void tst_Run::sifMemo()
{
    QFETCH(QString, memo);
    QFETCH(QVariantList, rows);
    QFETCH(QStringList, messages);
    QFETCH(double, flag);
    QFETCH(QString, header);
    Env e;
    e.set(QStringLiteral("MemoSIF"), memo);
    e.go();
    QCOMPARE(e.inList(2), rows);
    QCOMPARE(e.messages.texts(), messages);
    QCOMPARE(e.form.vUtilizaFiltroSIF, flag);
    QCOMPARE(e.form.cabecalhoSIF, header);
    QCOMPARE(e.outputs, 1);   // a bad line does not stop the run
    QCOMPARE(e.run.preparation().Q_Linha.param(QStringLiteral("FILTRA_SIF")).toDouble(), flag);
}

void tst_Run::movementKindsKeepTheirText()
{
    Env e;
    e.set(QStringLiteral("edtEspecieMovimento"), QStringLiteral("PRD \n\nTRF"));
    e.set(QStringLiteral("memoLoteAbate"), QStringLiteral("77\nx"));
    e.go();
    QCOMPARE(e.inList(3), (QVariantList{QStringLiteral("PRD "), QStringLiteral("TRF")}));
    QCOMPARE(e.form.cabecalhoEspecieMovimento, QStringLiteral("PRD , TRF"));
    QCOMPARE(e.form.vUtilizaFiltroEspecieMovimento, 1.0);
    QCOMPARE(e.inList(1), QVariantList{77.0});
    QCOMPARE(e.form.vUtilizaFiltroLote, 1.0);
    QCOMPARE(e.messages.texts(), QStringList{QStringLiteral("Campo Inválido: x")});
    QVERIFY(blocksOn(e.run.preparation().Q_Linha).contains(QStringLiteral("P_ESPECIE_MOVIMENTO")));
}

void tst_Run::productMix_data()
{
    QTest::addColumn<QString>("mix");
    QTest::addColumn<QVariantList>("products");
    QTest::addColumn<QString>("message");
    QTest::newRow("mix 3") << "3" << QVariantList{1001.0, 1003.0} << QString();
    QTest::newRow("0 takes every mix") << "0" << QVariantList{1001.0, 1003.0, 1002.0} << QString();
    QTest::newRow("no mix typed") << "" << QVariantList{}
                                  << "ATENÇÃO! É necessário informar o Mix de Produto. Por favor verifique.";
}

void tst_Run::productMix()
{
    QFETCH(QString, mix);
    QFETCH(QVariantList, products);
    QFETCH(QString, message);
    Env e;
    e.fx.exec(QStringLiteral("INSERT INTO NUVRA_VEN__PRODUTO_MIX VALUES (3, 'MIX CHURRASCO'), (4, 'MIX COSTELA');"
                             "INSERT INTO NUVRA_VEN__PRODUTO_MIX_ITEM VALUES (3, 1001), (3, 1003), (4, 1002);"));
    e.set(QStringLiteral("ckbMixProduto"), true);
    e.set(QStringLiteral("edtMixProduto"), mix);
    e.set(QStringLiteral("txtMixProduto"), QStringLiteral("MIX CHURRASCO"));
    e.go();
    QCOMPARE(e.messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty()) {
        QCOMPARE(e.outputs, 0);
        return;
    }
    QCOMPARE(e.inList(4), products);
    QCOMPARE(e.form.vUtilizaFiltroMixProduto, 1.0);
    QCOMPARE(e.form.cabecalhoMixProduto, mix + QStringLiteral(" - MIX CHURRASCO"));
    QVERIFY(blocksOn(e.run.preparation().Q_Linha).contains(QStringLiteral("P_MIX_PRODUTO")));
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
    const auto m = [](bool t, bool d, bool mi, bool s) {
        return QVariantMap{{"chkTendal", t}, {"chkDesossa", d}, {"chkMiudos", mi}, {"chkSubProduto", s}};
    };
    QTest::newRow("Tendal only") << m(true, false, false, false) << true;
    QTest::newRow("Tendal and Desossa") << m(true, true, false, false) << false;
    QTest::newRow("Tendal and Sub-Produto") << m(true, false, false, true) << false;
    QTest::newRow("without Tendal") << m(false, true, false, false) << false;
}

void tst_Run::break11()
{
    QFETCH(QVariantMap, classes);
    QFETCH(bool, runs);
    Env e;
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
        QVERIFY(!e.run.preparation().qryLinhaAbate.hasParam(QStringLiteral("P_DESOSSA")));
        QCOMPARE(e.run.preparation().qryLinhaAbate.param(QStringLiteral("P_TENDAL")).toDouble(), 1.0);
        QVERIFY(e.report);   // the slaughter-classification layout
    }
}

void tst_Run::groupingByBreak_data()
{
    QTest::addColumn<int>("quebra");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<double>("sif");
    QTest::addColumn<double>("validade");
    QTest::newRow("4 product") << 4 << "Q_Produto" << 0.0 << 0.0;
    QTest::newRow("7 validity") << 7 << "Q_Produto" << 0.0 << 1.0;
    QTest::newRow("8 SIF") << 8 << "Q_Produto" << 1.0 << 0.0;
    QTest::newRow("13 separation lot") << 13 << "Q_LoteSeparacao" << 0.0 << 0.0;
}

void tst_Run::groupingByBreak()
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
    QCOMPARE(e.run.preparation().mainQuery(quebra), q);
    QCOMPARE(q->param(QStringLiteral("AGRUPA_SIF")).toDouble(), sif);
    QCOMPARE(q->param(QStringLiteral("AGRUPA_VALIDADE")).toDouble(), validade);
}

void tst_Run::productionDaysRewrite()
{
    Env e;
    // Any time of the server's day counts as that day.
    oracle::setClock(e.fx.handle(), QDateTime(StatementFixture::day(20, 5), QTime(23, 59)));
    e.set(QStringLiteral("Chk_Periodo"), true);
    e.set(QStringLiteral("DT_Inicial"), StatementFixture::day(1, 5));
    e.set(QStringLiteral("DT_Final"), StatementFixture::day(10, 5));
    e.go();
    QCOMPARE(e.w<QLineEdit>("EdtDiasEstoqueFim")->text(), QStringLiteral("19"));
    QCOMPARE(e.outputs, 1);
    QCOMPARE(e.run.preparation().Q_Linha.param(QStringLiteral("P_DIA_ESTOQUE_FIM")).toDouble(), 19.0);
    QVERIFY(blocksOn(e.run.preparation().Q_Linha).contains(QStringLiteral("P_DATA")));

    // The rewritten value is then checked against the initial days.
    e.set(QStringLiteral("EdtDiasEstoqueIni"), QStringLiteral("25"));
    e.go();
    QCOMPARE(e.outputs, 1);
    QCOMPARE(e.messages.texts(),
             QStringList{QStringLiteral("ATENÇÃO! A quantidade de Dias Estoque Final não pode ser menor que a quantidade "
                                        "de Dias Estoque Inicial. Por favor verifique.")});
    QCOMPARE(e.w<QLineEdit>("EdtDiasEstoqueFim")->text(), QStringLiteral("19"));
}

void tst_Run::periods_data()
{
    QTest::addColumn<QVariantMap>("filters");
    QTest::addColumn<QString>("message");
    const QDate d1 = StatementFixture::day(1, 5), d2 = StatementFixture::day(2, 5);
    QTest::newRow("production, equal dates") << QVariantMap{{"Chk_Periodo", true}, {"DT_Inicial", d1}, {"DT_Final", d1}}
                                             << QString();
    QTest::newRow("production, final a day before")
        << QVariantMap{{"Chk_Periodo", true}, {"DT_Inicial", d2}, {"DT_Final", d1}} << "Período de Produção inválido!";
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
    QCOMPARE(e.messages.records().size(), 1);
    QCOMPARE(e.messages.records().first().text, message);
    QCOMPARE(e.messages.records().first().kind, Messages::Kind::Error);
}

void tst_Run::daysInStock_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<QString>("message");
    QTest::newRow("equal") << "5" << "5" << QString();
    QTest::newRow("initial empty") << " " << "9" << "ATENÇÃO! É necessário informar a quantidade de Dias Estoque Inicial. Por favor verifique.";
    QTest::newRow("final empty") << "0" << "" << "ATENÇÃO! É necessário informar a quantidade de Dias Estoque Final. Por favor verifique.";
    QTest::newRow("final below initial") << "10" << "9" << "ATENÇÃO! A quantidade de Dias Estoque Final não pode ser menor que a quantidade de Dias Estoque Inicial. Por favor verifique.";
}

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
    QTest::newRow("pending, all warehouses") << true << "0" << "0" << true;
    QTest::newRow("pending, empty warehouse means all") << true << "" << "0" << true;
    QTest::newRow("pending in another warehouse") << true << "20" << "20" << false;
    QTest::newRow("pending, warehouse of the label") << true << "10" << "10" << true;
}

void tst_Run::baseDate()
{
    QFETCH(bool, pending);
    QFETCH(QString, almox);
    QFETCH(QString, almoxAfter);
    QFETCH(bool, refused);
    Env e;
    if (pending)
        e.fx.exec(QStringLiteral("INSERT INTO NUVRA__V_POSICAO_ETIQUETA (ID, TIPO, TIPO_CLASSIFICACAO, CANCELADO, EXPEDIDO, "
                                 "LIBERADO_ENTRADA, LIBERADO_SAIDA, BLOQUEADO, DATA_PRODUCAO, CODIGO_ALMOXARIFADO, "
                                 "SEQUENCIAL_PRODUTO, CODIGO_PRODUTO) VALUES (99, 'E', 'CSO', 0, 1, 1, 0, 0, %1, 10, 1001, '101')")
                      .arg(oracle::toDayCount(StatementFixture::at(1, 5, 0))));
    e.set(QStringLiteral("MemoSIF"), QStringLiteral("100"));
    e.set(QStringLiteral("ckbDataBase"), true);
    e.set(QStringLiteral("Edt_Almoxarifado"), almox);
    e.go();
    QCOMPARE(e.w<QLineEdit>("Edt_Almoxarifado")->text(), almoxAfter);
    QCOMPARE(e.form.vUtilizaFiltroDataBase, 1.0);
    QCOMPARE(e.inList(2), QVariantList{100.0});   // written before the check, kept after a refusal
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

void tst_Run::unknownLineReachesTheErrorHandler()
{
    Env e;
    e.set(QStringLiteral("edLinha"), QStringLiteral("99"));
    QVERIFY_THROWS_EXCEPTION(ConversionError, e.go());
    QCOMPARE(e.outputs, 0);
    e.set(QStringLiteral("edLinha"), QStringLiteral("12"));
    e.go();
    QCOMPARE(e.form.v_sequencialLinha, 1.0);
    QCOMPARE(e.run.preparation().Q_Linha.param(QStringLiteral("P_LINHA")).toDouble(), 1.0);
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
    QTest::newRow("12 nomenclature") << 12 << "Não existe dados para Impressão" << int(Messages::Kind::Warning);
    QTest::newRow("14 chamber and address") << 14 << "Atenção! Para os parâmetros informados não existe dados para ser impresso!"
                                            << int(Messages::Kind::Information);
}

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
    e.set(QStringLiteral("EdtProduto"), QStringLiteral("0"));
    e.go();
    QCOMPARE(e.messages.texts(), QStringList());
    QCOMPARE(e.outputs, 1);
}

// Each row: the break run first (it opens the summary through its own
// preparation), then, for a detail statement, the master put on a row and the
// detail opened. The blocks on and the values given are checked.
void tst_Run::preparation_data()
{
    QTest::addColumn<int>("quebra");
    QTest::addColumn<QVariantMap>("filters");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("masterWhere");   // FIELD=value picking the master row
    QTest::addColumn<QStringList>("on");
    QTest::addColumn<QVariantMap>("values");
    const QStringList order{QStringLiteral("P_ORDER_CODIGO")};
    auto with = [](QStringList l, const QStringList &more) {
        l += more;
        l.sort();
        return l;
    };
    QTest::newRow("summary, defaults") << 0 << QVariantMap{} << "Q_Linha" << "" << order << QVariantMap{};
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
    QTest::newRow("summary, conservation, sale, alphabetical")
        << 0 << QVariantMap{{"edtConservacao", "2"}, {"chkListarSomenteCaixasDisponivel", true}, {"rgOrdenacao", 1}}
        << "Q_Linha" << "" << QStringList{"P_DISPONIVEL_VENDA", "P_ID_TIPO_CONSERVACAO", "P_ORDER_DESCRICAO"}
        << QVariantMap{{"P_ID_TIPO_CONSERVACAO", 2.0}};
    QTest::newRow("summary, packaging date break gives the blocked choice")
        << 3 << QVariantMap{{"grpbxProducaoBloqueada", 2}} << "Q_DataEmbalagem" << "" << order
        << QVariantMap{{"FILTRA_PROD_BLOQ", 2.0}};
    QTest::newRow("summary, validity order by description")
        << 7 << QVariantMap{{"rgOrdenacao", 1}} << "Q_Produto" << "" << QStringList{"P_ORDER_VALIDADEDESC"} << QVariantMap{};
    QTest::newRow("summary, validity orders only for break 7")
        << 8 << QVariantMap{{"rgOrdenacao", 1}} << "Q_Produto" << "" << QStringList{"P_ORDER_DESCRICAO"} << QVariantMap{};

    QTest::newRow("detail, line of the master row")
        << 0 << QVariantMap{} << "Q_LinhaAna" << "SEQUENCIAL_PRODUTO=1003" << QStringList{"P_LINHA"}
        << QVariantMap{{"P_LINHA", 2.0}, {"P_SEQUENCIAL_PRODUTO", 1003.0}, {"P_DIA_ESTOQUE_FIM", 9999.0}, {"P_TENDAL", 1.0}};
    QTest::newRow("detail, addressed apart")
        << 0 << QVariantMap{{"chkAgruparEnderecadas", true}} << "Q_LinhaAna" << "SEQUENCIAL_PRODUTO=1001"
        << QStringList{"P_LINHA", "P_QUEBRA_ENDERECAMENTO"} << QVariantMap{{"P_LINHA", 1.0}};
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
    QTest::newRow("detail, empty base date")
        << 0 << QVariantMap{{"ckbDataBase", true}} << "Q_LinhaAna" << "" << QStringList{"P_DATA_BASE"}
        << QVariantMap{{"DATA_BASE", QVariant()}, {"FILTRA_DATA_BASE", 1.0}};
    QTest::newRow("contract detail, row without contract")
        << 1 << QVariantMap{} << "Q_ContratoAna" << "ID_ORDEM_VENDA=" << QStringList{"SEM_CONTRATO"} << QVariantMap{};
    QTest::newRow("contract detail, row of contract 900, line from the form")
        << 1 << QVariantMap{{"edLinha", "12"}} << "Q_ContratoAna" << "ID_ORDEM_VENDA=900"
        << QStringList{"P_CONTRATO", "P_LINHA"} << QVariantMap{{"P_CONTRATO", 900.0}, {"P_LINHA", 1.0}};
    QTest::newRow("chamber detail, row without chamber")
        << 5 << QVariantMap{{"chkAgruparEnderecadas", true}} << "Q_CamaraAna" << "CODIGO_CAMARA=" << QStringList{"P_SEM_CAMARA"}
        << QVariantMap{};
    QTest::newRow("chamber detail, chamber 101") << 5 << QVariantMap{} << "Q_CamaraAna" << "CODIGO_CAMARA=101"
                                                 << QStringList{"P_CAMARA"} << QVariantMap{{"P_CAMARA", 101.0}};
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

void tst_Run::preparation()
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
    QVERIFY2(e.messages.texts().isEmpty(), qPrintable(e.messages.texts().join('\n')));
    Query *q = e.run.preparation().query(statement);
    QVERIFY(q);
    Query *master = e.run.preparation().mainQuery(quebra);
    if (q != master) {
        // Put the master on the first row matching FIELD=value ("" = NULL).
        if (!masterWhere.isEmpty()) {
            const QString field = masterWhere.section('=', 0, 0);
            const QString value = masterWhere.section('=', 1);
            int row = -1;
            for (int i = 0; i < master->recordCount() && row < 0; ++i) {
                master->setRecNo(i);
                if (value.isEmpty() ? master->isNull(field) : master->asString(field) == value)
                    row = i;
            }
            QVERIFY2(row >= 0, qPrintable("no master row " + masterWhere));
        } else {
            master->first();
        }
        q->close();
        q->open();
    }
    QVERIFY(q->isOpen());
    QStringList expected = on;
    expected.sort();
    QCOMPARE(blocksOn(*q), expected);
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QVariant actual = q->param(it.key());
        if (!it.value().isValid())
            QVERIFY2(actual.isNull(), qPrintable(it.key()));
        else if (it.value().typeId() == QMetaType::QDate)
            QCOMPARE(actual.toDate(), it.value().toDate());
        else
            QCOMPARE(actual.toDouble(), it.value().toDouble());
    }
}

// Every before-open handler, with default filters and with every filter set:
// the blocks it switches on, and a value for every name that lives inside a
// block it switched on. The masters are closed, so the detail handlers take
// the "no row" branches (no line, no contract, no chamber, no trace code).
void tst_Run::everyHandler_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("all");
    for (const QString &name : Statements::names()) {
        if (name == QLatin1String("Q_Parametros"))
            continue;
        QTest::newRow(qPrintable(name + " defaults")) << name << false;
        QTest::newRow(qPrintable(name + " all filters")) << name << true;
    }
}

void tst_Run::everyHandler()
{
    QFETCH(QString, statement);
    QFETCH(bool, all);
    Env e;
    Query *q = e.run.preparation().query(statement);
    QVERIFY(q);
    QVERIFY(q->beforeOpen);
    const Preparation prep = preparationOf(statement);
    const bool summary = masterOf(statement).isEmpty() && statement != QLatin1String("Q_CamaraEndereco");
    const bool chamberAddress = statement == QLatin1String("Q_CamaraEndereco");
    const bool addressed = statement.endsWith(QLatin1String("Enderecadas")) || statement.endsWith(QLatin1String("Enderecada"))
        || statement.endsWith(QLatin1String("AnaliticoEnd"));
    const QString master = masterOf(statement);

    QSet<QString> expected;
    if (all) {
        e.setAll({{"edt_empresa", "1"}, {"edLinha", "12"}, {"edContrato", "900"}, {"edCamara", "101"},
                  {"Chk_Periodo", true}, {"DT_Inicial", StatementFixture::day(1, 5)}, {"DT_Final", StatementFixture::day(20, 5)},
                  {"chk_dataEmbalagem", true}, {"DT_EmbalagemInicio", StatementFixture::day(1, 5)},
                  {"DT_EmbalagemFim", StatementFixture::day(20, 5)}, {"Edt_Almoxarifado", "10"},
                  {"edtConservacao", "1"}, {"chkListarSomenteCaixasDisponivel", true}, {"chkAgruparEnderecadas", true},
                  {"rgOrdenacao", 1}, {"ckbDataBase", true}, {"edtDataBase", StatementFixture::day(15, 5)},
                  {"Edt_Endereco", "5"}});
        e.form.v_sequencialLinha = 1;
        e.form.V_Id_EnderecoAlmoxarifado = QStringLiteral("501");
        e.form.vUtilizaFiltroLote = e.form.vUtilizaFiltroEspecieMovimento = e.form.vUtilizaFiltroMixProduto = 1;
        e.form.vUtilizaFiltroDataBase = e.form.vUtilizaFiltroSIF = 1;
        expected = {"P_CODIGO_EMPRESA", "P_DATA", "P_DATA_EMBALAGEM", "P_LOTE_ABATE", "P_ESPECIE_MOVIMENTO",
                    "P_MIX_PRODUTO", "P_DATA_BASE", "P_ALMOXARIFADO", "P_ID_TIPO_CONSERVACAO", "P_DISPONIVEL_VENDA"};
        if (summary || chamberAddress) {
            expected += {"P_LINHA", "P_CONTRATO", "P_CAMARA", "P_ORDER_DESCRICAO"};
            if (chamberAddress)
                expected += QStringLiteral("P_ENDERECO_ALMOXARIFADO");
        } else {
            // Line from the form where the handler reads the form; the master's otherwise.
            if (QStringList{"Q_Contrato", "Q_Camara", "Q_Data", "Q_DataEmbalagem", "Q_Produto", "Q_LoteSeparacao",
                            "Q_Grupo", "Q_TipoConservacao"}.contains(master))
                expected += QStringLiteral("P_LINHA");
            expected += master == QLatin1String("Q_Contrato") ? QStringLiteral("SEM_CONTRATO") : QStringLiteral("P_CONTRATO");
            expected += master == QLatin1String("Q_Camara") ? QStringLiteral("P_SEM_CAMARA") : QStringLiteral("P_CAMARA");
            if (master == QLatin1String("Q_Rastreabilidade"))
                expected += QStringLiteral("SEM_RASTREABILIDADE");
            if (!addressed && master != QLatin1String("Q_Camara"))
                expected += QStringLiteral("P_QUEBRA_ENDERECAMENTO");
        }
    } else if (summary || chamberAddress) {
        expected = {"P_ORDER_CODIGO"};
    } else {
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
    const QStringList blocks = Statements::blockNames(Statements::text(statement));
    const QSet<QString> inTemplate(blocks.begin(), blocks.end());
    expected &= inTemplate;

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
    for (const QString &name : prep.givenAlways)
        if (q->hasParam(name))
            QVERIFY2(q->paramAssigned(name), qPrintable(name));
}

void tst_Run::previewAndPrintBindTheSame()
{
    Env e;
    e.set(QStringLiteral("MemoSIF"), QStringLiteral("100\n200"));
    e.set(QStringLiteral("edtEspecieMovimento"), QStringLiteral("PRD"));
    e.set(QStringLiteral("edCamara"), QStringLiteral("-1"));
    e.set(QStringLiteral("rgOrdenacao"), 1);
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
    const QVariantMap preview = snapshot();
    e.go(e.imprime());
    QCOMPARE(e.device, EstoqueGeralRun::Device::Printer);
    QCOMPARE(e.outputs, 2);
    QCOMPARE(snapshot(), preview);
    QCOMPARE(preview.value("#key2").toList(), (QVariantList{100.0, 200.0}));
}

// The window's own tool-bar buttons go through the guard to its run: one
// report per click, on the screen for "Visualiza", on the printer for "Imprime".
void tst_Run::windowButtonsRunTheDispatcher()
{
    StatementFixture fx;
    TF_REstoqueGeral form{fx.database()};
    MessageRecorder messages;
    QList<EstoqueGeralRun::Device> devices;
    form.run().setOutputStep([&](EstoqueGeralRun::Device d, report::Report *r, int quebra) {
        QVERIFY(r);
        QCOMPARE(quebra, 0);
        devices << d;
    });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *visualiza = form.findChild<QToolButton *>(QStringLiteral("B_Visualiza"));
    auto *imprime = form.findChild<QToolButton *>(QStringLiteral("B_Imprime"));
    QVERIFY(visualiza && imprime);

    visualiza->click();
    QTRY_COMPARE(devices.size(), 1);
    imprime->click();
    QTRY_COMPARE(devices.size(), 2);
    QCOMPARE(devices, (QList<EstoqueGeralRun::Device>{EstoqueGeralRun::Device::Screen, EstoqueGeralRun::Device::Printer}));
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('\n')));
    QVERIFY(!form.runInProgress());
}

QTEST_MAIN(tst_Run)
#include "tst_run.moc"
