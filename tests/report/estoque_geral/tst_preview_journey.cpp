// A long report stopped in the preview and printed, as a stock supervisor
// takes it: break "por Produto e Data de Produção", "Analítico", over a
// generated plant; "Visualiza", "Cancelar" while the pages come in,
// "Continuar", "Cancelar" again, then "Imprime" to a PDF file. The file read
// back holds the whole report: every page with the page count, no "?", and
// the grand total that est03-report prints for the same choices.

#include "support/HostSide.h"
#include "support/PrintDialogActor.h"
#include "support/ToolRun.h"
#include "support/Widgets.h"

#include "host/DemoData.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/RegionalSettings.h"
#include "report/estoque_geral/TF_REstoqueGeral.h"
#include "report/output/TF_Preview.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace
{
// The line of the grand total on a report's last page.
QString grandTotal(const QString &page)
{
    for (const QString &line : page.split(QLatin1Char('\n')))
        if (line.contains(QStringLiteral("Total Geral")))
            return line.simplified();
    return QString();
}

// What the supervisor does in the preview, step by step, and what the
// window showed at each step.
struct PreviewSteps
{
    enum Step { FirstCancel, Continue, SecondCancel, Print, Close, Done };
    Step step = FirstCancel;
    QTimer timer;
    // Past it the journey is given up: the windows are closed so that the
    // test tells the step it stopped at instead of waiting for ctest.
    QDeadlineTimer guard{300000};
    report::ReportViewer *viewer = nullptr;
    TF_Preview *preview = nullptr;
    int pagesAtFirstStop = 0, pagesAtSecondStop = 0;
    QString firstStopStatus, secondStopStatus, printStatus;
    bool continueShownWhenStopped = false, goingOnAfterContinue = false, progressShownForPrint = false;
    std::function<bool()> printed;

    PreviewSteps()
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] { tick(); });
        timer.start();
    }
    QString status() const { return preview->findChild<QLabel *>(QStringLiteral("L_Status"))->text(); }
    void tick()
    {
        if (guard.hasExpired()) {
            // The print dialog first, then the preview (or whatever else holds the run).
            if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                modal->reject();
            return;
        }
        if (!preview) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *p = qobject_cast<TF_Preview *>(w); p && p->isVisible())
                    preview = p;
            if (!preview)
                return;
            viewer = preview->viewer();
            // "Cancelar" as the next pages come in, while the layout goes on.
            // The second time only once a page has come since the first stop
            // (a slow build may tell of no new page right after "Continuar").
            QObject::connect(viewer, &report::ReportViewer::pagesChanged, [this] {
                const bool cancel = step == FirstCancel || (step == SecondCancel && viewer->pageCount() > pagesAtFirstStop);
                if (cancel && viewer->isGenerating())
                    QTest::mouseClick(viewer->cancelButton(), Qt::LeftButton);
            });
        }
        switch (step) {
        case FirstCancel:
            if (viewer->isStopped()) {
                pagesAtFirstStop = viewer->pageCount();
                firstStopStatus = status();
                continueShownWhenStopped = viewer->continueButton()->isVisible() && !viewer->cancelButton()->isVisible();
                step = Continue;
            }
            break;
        case Continue:
            QTest::mouseClick(viewer->continueButton(), Qt::LeftButton);
            goingOnAfterContinue = viewer->isGenerating() && status().startsWith(QStringLiteral("Gerando..."));
            step = SecondCancel;
            break;
        case SecondCancel:
            if (viewer->isStopped()) {
                pagesAtSecondStop = viewer->pageCount();
                secondStopStatus = status();
                step = Print;
            }
            break;
        case Print:
            QTest::mouseClick(child<QToolButton>(preview, "B_Imprime"), Qt::LeftButton);
            printStatus = status();
            progressShownForPrint = viewer->progressBar()->isVisible() && viewer->cancelButton()->isVisible();
            step = Close;
            break;
        case Close:
            if (printed()) {
                QTest::keyClick(preview, Qt::Key_Escape);
                step = Done;
                timer.stop();
            }
            break;
        case Done:
            break;
        }
    }
};
}

class TstPreviewJourney : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_db;
    QStringList m_toolPages;

private slots:
    void initTestCase()
    {
        RegionalSettings::apply();
        QVERIFY(m_dir.isValid());
        m_db = m_dir.filePath(QStringLiteral("plant.db"));
        DemoData::Options o;
        o.labels = 6000;
        o.seed = 7;
        o.today = QDate(2026, 5, 20);
        DemoData::generateFile(m_db, o);
        // The same report whole, from the tool, to compare with.
        const QString pdf = m_dir.filePath(QStringLiteral("tool.pdf"));
        const tool_run::Result tool = tool_run::run(QStringLiteral("est03-report"),
                                                    {QStringLiteral("--db"), m_db, QStringLiteral("--quebra"), QStringLiteral("4"),
                                                     QStringLiteral("--layout"), QStringLiteral("analitico"), QStringLiteral("--pdf"), pdf});
        QVERIFY2(tool.status == 0, qPrintable(tool.err));
        m_toolPages = tool_run::pdfPages(pdf);
        QVERIFY(m_toolPages.size() > 20);
    }

    void stoppedReportIsPrintedWhole()
    {
        // Opened as the host opens it, with the tool's user and company (the
        // plant's first, 1).
        HostSide host(m_db, QString::fromLatin1(DemoData::kDemoUser), 1);
        Database &db = host.db;
        QStringList errors;
        ErrorGuard::setHandler([&](std::exception_ptr e, QWidget *) { errors << ErrorGuard::messageOf(e); });
        const auto restore = qScopeGuard([] { ErrorGuard::setHandler(nullptr); });
        MessageRecorder messages;

        TF_REstoqueGeral form(db);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // The break by keys, the layout by a click.
        auto *quebra = child<QComboBox>(&form, "cmbQuebra");
        quebra->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(quebra, Qt::Key_Down);
        QCOMPARE(quebra->currentText(), QStringLiteral("por Produto e Data de Produção"));
        QRadioButton *analitico = child<RadioGroup>(&form, "rgTipoRelatorio")->button(0);
        QCOMPARE(analitico->text(), QStringLiteral("Analítico"));
        QTest::mouseClick(analitico, Qt::LeftButton, {}, QPoint(analitico->height() / 2, analitico->height() / 2));
        QCOMPARE(child<RadioGroup>(&form, "rgTipoRelatorio")->itemIndex(), 0);

        const QString file = m_dir.filePath(QStringLiteral("impresso.pdf"));
        PrintDialogActor dialog(file);
        PreviewSteps steps;
        steps.printed = [&] { return dialog.accepted(); };
        QTest::mouseClick(child<QToolButton>(&form, "B_Visualiza"), Qt::LeftButton);

        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QStringLiteral("; "))));
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(QStringLiteral("; "))));
        QCOMPARE(steps.step, PreviewSteps::Done);
        const int whole = int(m_toolPages.size());
        QVERIFY(steps.pagesAtFirstStop >= 1 && steps.pagesAtFirstStop < steps.pagesAtSecondStop);
        QVERIFY(steps.pagesAtSecondStop < whole);
        QCOMPARE(steps.firstStopStatus, QStringLiteral("Geração interrompida: %1 página(s)").arg(steps.pagesAtFirstStop));
        QCOMPARE(steps.secondStopStatus, QStringLiteral("Geração interrompida: %1 página(s)").arg(steps.pagesAtSecondStop));
        QVERIFY(steps.continueShownWhenStopped);
        QVERIFY(steps.goingOnAfterContinue);
        QVERIFY2(steps.printStatus.startsWith(QStringLiteral("Gerando para imprimir...")), qPrintable(steps.printStatus));
        QVERIFY(steps.progressShownForPrint);

        const QStringList pages = tool_run::pdfPages(file);
        QCOMPARE(pages.size(), whole);
        for (int i = 0; i < whole; ++i)
            QVERIFY2(pages[i].contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(whole)), qPrintable(pages[i]));
        QVERIFY(!pages.join(QString()).contains(u'?'));
        const QString total = grandTotal(m_toolPages.last());
        QVERIFY(total.startsWith(QStringLiteral("Total Geral")));
        QCOMPARE(grandTotal(pages.last()), total);
    }
};

QTEST_MAIN(TstPreviewJourney)
#include "tst_preview_journey.moc"
