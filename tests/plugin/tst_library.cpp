// The library's entry points linked into the test itself, to look at the
// shared objects behind them: the data module's connection and parameters,
// and the references to the windows. (tst_plugin drives the same entry
// points through the loaded library, as a host does.)

#include "host/HostDatabase.h"
#include "platform/db/oracle/Oracle.h"
#include "plugin/DataModule_Library.h"
#include "plugin/Library.h"
#include "report/estoque_geral/TF_REstoqueGeral.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <sqlite3.h>

extern "C" int DBSync(int, void *, int);
extern "C" int Ex_F_REstoqueGeral(int, unsigned char);
extern "C" int LibExit();

class TstLibrary : public QObject
{
    Q_OBJECT

    sqlite3 *host = nullptr;

    void exec(const char *sql)
    {
        QCOMPARE(sqlite3_exec(host, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    }

private slots:
    void init()
    {
        QCOMPARE(sqlite3_open(":memory:", &host), SQLITE_OK);
        HostDatabase::createSchema(host);
        HostDatabase::installPackages(host);
        exec("INSERT INTO NUVRA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'FRIGORIFICO MODELO')");
    }
    void cleanup()
    {
        sqlite3_close(host);
        host = nullptr;
    }

    void dbSyncGivesTheHostParametersInOrder()
    {
        exec("INSERT INTO NUVRA__NUVRA_SESSION VALUES "
             "('*BDE*B', 'bee', 2), ('*BDE*A', 'aaa', 1), ('*BDE*LANGUAGE', '3', 3), "
             "('*BDE*X*BDE*', 'xis', 4), ('HOST*BDE*', 'keep', 0)");
        QCOMPARE(DBSync(0, host, 0), 0);
        QVERIFY(DataModule_Library);
        // The host's parameters replace the design-time ones, in n_value order,
        // the marker removed wherever it stands.
        QCOMPARE(DataModule_Library->Database1.params(), (QStringList{"A=aaa", "B=bee", "LANGUAGE=3", "X=xis"}));
        QVERIFY(DataModule_Library->Database1.isAttached());
        // A second DBSync without fresh rows: no parameters, still attached.
        QCOMPARE(DBSync(0, host, 0), 0);
        QCOMPARE(DataModule_Library->Database1.params(), QStringList());
        QVERIFY(DataModule_Library->Database1.isAttached());
    }

    void referenceFollowsTheWindows_data()
    {
        QTest::addColumn<int>("clockOffsetDays");
        QTest::newRow("modal, shown") << 0;
        QTest::newRow("modal, refused by the clock check") << -9;
    }
    void referenceFollowsTheWindows()
    {
        QFETCH(int, clockOffsetDays);
        QCOMPARE(DBSync(0, host, 0), 0);
        QCOMPARE(Ex_F_REstoqueGeral(0, 0), 0);
        QVERIFY(F_REstoqueGeral && F_REstoqueGeral->isVisible());
        QPointer<QWidget> nonModal = F_REstoqueGeral;

        oracle::setClock(host, QDateTime::currentDateTime().addDays(clockOffsetDays));
        QTimer closer;
        closer.setInterval(20);
        connect(&closer, &QTimer::timeout, [] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
                    box->accept();
                else if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible() && d->isModal())
                    d->reject();
            }
        });
        closer.start();
        QCOMPARE(Ex_F_REstoqueGeral(0, 1), 0);
        // The modal window is freed in both outcomes and not referenced; the
        // non-modal one lives on.
        QCOMPARE(F_REstoqueGeral, nullptr);
        QVERIFY(nonModal && nonModal->isVisible());
        delete nonModal.data();
    }

    // Last: LibExit frees the shared objects.
    void libExitFreesTheDataModule()
    {
        QCOMPARE(DBSync(0, host, 0), 0);
        QVERIFY(DataModule_Library);
        QCOMPARE(LibExit(), 0);
        QCOMPARE(DataModule_Library, nullptr);
    }
};

QTEST_MAIN(TstLibrary)
#include "tst_library.moc"
