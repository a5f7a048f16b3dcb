// A report reads one moment of the database, on the host's own connection:
// the summary, every group's labels laid out later in the preview's
// background and the IN-lists come from one snapshot, so an Analítico report
// agrees with itself while another session of the plant commits labels into
// it (est03-label-writer). A transaction the host has open on its connection
// stays the host's: a run neither commits nor rolls back its work, nor leaves
// it failed. On a SQLite file, a PostgreSQL server (a cluster of this test),
// and SQLite with a write-ahead log.

#include "support/AnaliticoText.h"
#include "support/HostSide.h"
#include "support/PgCluster.h"
#include "support/ReportWindow.h"
#include "support/ToolRun.h"

#include "host/DemoData.h"
#include "host/HostDatabase.h"
#include "host/PgHostDatabase.h"
#include "platform/ui/RegionalSettings.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
// One pair of labels committed by another session; its exit status (1: it
// could not take the write lock within `waitMs`).
int writePair(const QString &db, const QString &source, int waitMs)
{
    return tool_run::run(QStringLiteral("est03-label-writer"),
                         {"--db", db, "--pairs", "1", "--source", source, "--wait-ms", QString::number(waitMs)},
                         QProcessEnvironment::systemEnvironment(), 60000)
        .status;
}

} // namespace

class TstRunSnapshot : public QObject
{
    Q_OBJECT

    PgCluster m_cluster;
    QTemporaryDir m_dir;

    // A fresh copy of the plant for each test: it writes into it.
    QString plant(const QString &engine)
    {
        static int n = 0;
        const QString file = m_dir.filePath(QStringLiteral("plant-%1.db").arg(++n));
        if (!QFile::copy(m_dir.filePath("plant.db"), file))
            return QString();
        if (engine == u"sqlite-wal") {
            sqlite3 *db = nullptr;
            sqlite3_open(file.toUtf8().constData(), &db);
            sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
        if (engine != u"postgresql")
            return file;
        const QString name = QStringLiteral("plant%1").arg(n);
        m_cluster.psql("postgres", QStringLiteral("CREATE DATABASE %1 TEMPLATE est03").arg(name));
        return m_cluster.uri(name);
    }

    static void engines()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("heldOff");
        // A rollback journal: a writer's commit waits for the run's read lock.
        QTest::newRow("sqlite") << "sqlite" << true;
        QTest::newRow("sqlite, write-ahead log") << "sqlite-wal" << false;
        QTest::newRow("postgresql") << "postgresql" << false;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Numbers as the window shows them on a machine without regional settings.
        RegionalSettings::apply();
        DemoData::Options options;
        options.labels = 3000;
        options.seed = 3;
        options.today = QDate(2024, 5, 20);
        try {
            m_cluster.start();
            DemoData::generateFile(m_dir.filePath("plant.db"), options);
            PgHostDatabase::generateDemo(m_cluster.uri(), options);
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
    }

    // The first report finds the last group's labels. In the second one a
    // pair of them is committed while the preview still lays the report out,
    // a pair while the user has stopped it ("Cancelar"), then the report is
    // laid out on ("Continuar"), and another pair is committed once it is
    // whole. The third one shows them.
    void analiticoAgreesWithItselfWhileLabelsAreCommitted_data() { engines(); }
    void analiticoAgreesWithItselfWhileLabelsAreCommitted()
    {
        QFETCH(QString, engine);
        QFETCH(bool, heldOff);
        const QString where = plant(engine);
        QVERIFY(!where.isEmpty());
        HostSide host(where);
        ReportWindow w(host.db, true);

        PreviewWatcher first(m_dir.filePath("first.pdf"));
        const QList<AnaliticoText::Row> before = w.visualiza(first);
        QVERIFY(first.sawWhole);
        QVERIFY2(AnaliticoText::contradiction(before).isEmpty(), qPrintable(AnaliticoText::contradiction(before)));
        // The labels of the report's last group (the last list laid out).
        Query &lastList = w.form.run().preparation().Q_DataAna;
        QVERIFY(lastList.recordCount() > 0);
        const QString source = lastList.asString("ID");

        int duringLayout = -1, whileStopped = -1, onceWhole = -1;
        PreviewWatcher second(m_dir.filePath("second.pdf"));
        second.whileLayingOut = [&] {
            duringLayout = writePair(where, source, 300);
            auto *preview = qobject_cast<TF_Preview *>(QApplication::activeModalWidget());
            QTest::mouseClick(preview->viewer()->cancelButton(), Qt::LeftButton);
            whileStopped = writePair(where, source, 300);
            QTest::mouseClick(preview->viewer()->continueButton(), Qt::LeftButton);
        };
        second.onceWhole = [&] { onceWhole = writePair(where, source, 300); };
        const QList<AnaliticoText::Row> during = w.visualiza(second);
        QVERIFY2(second.sawLayout && second.sawWhole, "the report was not seen being laid out");
        QCOMPARE(duringLayout, heldOff ? 1 : 0);
        // Stopped, the report keeps its moment: it may go on.
        QCOMPARE(whileStopped, heldOff ? 1 : 0);
        // Laid out to its end, the report reads nothing more: writers go on.
        QCOMPARE(onceWhole, 0);
        QVERIFY2(AnaliticoText::contradiction(during).isEmpty(), qPrintable(AnaliticoText::contradiction(during)));
        QCOMPARE(AnaliticoText::boxes(during), AnaliticoText::boxes(before));

        PreviewWatcher third(m_dir.filePath("third.pdf"));
        const QList<AnaliticoText::Row> after = w.visualiza(third);
        QVERIFY2(AnaliticoText::contradiction(after).isEmpty(), qPrintable(AnaliticoText::contradiction(after)));
        QCOMPARE(AnaliticoText::boxes(after), AnaliticoText::boxes(before) + (heldOff ? 2 : 6));
        QCOMPARE(w.errors, QStringList());
        QCOMPARE(w.messages.texts(), QStringList());
    }

    // The host has written something of its own in an open transaction; a
    // run, and a run that fails on the database, leave that transaction
    // open, usable and holding the host's work; the host then rolls it back.
    void hostTransactionStaysTheHosts_data() { engines(); }
    void hostTransactionStaysTheHosts()
    {
        QFETCH(QString, engine);
        const QString where = plant(engine);
        QVERIFY(!where.isEmpty());
        HostSide host(where);
        ReportWindow w(host.db, false);
        const auto setting = [&] {
            return host.pg() ? PgHostDatabase::setting(host.pg(), "EST03_TESTE") : HostDatabase::setting(host.lite(), "EST03_TESTE");
        };

        host.exec("BEGIN");
        host.pg() ? PgHostDatabase::setSetting(host.pg(), "EST03_TESTE", "do host")
                : HostDatabase::setSetting(host.lite(), "EST03_TESTE", "do host");
        PreviewWatcher shown(m_dir.filePath("host.pdf"));
        QVERIFY(!w.visualiza(shown).isEmpty());
        QVERIFY(shown.sawWhole);
        QVERIFY(host.inTransaction());
        QCOMPARE(setting(), QStringLiteral("do host"));

        // The host renames a table the report reads, in its transaction: the run fails.
        host.exec(host.pg() ? "ALTER TABLE nuvra_ven.linha RENAME TO linha_antes"
                          : "ALTER TABLE NUVRA_VEN__LINHA RENAME TO NUVRA_VEN__LINHA_ANTES");
        PreviewWatcher failed(m_dir.filePath("failed.pdf"));
        w.visualiza(failed);
        QCOMPARE(w.errors.size(), 1);
        QVERIFY2(w.errors.first().contains("linha", Qt::CaseInsensitive), qPrintable(w.errors.first()));
        QVERIFY(!failed.sawWhole);
        QVERIFY(host.inTransaction());
        QVERIFY(!host.transactionFailed());
        QCOMPARE(setting(), QStringLiteral("do host"));

        host.exec("ROLLBACK");
        QCOMPARE(setting(), QString());
        w.errors.clear();
        PreviewWatcher again(m_dir.filePath("again.pdf"));
        w.visualiza(again);
        QCOMPARE(w.errors, QStringList());
        QVERIFY(again.sawWhole);
    }
};

QTEST_MAIN(TstRunSnapshot)
#include "tst_run_snapshot.moc"
