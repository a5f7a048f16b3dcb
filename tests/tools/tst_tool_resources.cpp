// est03-report and est03-sql when a disk, the file-size limit or memory runs
// out part way: the run fails, leaves no output, and its message names the
// folder or file and what ran out, instead of "Unknown error", "database or
// disk is full" alone or "std::bad_alloc".
//
// A full disk is a small tmpfs filled to the last block, which only the
// superuser can mount; any user meets the file-size limit (`ulimit -f`) and
// the memory limit (`ulimit -v`). The report is a plant of 400,000 labels:
// its pages outgrow the memory kept for them, its sorts outgrow SQLite's
// cache, and its largest break outgrows a quarter of a gigabyte.

#include "support/FullFolder.h"
#include "support/ToolRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// AddressSanitizer reserves terabytes of address space: no memory limit can
// be set on the sanitizer build, which fails large allocations instead.
#if defined(__SANITIZE_ADDRESS__)
#define EST03_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define EST03_ADDRESS_SANITIZER 1
#endif
#endif

class tst_ToolResources : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_plant;

    static QStringList report(const QString &db, int quebra, const QString &kind, const QString &target)
    {
        return {QStringLiteral("--db"), db, QStringLiteral("--quebra"), QString::number(quebra), QStringLiteral("--layout"),
                QStringLiteral("analitico"), QStringLiteral("--") + kind, target};
    }
    // Every %1 of a text replaced by a path (some texts have none).
    static QString with(QString text, const QString &path) { return text.replace(QLatin1String("%1"), path); }

private slots:
    void initTestCase();
    void temporaryFolderRunsOut_data();
    void temporaryFolderRunsOut();
    void databaseFileRunsOut_data();
    void databaseFileRunsOut();
    void memoryRunsOut_data();
    void memoryRunsOut();
};

void tst_ToolResources::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_plant = m_dir.filePath(QStringLiteral("plant.db"));
    const tool_run::Result r = tool_run::run(QStringLiteral("est03-demo-db"),
                                             {QStringLiteral("--out"), m_plant, QStringLiteral("--labels"),
                                              QStringLiteral("400000"), QStringLiteral("--seed"), QStringLiteral("7")});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    if (!FullFolder::mountable())
        qInfo("not the superuser: no tmpfs to fill, only the limits are met");
}

void tst_ToolResources::temporaryFolderRunsOut_data()
{
    QTest::addColumn<QString>("kind");            // pdf keeps its pages in the temporary folder; csv only sorts
    QTest::addColumn<bool>("fullDisk");           // else the file-size limit
    QTest::addColumn<QStringList>("says");        // %1 the temporary folder

    if (FullFolder::mountable()) {
        QTest::newRow("page file on a full disk")
            << "pdf" << true
            << QStringList{"Não foi possível gravar as páginas do relatório em %1/est03-pages-", ": a pasta temporária %1 está cheia."};
        QTest::newRow("sort on a full disk")
            << "csv" << true
            << QStringList{"A pasta temporária %1, onde o banco de dados guarda os resultados intermediários das consultas, "
                           "está cheia (database or disk is full)."};
    }
    // The plant's database is larger than the limit, so it too may be the file refused.
    QTest::newRow("sort past the file-size limit")
        << "csv" << false
        << QStringList{"ou um arquivo temporário na pasta %1: o arquivo chegou ao limite de tamanho de arquivo deste programa (4 MB)"};
}

void tst_ToolResources::temporaryFolderRunsOut()
{
    QFETCH(QString, kind);
    QFETCH(bool, fullDisk);
    QFETCH(QStringList, says);

    QTemporaryDir spare;
    QVERIFY(spare.isValid());
    std::unique_ptr<FullFolder> full;
    if (fullDisk) {
        full = std::make_unique<FullFolder>();
        QVERIFY2(full->fill(), qPrintable(full->error()));
    }
    const QString temp = full ? full->path() : spare.path();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), temp);
    // SQLite takes its own folder first: the pages' run sorts elsewhere, so
    // that the page file is what meets the full folder.
    env.remove(QStringLiteral("SQLITE_TMPDIR"));
    if (kind == QLatin1String("pdf"))
        env.insert(QStringLiteral("SQLITE_TMPDIR"), spare.path());

    const QString target = spare.filePath(QStringLiteral("report.") + kind);
    const tool_run::Result r = tool_run::run(QStringLiteral("est03-report"), report(m_plant, 0, kind, target),
                                             tool_run::Limits{fullDisk ? 0 : 4096, 0}, env);
    QVERIFY2(r.status == 1, qPrintable(QStringLiteral("status %1: %2").arg(r.status).arg(r.err)));
    for (const QString &text : says)
        QVERIFY2(r.err.contains(with(text, temp)), qPrintable(r.err));
    QVERIFY(!r.err.contains(QLatin1String("Unknown error")));
    QVERIFY(!QFileInfo::exists(target));
}

void tst_ToolResources::databaseFileRunsOut_data()
{
    QTest::addColumn<bool>("fullDisk");
    QTest::addColumn<QString>("says");            // %1 the database file

    if (FullFolder::mountable())
        QTest::newRow("database on a full disk")
            << true << QStringLiteral("Não foi possível gravar o banco de dados %1: a pasta %2 está cheia (database or disk is full).");
    QTest::newRow("database past the file-size limit")
        << false
        << QStringLiteral("Não foi possível gravar o banco de dados %1: o arquivo chegou ao limite de tamanho de arquivo deste "
                          "programa (64 KB) (disk I/O error).");
}

// Two megabytes into a new table of a database with no room for them.
void tst_ToolResources::databaseFileRunsOut()
{
    QFETCH(bool, fullDisk);
    QFETCH(QString, says);

    std::unique_ptr<FullFolder> full;
    if (fullDisk)
        full = std::make_unique<FullFolder>();
    const QString db = full ? full->filePath(QStringLiteral("x.db")) : m_dir.filePath(QStringLiteral("limited.db"));
    QFile::remove(db);
    {
        QFile empty(db);
        QVERIFY2(empty.open(QIODevice::WriteOnly), qPrintable(empty.errorString()));
    }
    if (full)
        QVERIFY2(full->fill(), qPrintable(full->error()));
    const QString twoMegabytes = QStringLiteral("CREATE TABLE T AS WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 "
                                                "FROM N WHERE I < 1000) SELECT RPAD('x', 2000, 'y') A FROM N");
    const tool_run::Result r = tool_run::run(QStringLiteral("est03-sql"), {db, twoMegabytes}, tool_run::Limits{fullDisk ? 0 : 64, 0});
    QVERIFY2(r.status == 1, qPrintable(QStringLiteral("status %1: %2").arg(r.status).arg(r.err)));
    QCOMPARE(r.err.trimmed(), with(says, db).replace(QLatin1String("%2"), QFileInfo(db).absolutePath()));
}

void tst_ToolResources::memoryRunsOut_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("args");        // %1 the plant, %2 the output

    // The largest break of the report: every label's row held at once.
    QTest::newRow("report") << "est03-report"
                            << QStringList{"--db", "%1", "--quebra", "14", "--layout", "analitico", "--csv", "%2"};
    // A million rows of a hundred characters, printed once all are read.
    QTest::newRow("statement") << "est03-sql"
                               << QStringList{"%1", "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N "
                                                    "WHERE I < 1000000) SELECT I, RPAD('x', 100, 'y') A FROM N"};
    // SQLite's own allocation of 300 MB.
    QTest::newRow("database") << "est03-sql" << QStringList{"%1", "SELECT LENGTH(RANDOMBLOB(300000000)) N FROM DUAL"};
}

void tst_ToolResources::memoryRunsOut()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, args);

    const QString target = m_dir.filePath(QStringLiteral("memory.csv"));
    for (QString &a : args)
        a = with(a, m_plant).replace(QLatin1String("%2"), target);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    tool_run::Limits limits;
#ifdef EST03_ADDRESS_SANITIZER
    // The sanitizer's allocator fails any block over 8 MB, as an exhausted
    // memory fails the block that does not fit.
    env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS"))
                                                   + QStringLiteral(":allocator_may_return_null=1:max_allocation_size_mb=8"));
    const QString says = QStringLiteral("Memória insuficiente: ");
#else
    limits.memoryKb = 256 * 1024;
    const QString says = QStringLiteral("Memória insuficiente: o programa chegou ao limite de memória que o sistema lhe permite (256 MB).");
#endif
    const tool_run::Result r = tool_run::run(tool, args, limits, env);
    QVERIFY2(r.status == 1, qPrintable(QStringLiteral("status %1: %2").arg(r.status).arg(r.err)));
    QVERIFY2(r.err.contains(says), qPrintable(r.err));
    QVERIFY2(!r.err.contains(QLatin1String("bad_alloc")), qPrintable(r.err));
    QVERIFY(!QFileInfo::exists(target));
}

QTEST_GUILESS_MAIN(tst_ToolResources)
#include "tst_tool_resources.moc"
