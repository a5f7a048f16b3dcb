/*
 * Generates reports from inline or resource templates and in-memory rows, sends them to PDF and
 * checks the text that comes back. Each test takes the same path: parse or load a template, attach
 * pipelines by name, run a ReportGenerator, hand its page model to PageRenderer and read the file
 * through the tool_run helpers. The rows and the logo are locals that the report reaches by
 * pointer or reference, so they must live until generation ends. Output goes into a QTemporaryDir,
 * which removes it when the test returns.
 */
#include "support/ToolRun.h"

#include "platform/report/DataPipeline.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportGenerator.h"
#include "platform/report/TemplateLoader.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

// End to end: template from resources, rows, generator, PDF writer, and the
// text read back from the file by poppler.
class TestReportPdf : public QObject
{
    Q_OBJECT

private slots:
    void multiPageReportReadsBackFromPdf();
    void printerPrintsAPageRange();
    void onlyAWholeReportIsPrinted_data();
    void onlyAWholeReportIsPrinted();
};

// Prints one page out of three and proves the range by the rows at its edges. With 26 rows to a
// page, 70 rows split into 26, 26 and 18, so the second page holds rows 27 to 52.
void TestReportPdf::printerPrintsAPageRange()
{
    auto r = TemplateLoader::parse(QStringLiteral(R"(
report tst pipeline=main paper=Carta
  detail ppDetailBand1 height=10
    text ppDBText1 left=0 top=0 width=20 field=CODIGO
  pageFooter ppFooterBand1 height=5
    sysvar ppSystemVariable1 left=150 top=0 width=40 kind=pageNofM align=right
)"), QStringLiteral("inline.rpt"));
    MemoryPipeline rows({QStringLiteral("CODIGO")});
    for (int i = 1; i <= 70; ++i)   // 26 rows of 10 mm on a Letter page
        rows.append({QStringLiteral("Linha %1").arg(i)});
    r->setPipeline(QStringLiteral("main"), &rows);
    auto model = ReportGenerator(*r).generate();
    QCOMPARE(model->pageCount(), 3);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    // Page bounds are zero-based and inclusive. The footer still counts the whole model, hence
    // "Página 2 de 3" in a file of one page.
    PageRenderer::print(*model, printer, 1, 1);   // the second page only
    const QString text = tool_run::pdfText(printer.outputFileName(), true);
    // The extracted text has a form feed after each page, so a single one means a single page was
    // printed.
    QCOMPARE(text.count(QChar(u'\f')), 1);
    QVERIFY(text.contains(QStringLiteral("Página 2 de 3")));
    QVERIFY(text.contains(QStringLiteral("Linha 27")) && text.contains(QStringLiteral("Linha 52")));
    // Rows 26 and 53 are the nearest rows on the neighbouring pages, so either page slipping into
    // the range would show here.
    QVERIFY(!text.contains(QStringLiteral("Linha 26")) && !text.contains(QStringLiteral("Linha 53")));
    // Letter paper: 215.9 x 279.4 mm is 612 x 792 points.
    const tool_run::Result info = tool_run::runReader(QStringLiteral("pdfinfo"), {printer.outputFileName()});
    QVERIFY(info.status != -1);
    QVERIFY2(info.out.contains(QLatin1String("612 x 792")), "not Letter paper");
}

// Runs the test below once for each way out, writePdf and print. Qt Test finds this table by the
// _data suffix, and the test's locals are built anew for each row.
void TestReportPdf::onlyAWholeReportIsPrinted_data()
{
    QTest::addColumn<bool>("printer");
    QTest::newRow("PDF file") << false;
    QTest::newRow("printer that prints to a file") << true;
}

// A report stopped short would print "Página N de ?" and no grand total: it
// is refused until it is whole.
void TestReportPdf::onlyAWholeReportIsPrinted()
{
    QFETCH(bool, printer);
    auto r = TemplateLoader::parse(QStringLiteral(R"(
report tst pipeline=main
  detail ppDetailBand1 height=10
    text ppDBText1 left=0 top=0 width=20 field=CODIGO
  summary ppSummaryBand1 height=5
    total ppDBCalc1 left=100 top=0 width=30 field=CODIGO format="#,0" align=right
  pageFooter ppFooterBand1 height=5
    sysvar ppSystemVariable1 left=150 top=0 width=40 kind=pageNofM align=right
)"), QStringLiteral("inline.rpt"));
    MemoryPipeline rows({QStringLiteral("CODIGO")});
    for (int i = 1; i <= 100; ++i)   // 27 rows of 10 mm an A4 page: 4 pages
        rows.append({i});
    r->setPipeline(QStringLiteral("main"), &rows);
    ReportGenerator g(*r);
    g.setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const std::shared_ptr<PageModel> model = g.start();
    // The model fills up while the generator advances, so it can be examined half done: two pages
    // of the four. QVERIFY leaves the test if advance reports the end before the second page
    // exists.
    while (model->pageCount() < 2)
        QVERIFY(g.advance(0));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.pdf"));
    // One call hides which way out is tested, so the same checks serve both. It refers to the
    // shared model, so the second call sees the pages added since the first. The bounds -1, -1
    // select the whole report.
    const auto write = [&](QString *error) {
        if (!printer)
            return PageRenderer::writePdf(*model, file, 300, error);
        QPrinter p(QPrinter::HighResolution);
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(file);
        return PageRenderer::print(*model, p, -1, -1, error);
    };
    QString error;
    QVERIFY(!write(&error));
    QCOMPARE(error, QStringLiteral("O relatório não foi gerado até o fim: só um relatório completo é impresso ou gravado."));
    // The refusal has to come before the output is opened, so that not even an empty file is left
    // behind.
    QVERIFY(!QFileInfo::exists(file));

    // All the work is in the condition: advance returns true while there is more to generate and
    // false once the report is whole.
    while (g.advance(0)) {
    }
    QVERIFY(write(&error));
    const QString text = tool_run::pdfText(file, true);
    // One footer for each page: three full pages take 81 rows, and the fourth takes the other 19
    // and the summary.
    QCOMPARE(text.count(QStringLiteral(" de 4")), 4);
    QVERIFY(!text.contains(u'?'));
    QVERIFY(text.contains(QStringLiteral("5.050")));   // 1 + 2 + ... + 100
}

// Locale and clock are both fixed before generating, so numbers, dates and the print time can be
// compared as literal text on any machine.
void TestReportPdf::multiPageReportReadsBackFromPdf()
{
    auto r = TemplateLoader::load(QStringLiteral(":/tests/report/templates/grouped.rpt"));
    MemoryPipeline main({QStringLiteral("LINHA"), QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("DESCRICAO"),
                         QStringLiteral("PESO"), QStringLiteral("CAIXAS")});
    // Rows 0 to 49 form the first group and 50 to 89 the second. Rows of a group stand together,
    // so the group value changes just once.
    for (int i = 0; i < 90; ++i)
        main.append({i < 50 ? QStringLiteral("Bovinos") : QStringLiteral("Suínos"), 1000 + i,
                     QStringLiteral("Produto %1").arg(i), 1234.5, 3});
    MemoryPipeline labels({QStringLiteral("DATA_PRODUCAO"), QStringLiteral("NUMERO_CAIXA")});
    // The dates are day serials counted from 30 December 1899: 45356 is 5 March 2024 and 45357 the
    // day after, matched below beside boxes 7000 and 7001.
    for (int i = 0; i < 5; ++i)
        labels.append({45356.0 + i, 7000 + i});
    r->setPipeline(QStringLiteral("main"), &main);
    r->setPipeline(QStringLiteral("labels"), &labels);
    // A logo drawn by the header handler, stretched to its frame.
    QImage logo(60, 20, QImage::Format_RGB32);
    logo.fill(QColor(30, 60, 160));
    r->pageHeader->beforePrint = [&](PrintContext &ctx) { ctx.find(QStringLiteral("ppImage2"))->picture = logo; };
    ReportGenerator g(*r);
    g.setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    g.setNow(QDateTime(QDate(2024, 3, 5), QTime(14, 7)));
    auto model = g.generate();
    // A lower bound is enough here; the later checks take the exact count from the model.
    QVERIFY(model->pageCount() >= 3);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    QVERIFY(PageRenderer::writePdf(*model, pdf));
    // Set the variable to a target path to keep the PDF after the temporary directory is gone.
    // QFile::copy does not overwrite, so an older file at that path stays as it was.
    if (qEnvironmentVariableIsSet("EST03_KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("EST03_KEEP_PDF"));

    const tool_run::Result read = tool_run::pdfToText(pdf, true);
    QVERIFY(read.status != -1);
    QCOMPARE(read.status, 0);
    const QString &text = read.out;
    // The last form feed leaves an empty piece after it, which would count as one page too many if
    // it were not skipped.
    const QStringList pages = text.split(QChar(u'\f'), Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), model->pageCount());
    // A single arg call replaces both %1 markers: 3 pages give "Página 3 de 3".
    const QString last = QStringLiteral("Página %1 de %1").arg(model->pageCount());
    QVERIFY2(pages.first().contains(QStringLiteral("Página 1 de %1").arg(model->pageCount())), qPrintable(pages.first()));
    QVERIFY(pages.last().contains(last));
    QVERIFY(text.contains(QStringLiteral("Estoque Físico de Teste (Sintético)")));
    QVERIFY(text.contains(QStringLiteral("1.234,500")));
    // The label list: production date, a dash, the box number, four to a line.
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("05/03/2024\\s+-\\s+7000\\s+06/03/2024\\s+-\\s+7001"))));
    QVERIFY(text.contains(QStringLiteral("Suínos")));
    // Group totals: 50 x 1234,5 and 40 x 1234,5; grand total 90 x 1234,5.
    QVERIFY(text.contains(QStringLiteral("61.725,000")));
    QVERIFY(text.contains(QStringLiteral("49.380,000")));
    QVERIFY(text.contains(QStringLiteral("111.105,000")));
    QVERIFY(text.contains(QStringLiteral("KELTRANO Software")));
    QVERIFY(text.contains(QStringLiteral("EST03")));
    QVERIFY(text.contains(QStringLiteral("05/03/2024 14:07")));

    // Fonts are embedded (as subsets) so that the file prints the same anywhere.
    const tool_run::Result fonts = tool_run::runReader(QStringLiteral("pdffonts"), {pdf});
    QVERIFY(fonts.status != -1);
    const QString &fontList = fonts.out;
    // An embedded subset is listed with a tag before the font name, so the name is searched for
    // inside the list.
    QVERIFY2(fontList.contains(QLatin1String("LiberationSans")), qPrintable(fontList));
    QVERIFY2(fontList.contains(QLatin1String(" yes ")), qPrintable(fontList));
}

QTEST_MAIN(TestReportPdf)
#include "tst_report_pdf.moc"
