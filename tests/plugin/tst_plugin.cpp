// The EST03 library driven the way a host drives it: loaded with QLibrary,
// handed an open sqlite3 connection, asked for windows, finished.

#include "host/HostDatabase.h"
#include "platform/db/oracle/Oracle.h"
#include "support/Est03Library.h"
#include "support/Widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <sqlite3.h>


namespace
{
// Acts on modal windows while the call that opened them waits: closes every
// EST03 window and answers every message box, recording what it saw.
struct ModalWatcher
{
    QStringList seen;
    QTimer timer;
    ModalWatcher()
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (!w->isVisible())
                    continue;
                if (auto *box = qobject_cast<QMessageBox *>(w)) {
                    seen << "box:" + box->text();
                    box->accept();
                } else if (w->objectName() == QLatin1String("F_REstoqueGeral")) {
                    if (auto *d = qobject_cast<QDialog *>(w); d && d->isModal()) {
                        seen << "form";
                        d->reject();
                    }
                }
            }
        });
        timer.start();
    }
};

// Starts a step early in a second, so that the host's clock setting and the
// library's reading of the local clock fall in the same second.
void waitForFreshSecond()
{
    while (QTime::currentTime().msec() > 150)
        QTest::qWait(5);
}
}

class TstPlugin : public QObject
{
    Q_OBJECT

    Est03Library lib;
    sqlite3 *host = nullptr;

    void exec(const QString &sql)
    {
        char *err = nullptr;
        const int rc = sqlite3_exec(host, sql.toUtf8().constData(), nullptr, nullptr, &err);
        if (rc != SQLITE_OK) {
            const QString m = QString::fromUtf8(err);
            sqlite3_free(err);
            QFAIL(qPrintable(m));
        }
    }
    QStringList sessionNames()
    {
        QStringList names;
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(host, "SELECT NAME FROM NUVRA__NUVRA_SESSION ORDER BY NAME", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return names;
    }
private slots:
    void initTestCase()
    {
        QVERIFY2(lib.load(), qPrintable(lib.errorString()));
        QVERIFY(lib.resolved());
    }

    void init()
    {
        QCOMPARE(sqlite3_open(":memory:", &host), SQLITE_OK);
        HostDatabase::createSchema(host);
        HostDatabase::installPackages(host);
        exec("INSERT INTO NUVRA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'FRIGORIFICO MODELO')");
    }

    void cleanup()
    {
        for (QWidget *w : visibleWindows("TF_REstoqueGeral"))
            w->hide();
        sqlite3_close(host);
        host = nullptr;
    }

    void dbSyncTakesTheMarkedRowsInOrder()
    {
        exec("INSERT INTO NUVRA__NUVRA_SESSION VALUES "
             "('*BDE*B', 'bee', 2), ('*BDE*A', 'aaa', 1), ('*BDE*LANGUAGE', '3', 3), "
             "('*BDE*X*BDE*', 'xis', 4), ('HOST*BDE*', 'keep', 0), ('BDE LANGUAGE', 'keep', 5)");
        QCOMPARE(lib.DBSync(0, host, 0), 0);
        // Read and deleted: only the rows that begin with the marker.
        QCOMPARE(sessionNames(), (QStringList{"BDE LANGUAGE", "HOST*BDE*"}));
        // (The parameter list it builds from them: tst_library.)

        // The language reached the windows: a new EST03 window speaks English.
        QCOMPARE(lib.Ex_F_REstoqueGeral(0, 0), 0);
        QList<QWidget *> forms = visibleWindows("TF_REstoqueGeral");
        QCOMPARE(forms.size(), 1);
        auto *visualiza = forms.first()->findChild<QAbstractButton *>("B_Visualiza");
        QVERIFY(visualiza);
        QCOMPARE(visualiza->text(), QStringLiteral("&View"));
        QCOMPARE(forms.first()->windowTitle(), QStringLiteral("EST03 - Estoque Físico de Produto Acabado"));

        // A second DBSync without fresh rows: back to language 1.
        QCOMPARE(lib.DBSync(0, host, 0), 0);
        QCOMPARE(visualiza->text(), QStringLiteral("&Visualiza"));
        QCOMPARE(sessionNames(), (QStringList{"BDE LANGUAGE", "HOST*BDE*"}));
    }

    void dbSyncFailureReachesTheHost()
    {
        QCOMPARE(lib.DBSync(0, nullptr, 0), 1);
        QVERIFY(QString::fromUtf8(lib.LastError()).size() > 0);
    }

    void modalClockCheck_data()
    {
        QTest::addColumn<int>("offsetSeconds");
        QTest::addColumn<bool>("shown");
        QTest::newRow("same clock") << 0 << true;
        QTest::newRow("exactly 3 hours ahead") << 3 * 3600 << true;
        QTest::newRow("exactly 3 hours behind") << -3 * 3600 << true;
        QTest::newRow("3 hours and 1 second ahead") << 3 * 3600 + 1 << false;
        QTest::newRow("3 hours and 1 second behind") << -3 * 3600 - 1 << false;
    }
    void modalClockCheck()
    {
        QFETCH(int, offsetSeconds);
        QFETCH(bool, shown);
        QCOMPARE(lib.DBSync(0, host, 0), 0);
        ModalWatcher watcher;
        waitForFreshSecond();
        oracle::setClock(host, QDateTime::currentDateTime().addSecs(offsetSeconds));
        QCOMPARE(lib.Ex_F_REstoqueGeral(0, 1), 0);
        if (shown)
            QCOMPARE(watcher.seen, QStringList{"form"});
        else
            QCOMPARE(watcher.seen,
                     QStringList{"box:Data/hora do servidor é muito diferente do computador local."});
        // Freed in both outcomes (the library's reference to it: tst_library).
        QVERIFY(visibleWindows("TF_REstoqueGeral").isEmpty());
    }

    void nonModalCallsGiveIndependentWindows()
    {
        QCOMPARE(lib.DBSync(0, host, 0), 0);
        // No clock check without a modal call, whatever the clocks say.
        oracle::setClock(host, QDateTime::currentDateTime().addDays(-9));
        QCOMPARE(lib.Ex_F_REstoqueGeral(0, 0), 0);
        QCOMPARE(lib.Ex_F_REstoqueGeral(0, 0), 0);
        const QList<QWidget *> forms = visibleWindows("TF_REstoqueGeral");
        QCOMPARE(forms.size(), 2);
        QVERIFY(forms.at(0) != forms.at(1));
        // Closing one leaves the other open.
        forms.at(0)->close();
        QVERIFY(!forms.at(0)->isVisible());   // closed means hidden
        QVERIFY(forms.at(1)->isVisible());
    }

    // Last: LibExit frees the shared objects.
    void libExitLeavesTheHostConnectionAndWindowsAlive()
    {
        QCOMPARE(lib.DBSync(0, host, 0), 0);
        QCOMPARE(lib.Ex_F_REstoqueGeral(0, 0), 0);
        QPointer<QWidget> form = visibleWindows("TF_REstoqueGeral").value(0);
        QVERIFY(form);
        QCOMPARE(lib.LibExit(), 0);
        QVERIFY(form && form->isVisible());
        // The window still works: a handler that needs the database reaches
        // the closed connection and reports the error instead of crashing.
        {
            ModalWatcher watcher;
            auto *quebra = form->findChild<QComboBox *>("cmbQuebra");
            QVERIFY(quebra);
            quebra->setCurrentIndex(14);   // the address panel asks about the chamber
            QCOMPARE(watcher.seen.size(), 1);
            QVERIFY2(watcher.seen.first().startsWith("box:No database for a stand-alone login"),
                     qPrintable(watcher.seen.first()));
        }
        // The host's connection is still open and usable.
        exec("INSERT INTO NUVRA__NUVRA_SESSION VALUES ('HOST', 'still open', 1)");
        QVERIFY(sessionNames().contains("HOST"));
        // After LibExit there is no window to make and no session to take.
        QCOMPARE(lib.Ex_F_REstoqueGeral(0, 0), 1);
        QCOMPARE(lib.DBSync(0, host, 0), 1);
        QCOMPARE(QString::fromUtf8(lib.LastError()), QStringLiteral("EST03: the library was finished (LibExit)"));
        QCOMPARE(lib.LibExit(), 0);   // a second LibExit does no harm
    }
};

QTEST_MAIN(TstPlugin)
#include "tst_plugin.moc"
