// The same plant on both engines gives the same report: est03-demo-db writes
// one seed and day into a SQLite file and into a PostgreSQL database (a
// throw-away cluster of this test), and est03-report's CSV of every break and
// the text of every report PDF (issue date aside) are compared row for row.
// A run filtered by slaughter lots gives, on both engines, what the unfiltered
// run gives over a copy of the plant that holds only those lots' labels.

#include "support/PgCluster.h"
#include "support/ToolRun.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

namespace
{
using Run = tool_run::Result;
using tool_run::readAll;

Run runTool(const QString &tool, const QStringList &args,
            const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    return tool_run::run(tool, args, env);
}

// The report's text without the moment it was issued.
QString pdfText(const QString &pdf)
{
    QString text = tool_run::pdfText(pdf, true);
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

// Company 1's lots that the lot runs ask for (the session company of
// est03-report is the first one), and what leaves a copy of the plant with
// their labels only: the label's quarter, its carcass, the carcass' lot, the
// lot's cattle purchase. %1 is each object's name on the engine.
const QStringList kLots{QStringLiteral("--lote"), QStringLiteral("360"), QStringLiteral("--lote"), QStringLiteral("361")};
const char kOnlyTheLots[] =
    "DELETE FROM %1 WHERE ID NOT IN (SELECT Q.ID_LOTE_ENTRADA FROM %2 Q"
    " JOIN %3 R ON R.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE JOIN %4 L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE"
    " JOIN %5 O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"
    " WHERE O.CODIGO_EMPRESA = 1 AND L.NUMERO_LOTE IN (360, 361))";
} // namespace

class TstReportEngines : public QObject
{
    Q_OBJECT

    PgCluster m_cluster;
    QTemporaryDir m_dir;
    QString m_file;
    QProcessEnvironment m_env;
    QString m_lotsFile;   // the plant with the lots' labels only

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
        EST03_START_CLUSTER(m_cluster);
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert("QT_QPA_PLATFORM", "offscreen");
        m_file = m_dir.filePath("plant.db");
        const QStringList plant{"--labels", "700", "--seed", "7", "--today", "2024-05-20"};
        const Run file = runTool("est03-demo-db", QStringList{"--out", m_file} + plant);
        QVERIFY2(file.status == 0, qPrintable(file.err));
        const Run server = runTool("est03-demo-db", QStringList{"--out", m_cluster.uri()} + plant);
        QVERIFY2(server.status == 0, qPrintable(server.err));

        m_lotsFile = m_dir.filePath("lots.db");
        QVERIFY(QFile::copy(m_file, m_lotsFile));
        sqlite3 *lots = nullptr;
        QCOMPARE(sqlite3_open(m_lotsFile.toUtf8().constData(), &lots), SQLITE_OK);
        const QByteArray sql = QString::fromLatin1(kOnlyTheLots)
                                   .arg("NUVRA__V_POSICAO_ETIQUETA", "NUVRA_PCP__QUARTEIO", "NUVRA_PEC__REGISTRO_ABATE",
                                        "NUVRA_PEC__LOTE_ABATE", "NUVRA_PEC__ORDEM_COMPRA_GADO")
                                   .toUtf8();
        const int rc = sqlite3_exec(lots, sql.constData(), nullptr, nullptr, nullptr);
        const QString error = QString::fromUtf8(sqlite3_errmsg(lots));
        sqlite3_close(lots);
        QVERIFY2(rc == SQLITE_OK, qPrintable(error));
        try {
            m_cluster.createDatabase("lots");
            const Run lotsServer = runTool("est03-demo-db", QStringList{"--out", m_cluster.uri("lots")} + plant);
            QVERIFY2(lotsServer.status == 0, qPrintable(lotsServer.err));
            m_cluster.psql("lots", QString::fromLatin1(kOnlyTheLots)
                                       .arg("nuvra.v_posicao_etiqueta", "nuvra_pcp.quarteio", "nuvra_pec.registro_abate",
                                            "nuvra_pec.lote_abate", "nuvra_pec.ordem_compra_gado"));
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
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
        QCOMPARE(p.b.status, p.a.status);
        const QByteArray a = readAll(p.lite), b = readAll(p.pg);
        QCOMPARE(b.isEmpty(), a.isEmpty());
        QVERIFY2(a == b, qPrintable(firstDifference(QString::fromUtf8(a), QString::fromUtf8(b))));
    }

    void lotsOfEveryBreak_data()
    {
        QTest::addColumn<QStringList>("args");
        for (int q = 0; q <= 15; ++q)
            QTest::addRow("break %d", q) << QStringList{"--quebra", QString::number(q)};
        // The slaughter classification lists Tendal products only.
        QTest::newRow("break 11 tendal") << QStringList{"--quebra", "11", "--classes", "tendal"};
        QTest::newRow("break 14 analitico")
            << QStringList{"--quebra", "14", "--layout", "analitico"};
    }
    void lotsOfEveryBreak()
    {
        QFETCH(QStringList, args);
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_');
        const Pair lots = both(name + "-lots.csv", args + kLots);
        Pair only{m_dir.filePath(name + "-only.sqlite"), m_dir.filePath(name + "-only.pg"), {}, {}};
        only.a = runTool("est03-report", QStringList{"--db", m_lotsFile} + args + QStringList{"--csv", only.lite}, m_env);
        only.b = runTool("est03-report", QStringList{"--db", m_cluster.uri("lots")} + args + QStringList{"--csv", only.pg},
                         m_env);
        for (const Run &r : {lots.b, only.a, only.b}) {
            QCOMPARE(r.err.trimmed(), lots.a.err.trimmed());
            QCOMPARE(r.status, lots.a.status);
        }
        const QByteArray lite = readAll(lots.lite);
        QVERIFY2(lite == readAll(lots.pg), qPrintable(firstDifference(QString::fromUtf8(lite), QString::fromUtf8(readAll(lots.pg)))));
        QVERIFY2(lite == readAll(only.lite),
                 qPrintable(firstDifference(QString::fromUtf8(lite), QString::fromUtf8(readAll(only.lite)))));
        QVERIFY2(lite == readAll(only.pg), qPrintable(firstDifference(QString::fromUtf8(lite), QString::fromUtf8(readAll(only.pg)))));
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
        QCOMPARE(p.a.status, 2);
        QCOMPARE(p.b.status, 2);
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
        // The header names the lots, on both engines.
        for (const char *q : {"0", "14"})
            QTest::addRow("break %s analitico, lots", q)
                << QStringList{"--quebra", QString::fromLatin1(q), "--layout", "analitico"} + kLots;
    }
    void pdfTextOfEveryLayout()
    {
        QFETCH(QStringList, args);
        const Pair p = both(QStringLiteral("%1.pdf").arg(QTest::currentDataTag()).replace(' ', '_'), args);
        QCOMPARE(p.b.err.trimmed(), p.a.err.trimmed());
        QCOMPARE(p.b.status, p.a.status);
        if (p.a.status != 0)
            return;     // refused alike
        const QString a = pdfText(p.lite), b = pdfText(p.pg);
        QVERIFY(!a.trimmed().isEmpty());
        QCOMPARE(a.simplified().contains(QStringLiteral("Lote Abate: 360, 361")), args.contains(QStringLiteral("--lote")));
        QVERIFY2(a == b, qPrintable(firstDifference(a, b)));
    }
};

QTEST_GUILESS_MAIN(TstReportEngines)
#include "tst_report_engines.moc"
