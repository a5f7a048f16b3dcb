// The preview while a report is laid out in the background: the first page
// at once, "Cancelar" and "Continuar", errors after the first page, and a
// print that waits for the report to be whole.

#include "PreviewFixture.h"
#include "support/ToolRun.h"
#include "support/PrintDialogActor.h"

#include "platform/report/ViewerPanes.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>

using namespace report;

class TestPreviewGeneration : public QObject
{
    Q_OBJECT

private slots:
    void firstPageShowsWhileTheRestIsLaidOut();
    void cancelStopsTheLayout_data();
    void cancelStopsTheLayout();
    void laterErrorReachesTheErrorHandler();
    void stoppedReportGoesOnToTheEnd();
    void printingLaysOutTheRestFirst_data();
    void printingLaysOutTheRestFirst();
    void printIsRefusedWhenTheReportCannotBeWhole_data();
    void printIsRefusedWhenTheReportCannotBeWhole();
};

void TestPreviewGeneration::firstPageShowsWhileTheRestIsLaidOut()
{
    LongReport f;
    // Seen from a row of page 3, laid out in the background: the window already shows page 1.
    bool seen = false, shownMeanwhile = false, generating = false;
    QString footer;
    f.onRow = [&](int row) {
        if (row != 26 * 3 || seen)
            return;
        seen = true;
        ReportViewer *v = f.viewer();
        shownMeanwhile = v->pageCount() >= 2 && v->absolutePageNo() == 1 && f.preview.pageEdit()->value() == 1.0;
        generating = v->isGenerating() && v->cancelButton()->isVisible() && v->progressBar()->isVisible();
        footer = v->pageModel()->pageTexts(0).last();
    };
    f.show();
    QTRY_VERIFY(seen);
    QVERIFY(shownMeanwhile);
    QVERIFY(generating);
    // The count is not known until the end.
    QCOMPARE(footer, QStringLiteral("Página 1 de ?"));
    QVERIFY(f.status().startsWith(QStringLiteral("Gerando")));
    // The user can move through the pages laid out so far while the rest comes.
    QTRY_VERIFY(f.viewer()->pageCount() >= 4);
    f.preview.findChild<QAbstractButton *>(QStringLiteral("SpeedButton5"))->click();
    QCOMPARE(f.viewer()->absolutePageNo(), 2);
    f.viewer()->cancelGeneration();
}

void TestPreviewGeneration::cancelStopsTheLayout_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("cancel button") << false;
    QTest::newRow("closing the window") << true;
}

void TestPreviewGeneration::cancelStopsTheLayout()
{
    QFETCH(bool, escape);
    LongReport f;
    f.show();
    QTRY_VERIFY(f.viewer()->pageCount() >= 3);
    QVERIFY(f.viewer()->isGenerating());
    if (escape)
        QTest::keyClick(f.preview.pageEdit(), Qt::Key_Escape);
    else
        QTest::mouseClick(f.viewer()->cancelButton(), Qt::LeftButton);
    QVERIFY(!f.viewer()->isGenerating());
    const int read = f.rows.read;
    const int pages = f.viewer()->pageCount();
    QTest::qWait(200);
    QCOMPARE(f.rows.read, read);   // no row read after the stop
    QCOMPARE(f.viewer()->pageCount(), pages);
    QVERIFY(pages < 10000);
    if (escape) {
        QTRY_VERIFY(!f.preview.isVisible());
        return;
    }
    // The pages laid out stay, and say that the report is not whole.
    QVERIFY(!f.viewer()->cancelButton()->isVisible());
    QCOMPARE(f.status(), QStringLiteral("Geração interrompida: %1 página(s)").arg(pages));
    QCOMPARE(f.viewer()->pageModel()->pageTexts(0).last(), QStringLiteral("Página 1 de ?"));
    f.preview.findChild<QAbstractButton *>(QStringLiteral("SpeedButton6"))->click();
    QCOMPARE(f.viewer()->absolutePageNo(), pages);
}

void TestPreviewGeneration::laterErrorReachesTheErrorHandler()
{
    LongReport f;
    QStringList errors;
    ErrorGuard::setHandler([&](std::exception_ptr e, QWidget *) { errors << ErrorGuard::messageOf(e); });
    f.onRow = [](int row) {
        if (row == 26 * 4 + 2)
            throw std::runtime_error("ORA-01722: invalid number");
    };
    f.show();
    QTRY_VERIFY(!errors.isEmpty());
    ErrorGuard::setHandler(nullptr);
    QCOMPARE(errors, QStringList{QStringLiteral("ORA-01722: invalid number")});
    QVERIFY(!f.viewer()->isGenerating());
    QCOMPARE(f.viewer()->pageCount(), 4);
    QVERIFY(f.status().startsWith(QStringLiteral("Erro ao gerar o relatório")));
}

// "Cancelar" stops the layout where it is; the status keeps saying so while
// the reader moves through the pages, and "Continuar" goes on from there to
// the end, each row laid out once.
void TestPreviewGeneration::stoppedReportGoesOnToTheEnd()
{
    LongReport f(26 * 200, kTotalTemplate);
    // The click comes while a row of page 4 is being laid out.
    f.onRow = [&](int row) {
        if (row == 26 * 3 + 1)
            f.click("cancelGeneration");
    };
    f.show();
    QTRY_VERIFY(f.viewer()->isStopped());
    ReportViewer *v = f.viewer();
    const int pages = v->pageCount();
    QVERIFY(pages >= 3 && pages < 200);
    const QString stopped = QStringLiteral("Geração interrompida: %1 página(s)").arg(pages);
    QCOMPARE(f.status(), stopped);
    QVERIFY(v->continueButton()->isVisible());
    QVERIFY(!v->cancelButton()->isVisible());
    f.click("SpeedButton6");
    QCOMPARE(v->absolutePageNo(), pages);
    QTest::keyClicks(v->findEdit(), QStringLiteral("77"));
    QTest::keyClick(v->findEdit(), Qt::Key_Return);
    QCOMPARE(v->findPane()->hits().size(), size_t(1));
    QCOMPARE(f.status(), stopped);

    f.click("continueGeneration");
    QVERIFY(v->isGenerating());
    QVERIFY(f.status().startsWith(QStringLiteral("Gerando...")));
    QVERIFY(v->cancelButton()->isVisible() && !v->continueButton()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(v->isComplete(), 60000);
    QCOMPARE(v->pageCount(), 201);   // 200 pages of rows, then the total
    QCOMPARE(f.detailPrints, 26 * 200);
    QCOMPARE(f.status(), QStringLiteral("201 página(s)"));
    QVERIFY(!v->pageModel()->pageTexts(200).filter(QStringLiteral("?")).size());
    QVERIFY(v->pageModel()->pageTexts(200).contains(QStringLiteral("Página 201 de 201")));
    QVERIFY(v->pageModel()->pageTexts(200).contains(f.total()));
    QVERIFY(!v->continueButton()->isVisible());
    // Searched while stopped: the next hit is on a page laid out since.
    QCOMPARE(v->findPane()->countLabel()->text(),
             QStringLiteral("Ocorrência 1 de 1 (nas %1 página(s) geradas até agora)").arg(pages));
    QTest::keyClick(v->findEdit(), Qt::Key_Return);
    const size_t hits = v->findPane()->hits().size();
    QVERIFY(hits > 1);
    QCOMPARE(v->findPane()->countLabel()->text(), QStringLiteral("Ocorrência 2 de %1").arg(hits));
    QCOMPARE(v->absolutePageNo(), 177 / 26 + 1);   // the row 177
}

void TestPreviewGeneration::printingLaysOutTheRestFirst_data()
{
    QTest::addColumn<bool>("stopped");
    QTest::newRow("stopped with Cancelar") << true;
    QTest::newRow("still being laid out") << false;
}

// "Imprime" on a report that is not whole lays the rest out first, with its
// progress in sight, and opens the print dialog at the end: the file holds
// every page, each with the page count, and the grand total.
void TestPreviewGeneration::printingLaysOutTheRestFirst()
{
    QFETCH(bool, stopped);
    LongReport f(26 * 60, kTotalTemplate);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("relatorio.pdf"));
    // What the window shows once "Imprime" is clicked: how far the layout is, and a way to stop it.
    bool progressShown = false;
    const auto lookAtProgress = [&] {
        ReportViewer *v = f.viewer();
        QProgressBar *bar = v->progressBar();
        progressShown = bar->isVisible() && bar->maximum() == 1000 && bar->value() > 0 && bar->value() < 200
            && v->cancelButton()->isVisible() && !v->continueButton()->isVisible()
            && f.status().startsWith(QStringLiteral("Gerando para imprimir... "));
    };
    f.onRow = [&](int row) {
        if (row == 26 * 3 + 1)
            f.click(stopped ? "cancelGeneration" : "B_Imprime");
        if (row == 26 * 3 + 2 && !stopped)
            lookAtProgress();
    };
    PrintDialogActor actor(file);
    f.show();
    if (stopped) {
        QTRY_VERIFY(f.viewer()->isStopped());
        f.click("B_Imprime");
        lookAtProgress();
    }
    QTRY_VERIFY_WITH_TIMEOUT(actor.accepted(), 60000);
    QVERIFY(progressShown);
    QTRY_VERIFY(QFileInfo::exists(file));
    const QStringList pages = tool_run::pdfPages(file);
    QCOMPARE(pages.size(), 61);
    for (int i = 0; i < pages.size(); ++i)
        QVERIFY2(pages[i].contains(QStringLiteral("Página %1 de 61").arg(i + 1)), qPrintable(pages[i]));
    QVERIFY(!pages.join(QString()).contains(u'?'));
    QVERIFY(pages.last().contains(QStringLiteral("Total geral")));
    QVERIFY2(pages.last().contains(f.total()), qPrintable(pages.last()));
    QCOMPARE(f.status(), QStringLiteral("61 página(s)"));
    QCOMPARE(f.detailPrints, 26 * 60);   // generated on, not again
}

void TestPreviewGeneration::printIsRefusedWhenTheReportCannotBeWhole_data()
{
    QTest::addColumn<bool>("failing");
    QTest::addColumn<QString>("message");
    QTest::newRow("its completion stopped") << false
                                            << "A impressão foi cancelada: a geração do relatório foi interrompida na "
                                               "página %1, e só o relatório completo é impresso. Use \"Continuar\" ou "
                                               "\"Imprime\" para gerá-lo até o fim.";
    QTest::newRow("its generation failed") << true
                                           << "O relatório não pode ser impresso: sua geração terminou com erro na "
                                              "página %1, e só o relatório completo é impresso.";
}

// A report that cannot become whole is not printed: a message says why, and
// no print dialog opens.
void TestPreviewGeneration::printIsRefusedWhenTheReportCannotBeWhole()
{
    QFETCH(bool, failing);
    QFETCH(QString, message);
    LongReport f(26 * 60, kTotalTemplate);
    MessageRecorder messages;
    QStringList errors;
    ErrorGuard::setHandler([&](std::exception_ptr e, QWidget *) { errors << ErrorGuard::messageOf(e); });
    const auto restore = qScopeGuard([] { ErrorGuard::setHandler(nullptr); });
    f.onRow = [&](int row) {
        if (failing && row == 26 * 4 + 2)
            throw std::runtime_error("ORA-01722: invalid number");
        if (!failing && row == 26 * 3 + 1)
            f.click("B_Imprime");
        if (!failing && row == 26 * 10 + 1)
            f.click("cancelGeneration");   // while the rest is laid out for the print
    };
    PrintDialogActor actor(QDir::temp().filePath(QStringLiteral("est03-never-written.pdf")));
    f.show();
    QTRY_VERIFY(!f.viewer()->isGenerating());
    if (failing) {
        QCOMPARE(errors, QStringList{QStringLiteral("ORA-01722: invalid number")});
        f.click("B_Imprime");
    }
    const int pages = f.viewer()->pageCount();
    QCOMPARE(messages.texts(), QStringList{message.arg(pages)});
    QVERIFY(!f.viewer()->isPrintPending());
    QCoreApplication::processEvents();
    QVERIFY(!actor.seen());
    QVERIFY(f.status().startsWith(failing ? QStringLiteral("Erro ao gerar o relatório") : QStringLiteral("Geração interrompida")));
}

QTEST_MAIN(TestPreviewGeneration)
#include "tst_preview_generation.moc"
