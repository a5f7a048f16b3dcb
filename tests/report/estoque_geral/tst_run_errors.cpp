// A database error inside a field's exit handler or inside the run of a
// report, or a printout that cannot be made, ends that action and reaches the
// error dialog with the message for it; nothing crosses the event loop,
// nothing is swallowed.

#include "LockedFolder.h"
#include "support/StatementFixture.h"

#include "dialogs/TF_Erro.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Messages.h"
#include "report/estoque_geral/EstoqueGeralRun.h"
#include "report/estoque_geral/TF_REstoqueGeral.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace
{
// Closes the next TF_Erro that comes up modally and keeps what it showed.
struct DialogCatcher
{
    QStringList shown;
    QTimer timer;

    DialogCatcher()
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto *w = qobject_cast<TF_Erro *>(QApplication::activeModalWidget());
            if (!w || !w->isVisible())
                return;
            shown << w->technicalMessage();
            w->findChild<QPushButton *>(QStringLiteral("SpeedButton1"))->click();
        });
        timer.start();
    }
};
}

class tst_RunErrors : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { ErrorGuard::setHandler(nullptr); }

    void exitHandlerErrorReachesTheDialog()
    {
        StatementFixture fx;
        TF_REstoqueGeral form{fx.database()};
        TF_Erro dlg;
        dlg.install(fx.database());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // The line lookup of the exit handler now fails on the server.
        fx.exec(QStringLiteral("DROP TABLE NUVRA_VEN__LINHA"));
        DialogCatcher catcher;
        auto *linha = form.findChild<QLineEdit *>(QStringLiteral("edLinha"));
        QVERIFY(linha);
        linha->setFocus(Qt::MouseFocusReason);
        linha->selectAll();
        QTest::keyClicks(linha, QStringLiteral("10"));
        QTest::keyClick(linha, Qt::Key_Tab);
        QTRY_COMPARE(catcher.shown.size(), 1);
        QVERIFY2(catcher.shown.first().contains(QStringLiteral("LINHA"), Qt::CaseInsensitive),
                 qPrintable(catcher.shown.first()));
        QVERIFY(form.isVisible());
    }

    void runErrorReachesTheDialogAndEndsTheRun()
    {
        StatementFixture fx;
        TF_REstoqueGeral form{fx.database()};
        TF_Erro dlg;
        dlg.install(fx.database());
        MessageRecorder messages;
        int outputs = 0;
        form.run().setOutputStep([&](EstoqueGeralRun::Device, report::Report &, EstoqueGeralBreak) { ++outputs; });
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // The main statement of break 0 cannot open any more.
        fx.exec(QStringLiteral("DROP TABLE NUVRA__V_POSICAO_ETIQUETA"));
        DialogCatcher catcher;
        form.findChild<QToolButton *>(QStringLiteral("B_Visualiza"))->click();
        QTRY_COMPARE(catcher.shown.size(), 1);
        QVERIFY2(catcher.shown.first().contains(QStringLiteral("V_POSICAO_ETIQUETA"), Qt::CaseInsensitive),
                 qPrintable(catcher.shown.first()));
        QCOMPARE(outputs, 0);
        // The guard lets the next click run again.
        QVERIFY(!form.runInProgress());
    }

    // The IN-lists cannot be written (a role without the right, a connection
    // lost): the database's message once, no "Campo Inválido" for every value
    // left, and no report.
    void listFailureIsNoBadValue()
    {
        StatementFixture fx;
        TF_REstoqueGeral form{fx.database()};
        TF_Erro dlg;
        dlg.install(fx.database());
        MessageRecorder messages;
        int outputs = 0;
        form.run().setOutputStep([&](EstoqueGeralRun::Device, report::Report &, EstoqueGeralBreak) { ++outputs; });
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        fx.exec(QStringLiteral("CREATE TEMP TRIGGER SEM_DIREITO BEFORE INSERT ON NUVRA__CLAUSULA_IN "
                               "BEGIN SELECT RAISE(ABORT, 'permission denied for table clausula_in'); END"));
        auto *sif = form.findChild<QPlainTextEdit *>(QStringLiteral("MemoSIF"));
        QVERIFY(sif);
        sif->setPlainText(QStringLiteral("100\n200\n300"));
        DialogCatcher catcher;
        form.findChild<QToolButton *>(QStringLiteral("B_Visualiza"))->click();
        QTRY_COMPARE(catcher.shown.size(), 1);
        QVERIFY2(catcher.shown.first().contains(QStringLiteral("permission denied for table clausula_in")),
                 qPrintable(catcher.shown.first()));
        QTest::qWait(50);
        QCOMPARE(catcher.shown.size(), 1);
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(outputs, 0);
        QVERIFY(!form.runInProgress());
    }

    void printFailureReachesTheDialog_data()
    {
        QTest::addColumn<bool>("toFile");
        QTest::newRow("printer that cannot be opened") << false;
        QTest::newRow("file in a folder that cannot be written") << true;
    }

    // "Imprime" with a printer that cannot take the report: the user is told
    // why, and nothing is left half written.
    void printFailureReachesTheDialog()
    {
        QFETCH(bool, toFile);
        StatementFixture fx;
        TF_REstoqueGeral form{fx.database()};
        TF_Erro dlg;
        dlg.install(fx.database());
        MessageRecorder messages;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("report.pdf"));
        QPrinter *printer = form.printer();
        std::unique_ptr<LockedFolder> lock;
        if (toFile) {
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(file);
            lock = std::make_unique<LockedFolder>(dir.path());
            QVERIFY2(lock->locked(), "cannot make a folder that this user cannot write");
        } else {
            printer->setOutputFileName(QString());
            printer->setPrinterName(QStringLiteral("est03-no-such-printer"));
        }
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        DialogCatcher catcher;
        QTest::mouseClick(form.findChild<QToolButton *>(QStringLiteral("B_Imprime")), Qt::LeftButton);
        QTRY_COMPARE(catcher.shown.size(), 1);
        const QString expected = toFile ? file : QStringLiteral("Não foi possível abrir a impressora");
        QVERIFY2(catcher.shown.first().contains(expected), qPrintable(catcher.shown.first()));
        QVERIFY(messages.texts().isEmpty());
        QVERIFY(!form.runInProgress());
        lock.reset();
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
};

QTEST_MAIN(tst_RunErrors)
#include "tst_run_errors.moc"
