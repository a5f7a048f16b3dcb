// A run on the host's SQLite connection while another process of the plant
// holds the database's write lock (est03-label-writer inside a write
// transaction): the run waits for the lock instead of failing at once with
// "database is locked", and reports it only after a bounded wait; the host's
// own busy timeout or busy handler stays as the host set it. A run that
// refuses or warns holds no lock while its message is on the screen.

#include "ModalActor.h"
#include "WindowJourney.h"
#include "support/ConcurrentRuns.h"
#include "support/HostSide.h"
#include "support/ReportWindow.h"
#include "support/ToolRun.h"

#include "host/DemoData.h"
#include "platform/ui/RegionalSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
using tool_run::program;

int g_hostHandlerCalls = 0;

// A host's own busy handler: it counts, and gives up at once.
int hostHandler(void *, int)
{
    ++g_hostHandlerCalls;
    return 0;
}

QString busyTimeout(sqlite3 *db)
{
    QString value;
    sqlite3_exec(db, "PRAGMA busy_timeout", [](void *out, int, char **cells, char **) {
        *static_cast<QString *>(out) = QString::fromUtf8(cells[0]);
        return 0;
    }, &value, nullptr);
    return value;
}
} // namespace

class TstRunLocks : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString plant()
    {
        static int n = 0;
        const QString file = m_dir.filePath(QStringLiteral("plant-%1.db").arg(++n));
        return QFile::copy(m_dir.filePath("plant.db"), file) ? file : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        RegionalSettings::apply();
        DemoData::Options options;
        options.labels = 300;
        options.today = QDate(2024, 5, 20);
        try {
            DemoData::generateFile(m_dir.filePath("plant.db"), options);
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
    }

    void runWaitsForTheWriter_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("host without a busy handler") << "none";
        QTest::newRow("host's busy timeout of 100 ms") << "timeout";
        QTest::newRow("host's busy handler that gives up at once") << "handler";
    }

    // The writer keeps the lock 1.5 s with a pair of labels written: the
    // report shows the pair.
    void runWaitsForTheWriter()
    {
        QFETCH(QString, host);
        const QString file = plant();
        QVERIFY(!file.isEmpty());
        HostSide connection(file);
        // The host decides how its connection waits.
        if (host == u"none")
            sqlite3_busy_timeout(connection.lite(), 0);
        else if (host == u"timeout")
            sqlite3_busy_timeout(connection.lite(), 100);
        else if (host == u"handler")
            sqlite3_busy_handler(connection.lite(), hostHandler, nullptr);
        const QString hostTimeout = busyTimeout(connection.lite());
        ReportWindow w(connection.db, false);
        PreviewWatcher before(m_dir.filePath("before.pdf"));
        const int boxes = AnaliticoText::boxes(w.visualiza(before));
        QVERIFY(boxes > 0);

        ConcurrentRuns::LabelWriter writer(program("est03-label-writer"), file, {"--pairs", "1", "--hold-ms", "1500"});
        QVERIFY2(writer.waitLocked(), qPrintable(writer.error()));
        PreviewWatcher after(m_dir.filePath("after.pdf"));
        const QList<AnaliticoText::Row> rows = w.visualiza(after);
        QCOMPARE(w.errors, QStringList());
        QVERIFY(after.sawWhole);
        QCOMPARE(writer.stop(), 1);
        QCOMPARE(AnaliticoText::boxes(rows), boxes + 2);

        // The host's settings are the host's.
        QCOMPARE(busyTimeout(connection.lite()), hostTimeout);
        if (host == u"handler") {
            const int calls = g_hostHandlerCalls;
            ConcurrentRuns::LabelWriter again(program("est03-label-writer"), file, {"--pairs", "1", "--hold-ms", "1000"});
            QVERIFY2(again.waitLocked(), qPrintable(again.error()));
            QCOMPARE(sqlite3_exec(connection.lite(), "SELECT COUNT(*) FROM NUVRA__V_POSICAO_ETIQUETA", nullptr, nullptr, nullptr),
                     SQLITE_BUSY);
            QVERIFY(g_hostHandlerCalls > calls);
        }
    }

    // A lock that stays: the run ends with SQLite's message, once, and the
    // window takes the next click.
    void lockThatStaysEndsTheRunOnce()
    {
        const QString file = plant();
        QVERIFY(!file.isEmpty());
        HostSide connection(file);
        sqlite3_busy_timeout(connection.lite(), 0);
        ReportWindow w(connection.db, false);
        ConcurrentRuns::LabelWriter writer(program("est03-label-writer"), file, {"--pairs", "1", "--hold-ms", "600000"});
        QVERIFY2(writer.waitLocked(), qPrintable(writer.error()));
        PreviewWatcher watcher(m_dir.filePath("locked.pdf"));
        w.visualiza(watcher);
        QCOMPARE(w.errors, QStringList{QStringLiteral("database is locked")});
        QVERIFY(!watcher.sawWhole);
        QVERIFY(!w.form.runInProgress());
        QCOMPARE(writer.stop(), 0);
    }

    // While a message of the run is open, another session of the plant takes
    // the write lock (with a rollback journal it cannot while the run reads).
    // Each message comes after the run has read: the chosen line looked up
    // (a refused period; a list line that is no number, and the report
    // follows), the labels looked at for the base date, the summary read.
    void messageOnTheScreenHoldsNoLock_data()
    {
        QTest::addColumn<QString>("filters");
        QTest::addColumn<QStringList>("seen");
        QTest::newRow("a line, the production period the wrong way round")
            << "period" << QStringList{"aviso: Período de Produção inválido!"};
        QTest::newRow("a SIF line that is no number, with a line")
            << "sif" << QStringList{"aviso: Campo Inválido: x", "preview"};
        QTest::newRow("base date, a shipped label without its exit date")
            << "base" << QStringList{"aviso: OPERAÇÃO NÃO PERMITIDA!  Não é possivel utilizar a opção de Filtro por "
                                     "Data Base existem etiquetas expedidas ou canceladas sem registro no campo data "
                                     "movimentação saída"};
        QTest::newRow("nothing to print") << "empty" << QStringList{"aviso: Não existe dados para Impressão"};
    }
    void messageOnTheScreenHoldsNoLock()
    {
        QFETCH(QString, filters);
        QFETCH(QStringList, seen);
        const QString file = plant();
        QVERIFY(!file.isEmpty());
        HostSide connection(file);
        ReportWindow w(connection.db, false);
        // The real boxes, answered by the actor.
        Messages::setRecorder(nullptr);
        QWidget *form = &w.form;
        const auto type = [form](const char *field, const QString &text) { journey::typeAndLeave(form, field, text); };
        const auto typeLines = [form](const char *memo, const QStringList &lines) {
            auto *m = child<QPlainTextEdit>(form, memo);
            QTest::mouseClick(m->viewport(), Qt::LeftButton);
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (i > 0)
                    QTest::keyClick(m, Qt::Key_Return);
                QTest::keyClicks(m, lines[i]);
            }
        };
        if (filters == u"period") {
            type("edLinha", "1");
            QTest::mouseClick(child<QCheckBox>(form, "Chk_Periodo"), Qt::LeftButton);
            type("DT_Inicial", "10052024");
            type("DT_Final", "01052024");
        } else if (filters == u"sif") {
            type("edLinha", "1");
            typeLines("MemoSIF", {"226", "x"});
        } else if (filters == u"base") {
            // A label shipped today, its exit date not recorded.
            connection.exec("UPDATE NUVRA__V_POSICAO_ETIQUETA SET DATA_MOVIMENTACAO_SAIDA = NULL, "
                            "DATA_PRODUCAO = julianday('now') - 2415018.5 "
                            "WHERE ID = (SELECT MIN(ID) FROM NUVRA__V_POSICAO_ETIQUETA WHERE EXPEDIDO = 1)");
            type("Edt_Almoxarifado", "0");
            QTest::mouseClick(child<QCheckBox>(form, "ckbDataBase"), Qt::LeftButton);
        } else {
            auto *quebra = child<QComboBox>(form, "cmbQuebra");
            quebra->setFocus(Qt::TabFocusReason);
            while (quebra->currentIndex() < 12)
                QTest::keyClick(quebra, Qt::Key_Down);
            typeLines("MemoSIF", {"9999"});
        }

        QList<bool> writerLocked;
        ModalActor actor;
        actor.whileOpen = [&] {
            ConcurrentRuns::LabelWriter writer(program("est03-label-writer"), file, {"--pairs", "1", "--wait-ms", "300"});
            writerLocked << writer.waitLocked();
        };
        QTest::mouseClick(child<QToolButton>(form, "B_Visualiza"), Qt::LeftButton);
        QCOMPARE(w.errors, QStringList());
        QCOMPARE(actor.seen, seen);
        QCOMPARE(writerLocked, QList<bool>{true});
        QVERIFY(!w.form.runInProgress());
    }
};

QTEST_MAIN(TstRunLocks)
#include "tst_run_locks.moc"
