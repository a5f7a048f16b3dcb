// est03-sql end to end: one statement on a new database file.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestEst03Sql : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    struct Run
    {
        int exitCode;
        QString out;
        QString err;
    };

    Run run(const QStringList &args)
    {
        QProcess p;
        p.start(qEnvironmentVariable("EST03_BIN_DIR") + "/est03-sql", args);
        p.waitForFinished(60000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

private slots:
    void oracleSemanticsOnAnEmptyDatabase()
    {
        const QString db = m_dir.filePath("new.db");
        const Run r = run({db, "SELECT DECODE(NULL,NULL,'a','b') D, TO_CHAR(1,'09') C, 7/2 Q, "
                               "TRUNC(SYSDATE) - TRUNC(SYSDATE - 1.5) N, NVL('', 'x') E FROM DUAL"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QStringLiteral("D\tC\tQ\tN\tE\na\t 01\t3.5\t2\tx\n"));
    }

    void failureGoesToStderr()
    {
        const Run r = run({m_dir.filePath("new.db"), "SELECT TO_NUMBER('abc') FROM DUAL"});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, QString());
        QCOMPARE(r.err.trimmed(), QStringLiteral("ORA-01722: invalid number"));
    }

    void parameters_data()
    {
        QTest::addColumn<QString>("binding");
        QTest::addColumn<QString>("expected");
        QTest::newRow("number") << "P=-0.25" << "-0.25\treal";
        QTest::newRow("whole number") << "P=12" << "12\tinteger";
        QTest::newRow("text") << "P=abc" << "abc\ttext";
        QTest::newRow("forced text") << "P:text=12" << "12\ttext";
        QTest::newRow("date") << "P:date=31/12/1899" << "1\treal";
        QTest::newRow("null") << "P:null" << "\tnull";
    }
    void parameters()
    {
        QFETCH(QString, binding);
        QFETCH(QString, expected);
        const Run r = run({m_dir.filePath("p.db"), "SELECT :P V, typeof(:P) T FROM DUAL", binding});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, "V\tT\n" + expected + "\n");
    }

    void clockAndUserOptions()
    {
        const Run r = run({"--now", "15/03/2024 10:30:00", "--user", "ANA", m_dir.filePath("c.db"),
                           "SELECT TO_CHAR(SYSDATE, 'DD/MM/YYYY HH24:MI') S, USER U FROM DUAL"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QStringLiteral("S\tU\n15/03/2024 10:30\tANA\n"));
    }
};

QTEST_GUILESS_MAIN(TestEst03Sql)
#include "tst_est03_sql.moc"
