/*
 * Runs reports over SQLite queries in a memory database and compares the printed texts in order. A
 * QueryPipeline wraps each Query; the main query is opened before generation, while the label
 * query is closed, given a new parameter and reopened by the detail band's before-print handler.
 * That handler has to finish before the child report reads its rows. The last test drives a
 * pipeline by hand, without a report, to pin down what it yields before and after its query opens.
 */
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/QueryPipeline.h"
#include "platform/report/ReportGenerator.h"
#include "platform/report/TemplateLoader.h"

#include <QtTest>
#include <sqlite3.h>

using namespace report;

// A query's rows feed a report: the main pipeline, and a detail query that a
// before-print handler reopens for each row, as the label lists do.
class TestReportQuery : public QObject
{
    Q_OBJECT

private slots:
    void queriesFeedMainAndChildReports();
    void rowNumberPutsTheMasterOnThePrintedRow();
    void declaredFieldsBeforeTheQueryOpens();
};

namespace
{
// Products P and their labels E in a memory database.
struct Fixture
{
    sqlite3 *handle = nullptr;
    // Held by pointer so that the destructor can end it early: a plain member would be destroyed
    // only after the destructor body, when the handle is already closed.
    std::unique_ptr<Database> db;
    Fixture()
    {
        sqlite3_open(":memory:", &handle);
        sqlite3_exec(handle,
                     "CREATE TABLE P (CODIGO INTEGER);"
                     "INSERT INTO P VALUES (1), (2), (3);"
                     "CREATE TABLE E (CODIGO INTEGER, NUMERO_CAIXA INTEGER);"
                     "INSERT INTO E VALUES (1, 501), (1, 502), (2, 601), (3, 701);",
                     nullptr, nullptr, nullptr);
        db = std::make_unique<Database>();
        db->attach(handle);
    }
    ~Fixture()
    {
        // The Database goes first because it works on the handle closed next. Tests declare their
        // queries after the fixture, so those are gone before this runs.
        db.reset();
        sqlite3_close(handle);
    }
};
}

// The handler takes the key from the print context, which holds the row being printed, so the main
// query's own position does not matter here.
void TestReportQuery::queriesFeedMainAndChildReports()
{
    sqlite3 *handle = nullptr;
    QCOMPARE(sqlite3_open(":memory:", &handle), SQLITE_OK);
    QCOMPARE(sqlite3_exec(handle,
                          "CREATE TABLE P (CODIGO INTEGER, PESO REAL);"
                          "INSERT INTO P VALUES (1, 1234.5), (2, 10);"
                          "CREATE TABLE E (CODIGO INTEGER, NUMERO_CAIXA INTEGER);"
                          "INSERT INTO E VALUES (1, 501), (1, 502), (2, 601);",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    {
        // The inner block destroys the pipelines, queries and database before sqlite3_close, which
        // refuses to close a connection that still has unfinalized statements.
        Database db;
        db.attach(handle);
        Query main(db), labels(db);
        main.setSqlText(QStringLiteral("SELECT CODIGO, PESO FROM P ORDER BY CODIGO"));
        labels.setSqlText(QStringLiteral("SELECT NUMERO_CAIXA FROM E WHERE CODIGO = :CODIGO ORDER BY NUMERO_CAIXA"));
        main.open();
        // The four label columns of 49.325 mm add up to the child's width of 197.3 mm.
        auto r = TemplateLoader::parse(QStringLiteral(R"(
report tst pipeline=main
  detail ppDetailBand1 height=8 dynamic
    text ppDBText1 left=0 top=0 width=20 field=CODIGO
    text ppDBText2 left=30 top=0 width=20 field=PESO format="#,0.000;-#,0.000" align=right
    child ppSRL left=0 top=4 width=197.3 height=4 pipeline=labels columns=4 columnWidth=49.325
      detail ppDetailBand2 height=3
        text ppDBText3 left=0 top=0 width=20 field=NUMERO_CAIXA
)"), QStringLiteral("inline.rpt"));
        QueryPipeline mainPipe(main), labelPipe(labels);
        r->setPipeline(QStringLiteral("main"), &mainPipe);
        r->setPipeline(QStringLiteral("labels"), &labelPipe);
        r->detail->beforePrint = [&](PrintContext &ctx) {
            // The query is run afresh for each printed row: code 1 brings boxes 501 and 502, code
            // 2 brings 601. Without the reopening the child would not get the rows of the new key.
            labels.close();
            labels.setParam(QStringLiteral("CODIGO"), ctx.value(QStringLiteral("CODIGO")));
            labels.open();
        };
        ReportGenerator g(*r);
        g.setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
        auto m = g.generate();
        // Each row's own fields come first, then its labels. With the Brazilian locale the comma
        // is the decimal mark, so "10,000" is ten with three decimals.
        QCOMPARE(m->pageTexts(0), (QStringList{"1", "1.234,500", "501", "502", "2", "10,000", "601"}));
    }
    sqlite3_close(handle);
}

// The generator reads one row ahead, so the master query's own position says
// nothing about the row printing; the row number each row carries does.
void TestReportQuery::rowNumberPutsTheMasterOnThePrintedRow()
{
    Fixture fx;
    Query main(*fx.db), labels(*fx.db);
    main.setSqlText(QStringLiteral("SELECT CODIGO FROM P ORDER BY CODIGO"));
    labels.setSqlText(QStringLiteral("SELECT NUMERO_CAIXA FROM E WHERE CODIGO = :CODIGO ORDER BY NUMERO_CAIXA"));
    main.open();
    auto r = TemplateLoader::parse(QStringLiteral(R"(
report tst pipeline=main
  detail ppDetailBand1 height=8 dynamic
    text ppDBText1 left=0 top=0 width=20 field=CODIGO
    child ppSRL left=0 top=4 width=197.3 height=4 pipeline=labels
      detail ppDetailBand2 height=3
        text ppDBText3 left=0 top=0 width=20 field=NUMERO_CAIXA
)"), QStringLiteral("inline.rpt"));
    // The label query is still closed at this point, so its column is declared by name.
    QueryPipeline mainPipe(main), labelPipe(labels, {QStringLiteral("NUMERO_CAIXA")});
    r->setPipeline(QStringLiteral("main"), &mainPipe);
    r->setPipeline(QStringLiteral("labels"), &labelPipe);
    r->detail->beforePrint = [&](PrintContext &ctx) {
        // Moves the master back to the printed row before its field is read below. While row 1
        // prints, the read-ahead has left the query on row 2, and its key would bring box 601 in
        // place of 501 and 502.
        main.setRecNo(ctx.value(QLatin1String(QueryPipeline::kRecNoField)).toInt());
        labels.close();
        labels.setParam(QStringLiteral("CODIGO"), main.value(QStringLiteral("CODIGO")));
        labels.open();
    };
    ReportGenerator g(*r);
    auto m = g.generate();
    // Each product appears once and in order, so moving the master in the handler makes the main
    // pipeline neither repeat nor skip a row.
    QCOMPARE(m->pageTexts(0), (QStringList{"1", "501", "502", "2", "601", "3", "701"}));
}

// A child report is planned before its query first opens: the declared
// fields stand in, in their order, a field the query lacks reads Null.
void TestReportQuery::declaredFieldsBeforeTheQueryOpens()
{
    Fixture fx;
    Query labels(*fx.db);
    labels.setSqlText(QStringLiteral("SELECT CODIGO, NUMERO_CAIXA FROM E WHERE CODIGO = 1 ORDER BY NUMERO_CAIXA"));
    QueryPipeline pipe(labels, {QStringLiteral("NUMERO_CAIXA"), QStringLiteral("PESO")});
    // The row number field is added after the declared ones, so it is the last column.
    QCOMPARE(pipe.fieldNames(), (QStringList{"NUMERO_CAIXA", "PESO", QueryPipeline::kRecNoField}));
    pipe.rewind();
    QVariantList row;
    // A closed query simply yields no row, and this early end must not stop the pipeline from
    // reading once the query opens.
    QVERIFY(!pipe.next(row));

    labels.open();   // opened after the rewind, as a detail handler does
    QVERIFY(pipe.next(row));
    // Two declared fields and the row number. CODIGO is selected by the query but not declared, so
    // it is left out.
    QCOMPARE(row.size(), 3);
    QCOMPARE(row.value(0).toInt(), 501);
    QVERIFY(row.value(1).isNull());
    // Row numbers start at 0, the same base that setRecNo is given in the test above.
    QCOMPARE(row.value(2).toInt(), 0);
    QVERIFY(pipe.next(row));
    QCOMPARE(row.value(0).toInt(), 502);
    QCOMPARE(row.value(2).toInt(), 1);
    QVERIFY(!pipe.next(row));
    // Rewinding after the end starts again at the first row without reopening the query.
    pipe.rewind();
    QVERIFY(pipe.next(row));
    QCOMPARE(row.value(0).toInt(), 501);
}

QTEST_MAIN(TestReportQuery)
#include "tst_report_query.moc"
