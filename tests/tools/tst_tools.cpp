// The demo host and the command-line tools as a user meets them from a shell:
// they log in as the demo user (or --user), see every host object, need no
// display to explain themselves, and print nothing that was not asked for.

#include "support/ConcurrentRuns.h"
#include "support/ToolRun.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class TestTools : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_db;

    struct Run
    {
        int exitCode = -1;
        QString out;
        QString err;
    };

    // A shell without a desktop session: no display, no runtime folder, no
    // platform chosen for Qt.
    Run run(const QString &tool, const QStringList &args, const QStringList &extraEnv = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM"})
            env.remove(QLatin1String(name));
        // Whatever a tool makes in the temporary folder stays in ours.
        env.insert(QStringLiteral("TMPDIR"), m_dir.path());
        for (const QString &kv : extraEnv)
            env.insert(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(m_dir.path());
        p.start(tool_run::program(tool), args);
        const tool_run::Result r = tool_run::finish(p, p.waitForFinished(120000), 120000);
        return {r.status, r.out, r.err};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_db = m_dir.filePath(QStringLiteral("demo.db"));
        const Run r = run(QStringLiteral("est03-demo-db"),
                          {QStringLiteral("--out"), m_db, QStringLiteral("--labels"), QStringLiteral("300"),
                           QStringLiteral("--today"), QStringLiteral("2026-03-10")});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
    }

    void helpNeedsNoDisplay_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("est03-host") << "est03-host" << "--user <name>";
        QTest::newRow("est03-report") << "est03-report" << "--user <name>";
        QTest::newRow("est03-demo-db") << "est03-demo-db" << "--out <file>";
    }
    void helpNeedsNoDisplay()
    {
        QFETCH(QString, tool);
        QFETCH(QString, mentions);
        const Run r = run(tool, {QStringLiteral("--help")});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        const QRegularExpression usage(QStringLiteral("^Usage: \\S*/") + tool + QStringLiteral(" \\[options\\]\n"));
        QVERIFY2(usage.match(r.out).hasMatch(), qPrintable(r.out));
        QVERIFY2(r.out.contains(mentions), qPrintable(r.out));
    }

    void hostRefusesBadOptionsWithoutADisplay_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown option") << QStringList{"--colour"} << "est03-host: Unknown option 'colour'.\n";
        QTest::newRow("language") << QStringList{"--language", "4"} << "est03-host: --language takes 1, 2 or 3\n";
        QTest::newRow("empty user") << QStringList{"--user", " "} << "est03-host: --user takes a user name\n";
    }
    void hostRefusesBadOptionsWithoutADisplay()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const Run r = run(QStringLiteral("est03-host"), args);
        QCOMPARE(r.err, message);
        QCOMPARE(r.exitCode, 1);
    }

    // The demo host on the offscreen platform: logs in, shows the window,
    // takes its picture and says nothing.
    void hostRunsQuietly()
    {
        const QString png = m_dir.filePath(QStringLiteral("host.png"));
        const Run r = run(QStringLiteral("est03-host"), {QStringLiteral("--db"), m_db, QStringLiteral("--screenshot"), png},
                          {QStringLiteral("QT_QPA_PLATFORM=offscreen")});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.out, QString());
        QCOMPARE(r.exitCode, 0);
        QVERIFY(QImage(png).width() > 100);
    }

    void sqlLogsInAndSeesEveryHostObject_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("out");
        const QString who = QStringLiteral("SELECT USER U, NUVRA.PERMISSAO_EMPRESA(1) E1, NUVRA.PERMISSAO_EMPRESA(105) E105 FROM DUAL");
        QTest::newRow("demo user") << QStringList{who} << "U\tE1\tE105\nDEMO\t1\t0\n";
        QTest::newRow("--user") << QStringList{"--user", "nuvra", who} << "U\tE1\tE105\nNUVRA\t1\t1\n";
        QTest::newRow("session table")
            << QStringList{"SELECT COUNT(*) N FROM NUVRA.NUVRA_SESSION"} << "N\n0\n";
        QTest::newRow("host package")
            << QStringList{"SELECT NVL(NUVRA.PKG_NUVRA.GET_EMPRESA, -1) E FROM DUAL"} << "E\n-1\n";
        QTest::newRow("in-list table")
            << QStringList{"SELECT COUNT(*) N FROM NUVRA.CLAUSULA_IN"} << "N\n0\n";
    }
    void sqlLogsInAndSeesEveryHostObject()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, out);
        args.insert(args.size() - 1, m_db);
        const Run r = run(QStringLiteral("est03-sql"), args);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.out, out);
        QCOMPARE(r.exitCode, 0);
    }

    // Another process of the plant keeps the database locked for 5 s (a
    // write transaction): each tool waits for it instead of failing at once
    // with "database is locked". The lock outlasts a slow start of the tool
    // (a sanitizer build), and ends within the tools' 10 s wait.
    void toolsWaitForAWriter_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("est03-sql") << "est03-sql" << QStringList{"SELECT COUNT(*) N FROM NUVRA.V_POSICAO_ETIQUETA"};
        QTest::newRow("est03-report") << "est03-report" << QStringList{"--quebra", "2", "--csv", "espera.csv"};
        QTest::newRow("est03-host") << "est03-host" << QStringList{"--screenshot", "espera.png"};
    }
    void toolsWaitForAWriter()
    {
        QFETCH(QString, tool);
        QFETCH(QStringList, args);
        args.insert(tool == u"est03-sql" ? 0 : args.size(), tool == u"est03-sql" ? m_db : QStringLiteral("--db"));
        if (tool != u"est03-sql")
            args.append(m_db);
        ConcurrentRuns::LabelWriter writer(tool_run::program(QStringLiteral("est03-label-writer")), m_db,
                                           {QStringLiteral("--pairs"), QStringLiteral("1"), QStringLiteral("--hold-ms"),
                                            QStringLiteral("5000")});
        QVERIFY2(writer.waitLocked(), qPrintable(writer.error()));
        const Run r = run(tool, args, {QStringLiteral("QT_QPA_PLATFORM=offscreen")});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(writer.stop(), 1);
    }

    // A plain run writes its file and says nothing, also for a company whose
    // filter form changes its height (no slaughter-lot field).
    void reportRunsQuietly_data()
    {
        QTest::addColumn<QStringList>("extra");
        QTest::newRow("company with lot field") << QStringList{"--empresa", "1"};
        QTest::newRow("company without lot field") << QStringList{"--empresa", "2"};
        QTest::newRow("csv") << QStringList{"--empresa", "2", "--csv"};
    }
    void reportRunsQuietly()
    {
        QFETCH(QStringList, extra);
        const bool csv = extra.last() == QLatin1String("--csv");
        const QString out = m_dir.filePath(csv ? QStringLiteral("quiet.csv") : QStringLiteral("quiet.pdf"));
        QFile::remove(out);
        if (!csv)
            extra << QStringLiteral("--pdf");
        const Run r = run(QStringLiteral("est03-report"),
                          QStringList{QStringLiteral("--db"), m_db, QStringLiteral("--quebra"), QStringLiteral("0")}
                              + extra + QStringList{out});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.out, QString());
        QCOMPARE(r.exitCode, 0);
        QVERIFY(QFileInfo(out).size() > 0);
    }

    // The report's footer names the user the tool logged in as.
    void reportFooterNamesTheUser_data()
    {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("user");
        QTest::newRow("demo user") << QStringList{} << "DEMO";
        QTest::newRow("--user") << QStringList{"--user", "Nuvra"} << "NUVRA";
    }
    void reportFooterNamesTheUser()
    {
        QFETCH(QStringList, extra);
        QFETCH(QString, user);
        const QString pdf = m_dir.filePath(QStringLiteral("linha.pdf"));
        QFile::remove(pdf);
        const Run r = run(QStringLiteral("est03-report"),
                          QStringList{QStringLiteral("--db"), m_db, QStringLiteral("--quebra"), QStringLiteral("0"),
                                      QStringLiteral("--pdf"), pdf} + extra);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        const tool_run::Result text = tool_run::pdfToText(pdf, true);
        QVERIFY2(text.status != -1, "pdftotext did not run");
        const QString &page = text.out;
        const QRegularExpression footer(QStringLiteral("Usuário:\\s+(\\S+)"));
        const QRegularExpressionMatch m = footer.match(page);
        QVERIFY2(m.hasMatch(), qPrintable(page));
        QCOMPARE(m.captured(1), user);
    }

    // A connection text with a password, in every form a user may give it
    // (a raw '/' or '@' in it, another case, a misspelt scheme, the keyword
    // form): no tool prints the password or any part of it, and those that
    // name the connection name it masked. Nothing listens on port 1.
    void secretsNeverPrinted_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("shown");
        struct Form
        {
            const char *name;
            QString text;
            QString password;
            QString masked;
            bool aUri;
        };
        const QList<Form> forms = {
            {"raw /", "postgresql://est03:Xq9/Zr@Wv7@127.0.0.1:1/est03", "Xq9/Zr@Wv7", "postgresql://est03:***@127.0.0.1:1/est03", true},
            {"raw @", "postgresql://est03:Xq9@Zr7@127.0.0.1:1/est03", "Xq9@Zr7", "postgresql://est03:***@127.0.0.1:1/est03", true},
            {"sslpassword", "postgresql://est03@127.0.0.1:1/est03?sslpassword=Xq9Zr7", "Xq9Zr7",
             "postgresql://est03@127.0.0.1:1/est03?sslpassword=***", true},
            {"Password", "postgresql://127.0.0.1:1/est03?Password=Xq9Zr7", "Xq9Zr7", "postgresql://127.0.0.1:1/est03?Password=***", true},
            {"raw &", "postgresql://127.0.0.1:1/est03?password=Xq9&Zr7", "Xq9&Zr7", "postgresql://127.0.0.1:1/est03?password=***", true},
            {"postgressql", "postgressql://est03:Xq9Zr7@127.0.0.1:1/est03", "Xq9Zr7", "postgressql://est03:***@127.0.0.1:1/est03", false},
            {"POSTGRESQL", "POSTGRESQL://est03:Xq9Zr7@127.0.0.1:1/est03", "Xq9Zr7", "POSTGRESQL://est03:***@127.0.0.1:1/est03", false},
            {"keyword", "host=127.0.0.1 port=1 password=Xq9Zr7", "Xq9Zr7", "host=127.0.0.1 port=1 password=***", false},
        };
        for (const char *tool : {"est03-report", "est03-sql", "est03-demo-db", "est03-host"}) {
            const QString t = QLatin1String(tool);
            for (const Form &f : forms) {
                // The host and est03-demo-db take any other text for a file
                // name and say only that it cannot be opened; the host would
                // make a demo database of the keyword form and show it.
                const bool named = f.aUri || t == u"est03-report" || t == u"est03-sql"
                    || (t == u"est03-demo-db" && QLatin1String(f.name) == u"keyword");
                if (t == u"est03-host" && QLatin1String(f.name) == u"keyword")
                    continue;
                QTest::addRow("%s, %s", tool, f.name) << t << f.text << f.password << (named ? f.masked : QString());
            }
        }
    }
    void secretsNeverPrinted()
    {
        QFETCH(QString, tool);
        QFETCH(QString, connection);
        QFETCH(QString, password);
        QFETCH(QString, shown);
        const QStringList args = tool == u"est03-report" ? QStringList{"--db", connection, "--quebra", "0", "--csv", "out.csv"}
            : tool == u"est03-sql"                         ? QStringList{"--db", connection, "SELECT 1 A FROM DUAL"}
            : tool == u"est03-demo-db"                     ? QStringList{"--out", connection, "--labels", "10"}
                                                           : QStringList{"--db", connection, "--labels", "10", "--screenshot", "x.png"};
        const Run r = run(tool, args, {QStringLiteral("QT_QPA_PLATFORM=offscreen")});
        const QString all = r.out + r.err;
        QVERIFY2(!all.isEmpty(), "the tool said nothing");
        static const QRegularExpression separators(QStringLiteral("[/@&]"));
        for (const QString &piece : password.split(separators, Qt::SkipEmptyParts))
            QVERIFY2(!all.contains(piece), qPrintable(all));
        if (!shown.isEmpty())
            QVERIFY2(all.contains(shown), qPrintable(all));
    }

    // The runtime folder a tool makes for Qt goes with the tool.
    void nothingLeftInTheTemporaryFolder()
    {
        const QString pdf = m_dir.filePath(QStringLiteral("left.pdf"));
        const Run report = run(QStringLiteral("est03-report"), {QStringLiteral("--db"), m_db, QStringLiteral("--quebra"),
                                                               QStringLiteral("0"), QStringLiteral("--pdf"), pdf});
        QCOMPARE(report.exitCode, 0);
        const Run host = run(QStringLiteral("est03-host"),
                             {QStringLiteral("--db"), m_db, QStringLiteral("--screenshot"), m_dir.filePath("left.png")},
                             {QStringLiteral("QT_QPA_PLATFORM=offscreen")});
        QCOMPARE(host.exitCode, 0);
        const QStringList left = QDir(m_dir.path()).entryList({QStringLiteral("*runtime*")}, QDir::AllEntries | QDir::Hidden);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
    }
};

QTEST_GUILESS_MAIN(TestTools)
#include "tst_tools.moc"
