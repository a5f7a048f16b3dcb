// est03-host --screenshot end to end: the picture of the EST03 window when it
// opens cleanly, and an error with no picture, never a wait, when a modal
// dialog comes up that nobody is there to close.

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

class tst_HostScreenshot : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Generated once and never opened by the tests themselves; each row works on a copy, so a
    // dropped table cannot reach the next row.
    QString m_demo;

    // The programs are found through EST03_BIN_DIR; if it is unset, the path starts at the root
    // and the process does not start.
    static QString bin(const char *name) { return qEnvironmentVariable("EST03_BIN_DIR") + QLatin1Char('/') + QLatin1String(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_demo = m_dir.filePath(QStringLiteral("demo.db"));
        QProcess p;
        p.start(bin("est03-demo-db"), {QStringLiteral("--out"), m_demo, QStringLiteral("--labels"), QStringLiteral("40"),
                                       QStringLiteral("--seed"), QStringLiteral("1")});
        QVERIFY(p.waitForFinished(120000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    }

    void screenshot_data()
    {
        QTest::addColumn<QString>("dropTable");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("stderrHas");
        QTest::newRow("window as it opens") << "" << 0 << "";
        // The window reads the company's default warehouse as it opens: the
        // error dialog comes up.
        QTest::newRow("error dialog at the window's opening")
            << "NUVRA_VEN__PARAMETROS" << 1 << "a dialog came up: Tabela ou visão inexistente no banco de dados.";
    }

    void screenshot()
    {
        QFETCH(QString, dropTable);
        QFETCH(int, status);
        QFETCH(QString, stderrHas);

        const QString db = m_dir.filePath(QStringLiteral("case.db"));
        // QFile::copy refuses to overwrite, so the previous row's copy has to go first.
        QFile::remove(db);
        QVERIFY(QFile::copy(m_demo, db));
        if (!dropTable.isEmpty()) {
            sqlite3 *h = nullptr;
            QCOMPARE(sqlite3_open(db.toUtf8().constData(), &h), SQLITE_OK);
            // The result is kept until the handle is closed, because a failing QCOMPARE returns at
            // once and would leave the database open.
            const int rc = sqlite3_exec(h, QStringLiteral("DROP TABLE %1").arg(dropTable).toUtf8().constData(),
                                        nullptr, nullptr, nullptr);
            sqlite3_close(h);
            QCOMPARE(rc, SQLITE_OK);
        }
        const QString png = m_dir.filePath(QStringLiteral("window.png"));
        // Rows share this file name: a picture left by the first would make the error row fail its
        // check that none exists.
        QFile::remove(png);

        QProcess p;
        p.start(bin("est03-host"), {QStringLiteral("--db"), db, QStringLiteral("--screenshot"), png});
        // Noted before the check so that a host still waiting after two minutes is killed rather
        // than left running when QVERIFY2 returns.
        const bool ended = p.waitForFinished(120000);
        if (!ended)
            p.kill();
        QVERIFY2(ended, "est03-host --screenshot is still waiting");
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // The exit status is tested first because an exit code means nothing after a crash.
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == status,
                 qPrintable(QStringLiteral("status %1: %2").arg(p.exitCode()).arg(err)));
        QVERIFY2(err.contains(stderrHas), qPrintable(err));
        if (status == 0) {
            const QImage shot(png);
            QVERIFY(!shot.isNull());
            QVERIFY(shot.width() > 300 && shot.height() > 300);
        } else {
            QVERIFY(!QFileInfo::exists(png));
        }
    }
};

QTEST_GUILESS_MAIN(tst_HostScreenshot)
#include "tst_host_screenshot.moc"
