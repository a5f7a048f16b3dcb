// A database error inside a field's exit handler or inside the run of a
// report ends that action and reaches the error dialog with the host's
// message for it; nothing crosses the event loop, nothing is swallowed.

#include "StatementFixture.h"

#include "dialogs/TF_Erro.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Messages.h"
#include "report/estoque_geral/EstoqueGeralRun.h"
#include "report/estoque_geral/TF_REstoqueGeral.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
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
        form.run().setOutputStep([&](EstoqueGeralRun::Device, report::Report *, int) { ++outputs; });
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
};

QTEST_MAIN(tst_RunErrors)
#include "tst_run_errors.moc"
