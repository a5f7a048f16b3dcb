// est03-report end to end where something goes wrong: an output that cannot
// be written whole, an error or a refusal while the form is filled or the
// report runs, a bad command line. The tool then exits non-zero, says why on
// standard error (a full disk by its folder, the file-size limit by name) and
// leaves no output: an earlier file stays byte for byte.

#include "LockedFolder.h"
#include "support/FullFolder.h"
#include "support/StatementFixture.h"
#include "support/ToolRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

namespace
{
// est03-report, with a file-size limit (in KiB) when one is given.
tool_run::Result runTool(const QStringList &args, int fileSizeLimitKb = 0)
{
    return tool_run::run(QStringLiteral("est03-report"), args, tool_run::Limits{fileSizeLimitKb, 0});
}

// The runs whose output the write checks cut short: the PDF of break 0 and
// the CSV of break 14 (the one with the most columns), both analytic.
QStringList outputRun(const QString &db, const QString &kind, const QString &target)
{
    return {QStringLiteral("--db"), db, QStringLiteral("--quebra"), kind == QLatin1String("pdf") ? QStringLiteral("0") : QStringLiteral("14"),
            QStringLiteral("--layout"), QStringLiteral("analitico"), QStringLiteral("--") + kind, target};
}

void exec(const QString &dbFile, const QString &sql)
{
    sqlite3 *h = nullptr;
    QCOMPARE(sqlite3_open(dbFile.toUtf8().constData(), &h), SQLITE_OK);
    char *error = nullptr;
    const int rc = sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &error);
    const QString message = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(h);
    QVERIFY2(rc == SQLITE_OK, qPrintable(message));
}
}

class tst_ReportToolFailures : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_db;

    // A copy of the fixture database for one case.
    QString freshDatabase(const QString &name)
    {
        const QString copy = m_dir.filePath(name);
        QFile::remove(copy);
        if (!QFile::copy(m_db, copy))
            return QString();
        return copy;
    }

private slots:
    void initTestCase();
    void outputIsWholeOrAbsent_data();
    void outputIsWholeOrAbsent();
    void earlierFileIsReplacedWhenWhole();
    void failureInTheFormFailsTheRun_data();
    void failureInTheFormFailsTheRun();
    void commandLine_data();
    void commandLine();
    void helpIsNoError();
};

void tst_ReportToolFailures::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_db = m_dir.filePath(QStringLiteral("fixture.db"));
    StatementFixture fx(m_db);
}

void tst_ReportToolFailures::outputIsWholeOrAbsent_data()
{
    QTest::addColumn<QString>("kind");        // pdf or csv
    QTest::addColumn<QString>("where");       // full device, full disk, file-size limit, locked folder
    QTest::addColumn<int>("limitKb");
    QTest::addColumn<QString>("cause");       // what the message says ran out; %1 the output's folder

    for (const char *kind : {"pdf", "csv"}) {
        const bool pdf = qstrcmp(kind, "pdf") == 0;
        QTest::addRow("%s to a full device", kind) << kind << "/dev/full" << 0 << ": o dispositivo /dev/full está cheio";
        if (FullFolder::mountable())
            QTest::addRow("%s on a full disk", kind) << kind << "full" << 0 << ": a pasta %1 está cheia";
        QTest::addRow("%s past the file-size limit", kind)
            << kind << "limit" << (pdf ? 12 : 1)
            << QStringLiteral(": o arquivo chegou ao limite de tamanho de arquivo deste programa (%1 KB)").arg(pdf ? 12 : 1);
        QTest::addRow("%s in a folder that cannot be written", kind) << kind << "locked" << 0 << "";
    }
    if (!FullFolder::mountable())
        qInfo("not the superuser: no tmpfs to fill, the full disk is the device /dev/full and the file-size limit");
}

void tst_ReportToolFailures::outputIsWholeOrAbsent()
{
    QFETCH(QString, kind);
    QFETCH(QString, where);
    QFETCH(int, limitKb);
    QFETCH(QString, cause);

    QTemporaryDir tempDir;
    QVERIFY(tempDir.isValid());
    std::unique_ptr<FullFolder> full;
    if (where == QLatin1String("full")) {
        full = std::make_unique<FullFolder>();
        QVERIFY2(full->error().isEmpty(), qPrintable(full->error()));
    }
    const QString outDir = full ? full->path() : tempDir.path();
    const QByteArray earlier = "an earlier report, kept as it is\n";
    QString target = outDir + QStringLiteral("/report.") + kind;
    if (where == QLatin1String("/dev/full")) {
        target = where;
    } else {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(earlier);
    }
    if (full)
        QVERIFY2(full->fill(), qPrintable(full->error()));
    std::unique_ptr<LockedFolder> lock;
    if (where == QLatin1String("locked")) {
        lock = std::make_unique<LockedFolder>(outDir);
        QVERIFY2(lock->locked(), "cannot make a folder that this user cannot write");
    }

    const tool_run::Result r = runTool(outputRun(m_db, kind, target), limitKb);
    QVERIFY2(r.status == 1, qPrintable(QStringLiteral("status %1: %2").arg(r.status).arg(r.err)));
    QVERIFY2(r.err.contains(target), qPrintable(r.err));
    QVERIFY2(r.err.contains(cause.replace(QLatin1String("%1"), outDir)), qPrintable(r.err));

    if (where == QLatin1String("/dev/full")) {
        QVERIFY(!QFileInfo(target).isFile());   // still the device
        return;
    }
    lock.reset();
    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), earlier);
    // No temporary file left beside it.
    QCOMPARE(QDir(outDir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("report.") + kind});
}

// The file-size limits above stop the write part way: the same runs without
// them write more than that, whole.
void tst_ReportToolFailures::earlierFileIsReplacedWhenWhole()
{
    QTemporaryDir outDir;
    QVERIFY(outDir.isValid());
    for (const QString &kind : {QStringLiteral("pdf"), QStringLiteral("csv")}) {
        const QString target = outDir.filePath(QStringLiteral("report.") + kind);
        {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("an earlier report\n");
        }
        const tool_run::Result r = runTool(outputRun(m_db, kind, target));
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        if (kind == QLatin1String("pdf")) {
            QVERIFY(bytes.size() > 12 * 1024);
            QVERIFY(bytes.startsWith("%PDF-"));
            QVERIFY(bytes.trimmed().endsWith("%%EOF"));
            QProcess text;
            text.start(QStringLiteral("pdftotext"), {target, QStringLiteral("-")});
            QVERIFY(text.waitForFinished(60000));
            QCOMPARE(text.exitCode(), 0);
            QVERIFY(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("BOVINOS")));
        } else {
            QVERIFY(bytes.size() > 1024);
            QVERIFY(bytes.startsWith("ID_CAMARA,CODIGO_CAMARA,"));
            QVERIFY(bytes.endsWith('\n'));
        }
    }
    QCOMPARE(QDir(outDir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("report.csv"), QStringLiteral("report.pdf")}));
}

void tst_ReportToolFailures::failureInTheFormFailsTheRun_data()
{
    QTest::addColumn<QString>("dropTable");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("stderrHas");

    // A host table missing: the handler that reads it fails.
    QTest::newRow("no NUVRA_VEN.PARAMETROS") << "NUVRA_VEN__PARAMETROS" << QStringList{} << "no such table";
    QTest::newRow("no PRODUTO") << "NUVRA_VEN__PRODUTO" << QStringList{"--produto", "101"} << "no such table";
    QTest::newRow("no PRODUTO_MIX") << "NUVRA_VEN__PRODUTO_MIX" << QStringList{"--mix", "1"} << "no such table";
    QTest::newRow("no NUVRA_PCP.PARAMETROS") << "NUVRA_PCP__PARAMETROS" << QStringList{} << "no such table";
    QTest::newRow("no ORDEM_VENDA") << "NUVRA_VEN__ORDEM_VENDA" << QStringList{"--contrato", "900"} << "no such table";
    // Refusals of the form's fields and of the run.
    QTest::newRow("unknown product") << "" << QStringList{"--produto", "99999"}
                                     << "Produto não encontrado para esta linha ou não cadastrado no sistema!";
    QTest::newRow("unknown warehouse") << "" << QStringList{"--almoxarifado", "999"} << "Almoxarifado não localizado!";
    // The address field is on offer with the chamber-and-address break only.
    QTest::newRow("unknown address") << "" << QStringList{"--quebra", "14", "--endereco", "999"}
                                     << "Endereço inválido ou não cadastrado.";
    QTest::newRow("production period backwards")
        << "" << QStringList{"--producao", "10/05/2026:01/05/2026"} << "Período de Produção inválido!";
}

void tst_ReportToolFailures::failureInTheFormFailsTheRun()
{
    QFETCH(QString, dropTable);
    QFETCH(QStringList, args);
    QFETCH(QString, stderrHas);

    const QString db = freshDatabase(QStringLiteral("case.db"));
    QVERIFY(!db.isEmpty());
    if (!dropTable.isEmpty())
        exec(db, QStringLiteral("DROP TABLE %1").arg(dropTable));
    QTemporaryDir outDir;
    for (const QString &kind : {QStringLiteral("pdf"), QStringLiteral("csv")}) {
        const QString target = outDir.filePath(QStringLiteral("report.") + kind);
        const tool_run::Result r = runTool(QStringList{QStringLiteral("--db"), db, QStringLiteral("--quebra"), QStringLiteral("0")}
                                 + args + QStringList{QStringLiteral("--") + kind, target});
        QVERIFY2(r.status == 1, qPrintable(QStringLiteral("%1: status %2: %3").arg(kind).arg(r.status).arg(r.err)));
        QVERIFY2(r.err.contains(stderrHas), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(target));
    }
    QVERIFY(QDir(outDir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void tst_ReportToolFailures::commandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("stderrHas");

    QTest::newRow("unknown option") << QStringList{"--quebra", "0", "--linhas", "12"} << 2 << "Unknown option 'linhas'";
    QTest::newRow("missing value") << QStringList{"--quebra", "0", "--linha"} << 2 << "Missing value after '--linha'";
    QTest::newRow("stray argument") << QStringList{"--quebra", "0", "12"} << 2 << "unexpected argument \"12\"";
    QTest::newRow("days nan:nan") << QStringList{"--quebra", "0", "--dias", "nan:nan"} << 2 << "--dias takes a whole number";
    QTest::newRow("days 0:inf") << QStringList{"--quebra", "0", "--dias", "0:inf"} << 2 << "--dias takes a whole number";
    QTest::newRow("no classes") << QStringList{"--quebra", "0", "--classes", ""} << 2 << "--classes takes one or more";
    QTest::newRow("days 0:30") << QStringList{"--quebra", "0", "--dias", "0:30"} << 0 << "";
    // What a code cannot be is refused before the database is opened, so
    // alike on every engine: no number read by one and refused by the other.
    for (const char *engine : {"sqlite", "postgresql"}) {
        QTest::addRow("unreadable SIF on %s", engine)
            << QStringList{"--quebra", "0", "--sif", "100", "--sif", "abc", engine} << 2
            << "--sif takes a whole number of at most 15 digits, not \"abc\"";
        QTest::addRow("SIF NaN on %s", engine)
            << QStringList{"--quebra", "0", "--sif", "NaN", engine} << 2
            << "--sif takes a whole number";
        QTest::addRow("SIF inf on %s", engine)
            << QStringList{"--quebra", "0", "--sif", "inf", engine} << 2
            << "--sif takes a whole number";
        QTest::addRow("lot with decimals on %s", engine)
            << QStringList{"--quebra", "0", "--lote", "24,5", engine} << 2
            << "--lote takes a whole number";
        QTest::addRow("mix of 16 digits on %s", engine)
            << QStringList{"--quebra", "0", "--mix", "1234567890123456", engine} << 2
            << "--mix takes a whole number of at most 15 digits";
        QTest::addRow("largest 64-bit company on %s", engine)
            << QStringList{"--quebra", "0", "--empresa", "9223372036854775807", engine} << 2
            << "--empresa takes a whole number of at most 15 digits";
    }
}

void tst_ReportToolFailures::commandLine()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, stderrHas);

    // A last argument naming an engine picks the database: the fixture, or a
    // PostgreSQL server that is not there (the refusal comes before any connection).
    QString db = m_db;
    if (args.last() == QLatin1String("sqlite")) {
        args.removeLast();
    } else if (args.last() == QLatin1String("postgresql")) {
        args.removeLast();
        db = QStringLiteral("postgresql:///est03?host=/nonexistent-est03-socket-folder");
    }
    QTemporaryDir outDir;
    const QString target = outDir.filePath(QStringLiteral("report.csv"));
    const tool_run::Result r = runTool(QStringList{QStringLiteral("--db"), db, QStringLiteral("--csv"), target} + args);
    QVERIFY2(r.status == status, qPrintable(QStringLiteral("status %1: %2").arg(r.status).arg(r.err)));
    QVERIFY2(r.err.contains(stderrHas), qPrintable(r.err));
    QCOMPARE(QFileInfo::exists(target), status == 0);
}

void tst_ReportToolFailures::helpIsNoError()
{
    const tool_run::Result help = runTool({QStringLiteral("--help")});
    QCOMPARE(help.status, 0);
    QVERIFY(help.out.contains(QStringLiteral("--quebra <n>")));
    QVERIFY(help.out.contains(QStringLiteral("2 bad arguments")));
}

QTEST_GUILESS_MAIN(tst_ReportToolFailures)
#include "tst_report_tool_failures.moc"
