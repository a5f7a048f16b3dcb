// ppReport_Linha generated from a run on the fixture database (header
// summary, groups, totals, label lists), and the est03-report tool.

#include "support/RunEnv.h"

#include "data/SqlSwitches.h"
#include "host/DemoData.h"
#include "host/HostDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/oracle/Oracle.h"
#include "platform/report/Format.h"
#include "platform/report/PageModel.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RadioGroup.h"
#include "report/estoque_geral/EstoqueGeralCsv.h"
#include "report/estoque_geral/EstoqueGeralRun.h"
#include "report/estoque_geral/Statements.h"
#include "report/estoque_geral/TF_REstoqueGeral.h"
#include "report/output/TF_Preview.h"
#include "platform/report/ReportViewer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <sqlite3.h>

namespace
{
// Tests set filters on the form, call go(), and only then read pages; they check that pages is set
// before using it. What this type adds is a lookup by position, for checks that text alone cannot
// make.
struct Env : ReportEnv
{
    // Left edges (mm from the paper) of the label lists' box numbers equal to t.
    QList<double> lefts(const QString &t, int page = 0) const
    {
        QList<double> out;
        // The text alone is not enough, since the same digits can stand in another field of the
        // page; the field width of 24.6 mm, within 0.01, picks out the list entries. The page
        // index is not checked here, so the caller must pass a page that exists. No match gives an
        // empty list.
        for (const report::TextItem &i : pages->pages[size_t(page)].texts)
            if (i.text == t && qAbs(i.rect.width() - 24.6) < 0.01)   // box-number fields of the lists
                out << i.rect.left();
        return out;
    }
};

// Formats an expected value with a report mask under the default QLocale, so the separators in the
// result follow the locale the test process runs in.
QString fmt(double v, const char *mask)
{
    return report::format::number(v, QLatin1String(mask), QLocale());
}
}

// The tests share no state. Those that drive the form build their own Env, so filters set in one
// do not reach the next; those that run the tool export a fixture database into a temporary
// directory of their own. A slot ending in _data supplies the rows for the slot of the same name.
class tst_RunReport : public QObject
{
    Q_OBJECT

private slots:
    void headerWithDefaultFilters();
    void headerWithFilters();
    void groupsAndTotals();
    void previewIsModalAndReleased();
    void labelLists_data();
    void labelLists();
    void toolCsvEqualsTheStatement();
    void toolExitStatus_data();
    void toolExitStatus();
};

void tst_RunReport::headerWithDefaultFilters()
{
    Env e;
    e.go();
    QVERIFY(e.pages);
    // contains() and count() on a QStringList compare whole items, not parts of them, so each
    // string below must equal one printed text exactly, trailing blank included.
    const QStringList t = e.texts();
    QVERIFY(t.contains(QStringLiteral("Estoque Físico por Linha de Produto (Sintético)")));
    QCOMPARE(t.count(QStringLiteral("0 - <Todas>")), 2);    // line, chamber
    QCOMPARE(t.count(QStringLiteral("0 - <Todos>")), 3);    // contract, conservation, product
    QVERIFY(t.contains(QStringLiteral("0 - ")));            // warehouse without a name
    QVERIFY(t.contains(QStringLiteral("0 à 9999")));
    QCOMPARE(t.count(QStringLiteral("<Todos>")), 2);        // SIF and movement memos
    for (const char *absent : {"Mix de Produto:", "Data Base:", "Produção:", "Embalagem:", "Etiquetas"})
        QVERIFY2(!t.contains(QLatin1String(absent)), absent);
    QVERIFY(t.contains(QStringLiteral("Estoque em:")));
    QVERIFY(t.contains(QStringLiteral("Listar Caixas com produção \"Bloqueada\"")));
    // Either spelling passes, with or without the blank at the end.
    QVERIFY(t.contains(QStringLiteral("(0) - Todas ")) || t.contains(QStringLiteral("(0) - Todas")));
    QVERIFY(t.contains(QStringLiteral("KELTRANO Software")));
    QVERIFY(t.contains(QStringLiteral("ESTOQUISTA")));
    QVERIFY(t.contains(QStringLiteral("EST03")));
    // Both check boxes show: the first unchecked, the blocked-production one checked.
    const auto &checks = e.pages->pages[0].checks;
    QCOMPARE(checks.size(), size_t(2));
    QCOMPARE(checks[0].checked, false);
    QCOMPARE(checks[1].checked, true);
}

void tst_RunReport::headerWithFilters()
{
    Env e;
    e.w<QCheckBox>("Chk_Periodo")->setChecked(true);
    e.w<DateEdit>("DT_Inicial")->setDate(StatementFixture::day(1, 5));
    e.w<DateEdit>("DT_Final")->setDate(StatementFixture::day(12, 5));
    e.w<QCheckBox>("chk_dataEmbalagem")->setChecked(true);
    e.w<DateEdit>("DT_EmbalagemInicio")->setDate(StatementFixture::day(9, 5));
    e.w<DateEdit>("DT_EmbalagemFim")->setDate(StatementFixture::day(13, 5));
    e.w<RadioGroup>("grpbxProducaoBloqueada")->setItemIndex(2);
    e.w<QCheckBox>("chkListarSomenteCaixasDisponivel")->setChecked(true);
    // Two memo lines must come out as one header text, joined with a comma: "100" and "200" print
    // as "100, 200".
    e.w<QPlainTextEdit>("MemoSIF")->setPlainText(QStringLiteral("100\n200"));
    e.w<RadioGroup>("rgTipoRelatorio")->setItemIndex(0);
    e.go();
    QVERIFY(e.pages);
    const QStringList t = e.texts();
    QVERIFY(t.contains(QStringLiteral("Estoque Físico por Linha de Produto (Analítico)")));
    QVERIFY(t.contains(QStringLiteral("Produção:")));
    QVERIFY(t.contains(QStringLiteral("01/05/2026 a 12/05/2026")));
    QVERIFY(t.contains(QStringLiteral("Embalagem:")));
    QVERIFY(t.contains(QStringLiteral("09/05/2026 a 13/05/2026")));
    QVERIFY(!t.contains(QStringLiteral("Estoque em:")));
    QVERIFY(t.contains(QStringLiteral("100, 200")));
    QVERIFY(t.contains(QStringLiteral("Listar Caixas somente com produção \"Bloqueada\"")));
    QCOMPARE(e.pages->pages[0].checks.size(), size_t(2));
    QCOMPARE(e.pages->pages[0].checks[0].checked, true);

    // "Não Listar" hides the second check box and its caption.
    e.w<RadioGroup>("grpbxProducaoBloqueada")->setItemIndex(1);
    // The second run uses the same form, so the other filters still apply and only the
    // blocked-production choice differs. The check boxes on the page drop from two to one.
    e.go();
    QCOMPARE(e.pages->pages[0].checks.size(), size_t(1));
    // The texts are joined first so that the search also finds the word inside a longer caption;
    // contains() on the list itself would match only an item that is exactly this word.
    QVERIFY(!e.texts().join('|').contains(QStringLiteral("Bloqueada")));
}

void tst_RunReport::groupsAndTotals()
{
    Env e;
    e.go();
    QVERIFY(e.pages);
    const QStringList all = e.allTexts();
    // Lines 12 BOVINOS and 7 (no description) in code order.
    const int bovinos = all.indexOf(QStringLiteral("12 BOVINOS"));
    QVERIFY(bovinos >= 0);
    QCOMPARE(all.count(QStringLiteral("Linha")), 2);
    // Group and grand totals of the weight, as the rows add up.
    Query &q = e.run.preparation().Q_Linha;
    double total = 0, line1 = 0;
    for (int i = 0; i < q.recordCount(); ++i) {
        // Record numbers start at 0 here, so the last one is recordCount() - 1.
        q.setRecNo(i);
        total += q.asFloat(QStringLiteral("PESO"));
        if (q.asFloat(QStringLiteral("SEQUENCIAL_LINHA")) == 1)
            line1 += q.asFloat(QStringLiteral("PESO"));
    }
    // The total must exceed the first line's weight. Were they equal, one printed number could
    // satisfy both checks below and a missing total would go unseen.
    QVERIFY(line1 > 0 && total > line1);
    QVERIFY2(all.contains(fmt(line1, "#,0.000;-#,0.000")), qPrintable(fmt(line1, "#,0.000;-#,0.000")));
    QVERIFY2(all.contains(fmt(total, "#,0.000;-#,0.000")), qPrintable(fmt(total, "#,0.000;-#,0.000")));
    // The weight column is right-aligned ending at 6.35 + 173.3 + 15.9 mm.
    for (const report::TextItem &i : e.pages->pages[0].texts)
        if (i.text == fmt(total, "#,0.000;-#,0.000")) {
            // The sum is 195.55 mm, so a right edge between 195.50 and 195.60 passes. The right
            // edge is the one to measure, because it is what lines up in a right-aligned column
            // whatever the number's length.
            QCOMPARE(i.align, report::Align::Right);
            QVERIFY(qAbs(i.rect.right() - (6.35 + 173.3 + 15.9)) < 0.05);
        }
}

// Without an injected output step "Visualiza" shows the report in a modal
// preview window owned by the form, released when it closes.
void tst_RunReport::previewIsModalAndReleased()
{
    Env e;
    e.run.setOutputStep(nullptr);
    // A QPointer turns null when its object is destroyed, which is how the end of the test can
    // tell that the window was deleted and not just hidden.
    QPointer<TF_Preview> seen;
    int pages = -1;
    bool modal = false;
    // The timer has to be set before go(), which does not return while the modal window is open.
    // It fires inside that window's own event loop, inspects the window and closes it.
    QTimer::singleShot(0, &e.form, [&] {
        seen = e.form.findChild<TF_Preview *>();
        // With no preview found, modal stays false and pages stays -1, so the checks after go()
        // fail instead of a null pointer being used here.
        if (!seen)
            return;
        modal = seen->isModal() && seen->isVisible();
        seen->viewer()->generate();
        pages = seen->viewer()->pageCount();
        // Closing the window ends its modal loop and lets go() return; without this the test would
        // hang.
        seen->reject();
    });
    e.go();
    // This check also gives meaning to the null check below: seen would be null as well if no
    // window had ever been found.
    QVERIFY(modal);
    QVERIFY(pages >= 1);
    QVERIFY(seen.isNull());
    QVERIFY(e.form.findChild<TF_Preview *>() == nullptr);
}

void tst_RunReport::labelLists_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("apart");
    QTest::addColumn<bool>("lists");
    // The address option is on in this row although no lists are expected, so the summary layout
    // must ignore it.
    QTest::newRow("sintetico") << 1 << true << false;
    QTest::newRow("analitico") << 0 << false << true;
    QTest::newRow("analitico, addressed apart") << 0 << true << true;
}

void tst_RunReport::labelLists()
{
    QFETCH(int, layout);
    QFETCH(bool, apart);
    QFETCH(bool, lists);
    Env e;
    e.w<RadioGroup>("rgTipoRelatorio")->setItemIndex(layout);
    e.w<QCheckBox>("chkAgruparEnderecadas")->setChecked(apart);
    e.go();
    QVERIFY(e.pages);
    const QStringList all = e.allTexts();
    const int pages = e.pages->pageCount();
    // The column-group captions of the header print once per page.
    const int etiquetas = int(all.count(QStringLiteral("Etiquetas")));
    // Taking off one caption per page leaves only those printed by the lists: 5 occurrences on 2
    // pages mean 3 list captions, and 2 on 2 pages mean none.
    const int naoEnderecadas = int(all.count(QStringLiteral("Não Endereçadas"))) - pages;
    const int enderecadas = int(all.count(QStringLiteral("Endereçadas"))) - pages;
    if (!lists) {
        QCOMPARE(etiquetas + naoEnderecadas + enderecadas, 0);
        QVERIFY(!all.contains(QStringLiteral("Etiqueta")));
        return;
    }
    // The two kinds of caption exclude each other: a single list prints "Etiquetas", split lists
    // print the other two.
    if (apart) {
        QCOMPARE(etiquetas, 0);
        QVERIFY(naoEnderecadas > 0);
        QVERIFY(enderecadas > 0);
    } else {
        QVERIFY(etiquetas > 0);
        QCOMPARE(naoEnderecadas + enderecadas, 0);
    }
    // P2 (COSTELA) has boxes 6 (chamber 2), 15 (chamber 1) and 16 (no chamber).
    // Box numbers print 23.5 mm into their column; columns are 49.325 mm apart.
    const QList<double> x15 = e.lefts(QStringLiteral("15"));
    const QList<double> x16 = e.lefts(QStringLiteral("16"));
    QCOMPARE(x15.size(), 1);
    QCOMPARE(x16.size(), 1);
    // Turns a left edge into a column from 0 to 3, whose expected edges are about 29.85, 79.17,
    // 128.50 and 177.82 mm. An edge at 79.20 is within 0.1 of the second and gives 1; one that
    // fits no column gives -1.
    auto column = [](double x) {
        for (int c = 0; c < 4; ++c)
            if (qAbs(x - (6.35 + 23.5 + c * 49.3245)) < 0.1)
                return c;
        return -1;
    };
    // Both must be real columns before they are compared, or a -1 for one box would pass as a
    // different column.
    QVERIFY(column(x15.first()) >= 0);
    QVERIFY(column(x16.first()) >= 0);
    if (!apart) {
        // One list: the boxes of the row fill the columns left to right.
        QVERIFY(column(x15.first()) != column(x16.first()));
    }
}

// The CSV of a run over a database file equals the statement run by hand on
// another connection to the same file with the same filters.
void tst_RunReport::toolCsvEqualsTheStatement()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString dbFile = dir.filePath(QStringLiteral("fixture.db"));
    const QString csvFile = dir.filePath(QStringLiteral("out.csv"));
    {
        // VACUUM INTO writes a complete copy of the fixture database to a new file. The block then
        // ends the fixture before the tool opens that copy.
        StatementFixture fx;
        fx.exec(QStringLiteral("VACUUM INTO '%1'").arg(dbFile));
    }
    QProcess p;
    p.start(qEnvironmentVariable("EST03_BIN_DIR") + QStringLiteral("/est03-report"),
            {QStringLiteral("--db"), dbFile, QStringLiteral("--quebra"), QStringLiteral("0"), QStringLiteral("--linha"),
             QStringLiteral("12"), QStringLiteral("--sif"), QStringLiteral("100"), QStringLiteral("--ordem"),
             QStringLiteral("alfabetica"), QStringLiteral("--csv"), csvFile});
    // Also false when the tool could not be started, for instance because EST03_BIN_DIR does not
    // point to its directory. The limit is two minutes.
    QVERIFY(p.waitForFinished(120000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(p.exitCode() == 0, qPrintable(err));
    QFile f(csvFile);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString csv = QString::fromUtf8(f.readAll());

    // Expected: the same statement on a connection opened the same way.
    sqlite3 *h = nullptr;
    QCOMPARE(sqlite3_open(dbFile.toUtf8().constData(), &h), SQLITE_OK);
    HostDatabase::installPackages(h);
    oracle::install(h);
    // The tool logs in as the demo user unless told otherwise.
    oracle::setUser(h, QString::fromLatin1(DemoData::kDemoUser));
    // Declared outside the block because it must outlive the queries. The block destroys them
    // before sqlite3_close(), which refuses with SQLITE_BUSY while a connection still has
    // unfinalized statements.
    QString expected;
    {
        Database db;
        db.attach(h);
        Query in(db);
        // Stands for the tool's --sif 100. The number goes in before the query is opened, and
        // FILTRA_SIF is set to 1 further down.
        in.setSql({QStringLiteral("INSERT INTO NUVRA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 100)")});
        in.execSql();
        Query q(db);
        q.setName(QStringLiteral("Q_Linha"));
        q.setSql(Statements::lines(QStringLiteral("Q_Linha")));
        // The order matters: all blocks are switched off first, then the two this run needs are
        // switched on. The other way round, this call would undo them.
        SetSqlSwitches(q, Statements::blockNames(Statements::text(QStringLiteral("Q_Linha"))), false);
        SetSqlSwitches(q, {QStringLiteral("P_LINHA")}, true);
        SetSqlSwitches(q, {QStringLiteral("P_ORDER_DESCRICAO")}, true);
        QVariantMap values = StatementFixture::defaults();
        // The tool is given 12 and this parameter 1. The CSV has separate SEQUENCIAL_LINHA and
        // CODIGO_LINHA columns, and the comparison holds only if both values select the same rows.
        values[QStringLiteral("P_LINHA")] = 1.0;
        values[QStringLiteral("FILTRA_SIF")] = 1.0;
        // The tool is called without --producao, so dates are overridden with empty values here
        // too.
        values[QStringLiteral("P_DATA_INICIAL")] = QVariant();
        values[QStringLiteral("P_DATA_FINAL")] = QVariant();
        for (auto it = values.begin(); it != values.end(); ++it)
            if (q.hasParam(it.key()))
                q.setParam(it.key(), it.value());
        q.open();
        // Without rows, both sides could agree on a bare header and the comparison would prove
        // little.
        QVERIFY(q.recordCount() > 0);
        expected = EstoqueGeralCsv::write(q);
        db.detach();
    }
    sqlite3_close(h);
    QCOMPARE(csv, expected);
    // Equality alone would still pass if both outputs changed together; this fixes the first
    // columns and their order.
    QVERIFY(csv.startsWith(QStringLiteral("SEQUENCIAL_LINHA,CODIGO_LINHA,DESCRICAO_LINHA")));
}

void tst_RunReport::toolExitStatus_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("stderrHas");
    // An argument starting with @ names an output file, and the test puts it in its temporary
    // directory. The expected status is 0 for a finished report, 1 for a run the report refuses
    // and 2 for an option value that cannot be read.
    QTest::newRow("pdf of break 0") << QStringList{"--quebra", "0", "--pdf", "@out.pdf"} << 0 << "";
    QTest::newRow("refused: slaughter classification")
        << QStringList{"--quebra", "11", "--csv", "@out.csv"} << 1
        << "ATENÇÃO! A quebra por Classificação Abate só é possível para produtos do tipo Tendal.";
    QTest::newRow("slaughter classification, Tendal only")
        << QStringList{"--quebra", "11", "--classes", "tendal", "--csv", "@out.csv"} << 0 << "";
    // The period starts on 10 May and ends on 1 May, so it is refused.
    QTest::newRow("refused: production period")
        << QStringList{"--quebra", "0", "--producao", "10/05/2026:01/05/2026", "--csv", "@out.csv"} << 1
        << "Período de Produção inválido!";
    QTest::newRow("bad option value") << QStringList{"--quebra", "0", "--linha", "x", "--csv", "@out.csv"} << 2
                                      << "--linha takes a whole number";
}

void tst_RunReport::toolExitStatus()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, stderrHas);
    QTemporaryDir dir;
    const QString dbFile = dir.filePath(QStringLiteral("fixture.db"));
    {
        StatementFixture fx;
        fx.exec(QStringLiteral("VACUUM INTO '%1'").arg(dbFile));
    }
    // The directory is created anew for each row, so the data rows cannot hold its path:
    // "@out.pdf" loses its first character and becomes out.pdf inside it.
    for (QString &a : args)
        if (a.startsWith('@'))
            a = dir.filePath(a.mid(1));
    QProcess p;
    p.start(qEnvironmentVariable("EST03_BIN_DIR") + QStringLiteral("/est03-report"),
            QStringList{QStringLiteral("--db"), dbFile} + args);
    QVERIFY(p.waitForFinished(120000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // The message carries the tool's error output, which otherwise would not show in the test log.
    QVERIFY2(p.exitCode() == status, qPrintable(QStringLiteral("status %1: %2").arg(p.exitCode()).arg(err)));
    QVERIFY2(err.contains(stderrHas), qPrintable(err));
    if (status == 0 && args.contains(QStringLiteral("--pdf"))) {
        QFile f(dir.filePath(QStringLiteral("out.pdf")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A PDF file begins with these five bytes, so an empty file or other content fails even
        // though the tool reported success.
        QVERIFY(f.read(5) == "%PDF-");
    }
}

QTEST_MAIN(tst_RunReport)
#include "tst_run_report.moc"
