// The same plant on both engines gives the same report: est03-demo-db writes
// one seed and day into a SQLite file and into a PostgreSQL database (a
// throw-away cluster of this test), and est03-report's CSV of every break and
// the text of every report PDF (issue date aside) are compared row for row.

#include "support/PgCluster.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
QString bin(const QString &tool)
{
    return qEnvironmentVariable("EST03_BIN_DIR") + u'/' + tool;
}

struct Run
{
    int code = -1;
    QString err;
};

Run runTool(const QString &tool, const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(bin(tool), args);
    Run r;
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("timed out");
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The report's text without the moment it was issued.
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression issued(QStringLiteral("\\d{2}/\\d{2}/\\d{4} \\d{2}:\\d{2}(:\\d{2})?"));
    return text.replace(issued, QStringLiteral("<emitido>"));
}

// First differing line of two texts, for the failure message.
QString firstDifference(const QString &a, const QString &b)
{
    const QStringList la = a.split(u'\n'), lb = b.split(u'\n');
    for (int i = 0; i < std::max(la.size(), lb.size()); ++i)
        if (la.value(i) != lb.value(i))
            return QStringLiteral("line %1:\n sqlite:     %2\n postgresql: %3").arg(i + 1).arg(la.value(i), lb.value(i));
    return QString();
}
} // namespace

class TstReportEngines : public QObject
{
    Q_OBJECT

    PgCluster m_cluster;
    QTemporaryDir m_dir;
    QString m_file;
    QProcessEnvironment m_env;

    struct Pair
    {
        QString lite, pg;
        Run a, b;
    };
    // One report on both engines.
    Pair both(const QString &name, const QStringList &args)
    {
        Pair p{m_dir.filePath(name + ".sqlite"), m_dir.filePath(name + ".pg"), {}, {}};
        const QString flag = name.endsWith("csv") ? QStringLiteral("--csv") : QStringLiteral("--pdf");
        p.a = runTool("est03-report", QStringList{"--db", m_file} + args + QStringList{flag, p.lite}, m_env);
        p.b = runTool("est03-report", QStringList{"--db", m_cluster.uri()} + args + QStringList{flag, p.pg}, m_env);
        return p;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        try {
            m_cluster.start();
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert("QT_QPA_PLATFORM", "offscreen");
        m_file = m_dir.filePath("plant.db");
        const QStringList plant{"--labels", "700", "--seed", "7", "--today", "2024-05-20"};
        const Run file = runTool("est03-demo-db", QStringList{"--out", m_file} + plant);
        QVERIFY2(file.code == 0, qPrintable(file.err));
        const Run server = runTool("est03-demo-db", QStringList{"--out", m_cluster.uri()} + plant);
        QVERIFY2(server.code == 0, qPrintable(server.err));
    }

    void csvOfEveryBreak_data()
    {
        QTest::addColumn<QStringList>("args");
        for (int q = 0; q <= 15; ++q)
            QTest::addRow("break %d", q) << QStringList{"--quebra", QString::number(q)};
        // IN-lists travel through the session tables.
        QTest::newRow("break 0, SIF, kinds, mix")
            << QStringList{"--quebra", "0", "--sif", "226", "--sif", "1811", "--especie", "PRD", "--especie", "TRF",
                           "--mix", "1"};
        QTest::newRow("break 4, company 1, packaging period, alphabetical")
            << QStringList{"--quebra", "4", "--empresa", "1", "--embalagem", "01/04/2024:20/05/2024", "--ordem",
                           "alfabetica"};
    }
    void csvOfEveryBreak()
    {
        QFETCH(QStringList, args);
        const Pair p = both(QStringLiteral("%1.csv").arg(QTest::currentDataTag()).replace(' ', '_'), args);
        // Both engines refuse or accept a run alike, with the same words.
        QCOMPARE(p.b.err.trimmed(), p.a.err.trimmed());
        QCOMPARE(p.b.code, p.a.code);
        const QByteArray a = readAll(p.lite), b = readAll(p.pg);
        QCOMPARE(b.isEmpty(), a.isEmpty());
        QVERIFY2(a == b, qPrintable(firstDifference(QString::fromUtf8(a), QString::fromUtf8(b))));
    }

    // What a code cannot be is refused before any statement runs, with the
    // same words on both engines (the server would have read some of these
    // as numbers, rounded or in exponent form).
    void oddCodesRefusedAlike_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("--sif NaN") << QStringList{"--sif", "NaN"} << "--sif takes a whole number";
        QTest::newRow("--sif inf") << QStringList{"--sif", "inf"} << "--sif takes a whole number";
        QTest::newRow("--mix of 16 digits") << QStringList{"--mix", "1234567890123456"} << "--mix takes a whole number";
        QTest::newRow("--empresa past 64 bits")
            << QStringList{"--empresa", "9223372036854775807"} << "--empresa takes a whole number";
        QTest::newRow("--produto of 16 digits")
            << QStringList{"--produto", "1234567890123456"} << "--produto takes a whole number";
        QTest::newRow("--lote 1e3") << QStringList{"--lote", "1e3"} << "--lote takes a whole number";
    }
    void oddCodesRefusedAlike()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const Pair p = both(QStringLiteral("%1.csv").arg(QTest::currentDataTag()).replace(' ', '_'),
                            QStringList{"--quebra", "0"} + args);
        QCOMPARE(p.a.code, 2);
        QCOMPARE(p.b.code, 2);
        QCOMPARE(p.b.err, p.a.err);
        QVERIFY2(p.a.err.contains(message), qPrintable(p.a.err));
        QVERIFY(!QFile::exists(p.lite));
        QVERIFY(!QFile::exists(p.pg));
    }

    void pdfTextOfEveryLayout_data()
    {
        QTest::addColumn<QStringList>("args");
        for (int q = 0; q <= 15; ++q)
            for (const char *layout : {"sintetico", "analitico"})
                QTest::addRow("break %d %s", q, layout)
                    << QStringList{"--quebra", QString::number(q), "--layout", QString::fromLatin1(layout)};
    }
    void pdfTextOfEveryLayout()
    {
        QFETCH(QStringList, args);
        const Pair p = both(QStringLiteral("%1.pdf").arg(QTest::currentDataTag()).replace(' ', '_'), args);
        QCOMPARE(p.b.err.trimmed(), p.a.err.trimmed());
        QCOMPARE(p.b.code, p.a.code);
        if (p.a.code != 0)
            return;     // refused alike
        const QString a = pdfText(p.lite), b = pdfText(p.pg);
        QVERIFY(!a.trimmed().isEmpty());
        QVERIFY2(a == b, qPrintable(firstDifference(a, b)));
    }
};

QTEST_GUILESS_MAIN(TstReportEngines)
#include "tst_report_engines.moc"
