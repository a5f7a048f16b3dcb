// est03-sql end to end: one statement on an empty database file, and the
// command lines it refuses.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Starts est03-sql as a separate process for each case and judges it by exit code, standard output
// and standard error alone. run() finds the program through EST03_BIN_DIR, so that variable has to
// be set before the tests start. Results are expected as a header line of column names followed by
// rows, with tabs between cells. The exit codes checked are 0 for success, 1 for a statement that
// failed and 2 for a command line that was refused.
class TestEst03Sql : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // run() fills this with a brace list, so the order of the fields must match the order of the
    // values there.
    struct Run
    {
        int exitCode;
        QString out;
        QString err;
    };

    Run run(const QStringList &args)
    {
        QProcess p;
        // The arguments go to the process as a list without a shell, so a statement with blanks,
        // quotes and semicolons arrives as one argument.
        p.start(qEnvironmentVariable("EST03_BIN_DIR") + "/est03-sql", args);
        p.waitForFinished(60000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // An empty file is an empty SQLite database; the tool never creates one.
    QString newDb(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        // Truncate lets data rows reuse a name such as "p.db" and still start from an empty
        // database.
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        return path;
    }

private slots:
    void oracleSemanticsOnAnEmptyDatabase()
    {
        const QString db = newDb("new.db");
        // A fixed clock: SYSDATE - 1.5 falls two calendar days back only before noon.
        const Run r = run({"--now", "15/12/2026 09:00:00", db, "SELECT DECODE(NULL,NULL,'a','b') D, TO_CHAR(1,'09') C, 7/2 Q, "
                               "TRUNC(SYSDATE) - TRUNC(SYSDATE - 1.5) N, NVL('', 'x') E FROM DUAL"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QStringLiteral("D\tC\tQ\tN\tE\na\t 01\t3.5\t2\tx\n"));
    }

    void failureGoesToStderr()
    {
        const Run r = run({newDb("new.db"), "SELECT TO_NUMBER('abc') FROM DUAL"});
        QCOMPARE(r.exitCode, 1);
        // A failed statement prints nothing here, not even the header line.
        QCOMPARE(r.out, QString());
        QCOMPARE(r.err.trimmed(), QStringLiteral("ORA-01722: invalid number"));
    }

    void parameters_data()
    {
        QTest::addColumn<QString>("binding");
        QTest::addColumn<QString>("expected");
        // NAME=value takes its type from the look of the value, NAME:type=value forces it, and
        // NAME:null has no value at all.
        QTest::newRow("number") << "P=-0.25" << "-0.25\treal";
        QTest::newRow("whole number") << "P=12" << "12\tinteger";
        QTest::newRow("text") << "P=abc" << "abc\ttext";
        QTest::newRow("forced text") << "P:text=12" << "12\ttext";
        // Dates are bound as a count of days in which 31/12/1899 is 1, stored as a real even when
        // whole.
        QTest::newRow("date") << "P:date=31/12/1899" << "1\treal";
        QTest::newRow("null") << "P:null" << "\tnull";
    }
    void parameters()
    {
        QFETCH(QString, binding);
        QFETCH(QString, expected);
        // The second column is needed because 12 prints the same whether it was bound as integer
        // or text; SQLite's typeof() tells them apart.
        const Run r = run({newDb("p.db"), "SELECT :P V, typeof(:P) T FROM DUAL", binding});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, "V\tT\n" + expected + "\n");
    }

    // A second statement typed after the first never runs behind the user's
    // back: only with --script, and then each in order.
    void severalStatements_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        const QString two = QStringLiteral("CREATE TABLE T (A INTEGER); INSERT INTO T VALUES (:V); SELECT A FROM T");
        // Stopping after the first statement is a notice, not a failure: the exit code stays 0.
        // V=7 is accepted although the CREATE does not use it.
        QTest::newRow("first only") << QStringList{two, "V=7"} << "" << "ran the first of 3 statements";
        QTest::newRow("--script runs them all") << QStringList{"--script", two, "V=7"} << "A\n7\n" << "";
        QTest::newRow("a block is one statement")
            << QStringList{"BEGIN NULL; END;"} << "" << "";
        // A semicolon inside quotes does not split the statement, and the closing one does not
        // count as the start of a second.
        QTest::newRow("';' in a literal") << QStringList{"SELECT ';' X FROM DUAL;"} << "X\n;\n" << "";
        QTest::newRow("result sets apart")
            << QStringList{"--script", "SELECT 1 X FROM DUAL; SELECT 2 Y FROM DUAL"} << "X\n1\n\nY\n2\n" << "";
    }
    void severalStatements()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const QString db = newDb("several.db");
        // The database file comes first here, so --script is also accepted after it.
        QStringList a{db};
        a += args;
        const Run r = run(a);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(r.out, out);
        if (err.isEmpty())
            QCOMPARE(r.err, QString());
        else
            QVERIFY2(r.err.contains(err), qPrintable(r.err));
        // What did not run left no trace.
        if (!args.contains("--script") && args.first().startsWith("CREATE")) {
            // A new process on the same file finds the table, so the CREATE was saved, and 0 rows
            // show that the INSERT did not run.
            const Run check = run({db, "SELECT COUNT(*) N FROM T"});
            QCOMPARE(check.out, QStringLiteral("N\n0\n"));
        }
    }

    void clockAndUserOptions()
    {
        const Run r = run({"--now", "15/03/2024 10:30:00", "--user", "ANA", newDb("c.db"),
                           "SELECT TO_CHAR(SYSDATE, 'DD/MM/YYYY HH24:MI') S, USER U FROM DUAL"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QStringLiteral("S\tU\n15/03/2024 10:30\tANA\n"));
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("args");   // "@db": an empty database file
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("stderrHas");
        QTest::newRow("--statement without a name") << QStringList{"@db", "--statement"} << 2
                                                    << "--statement needs a value";
        QTest::newRow("--on without a block") << QStringList{"@db", "--statement", "Q_Linha", "--on"} << 2
                                              << "--on needs a value";
        // The misspelling is intended: an unknown option must be named in the message, not taken
        // for a statement.
        QTest::newRow("mistyped option") << QStringList{"@db", "--statment", "Q_Linha"} << 2
                                         << "unknown option --statment";
        QTest::newRow("database file that does not exist")
            << QStringList{"missing.db", "SELECT 1 X FROM DUAL"} << 2 << "no database file";
        QTest::newRow("help") << QStringList{"--help"} << 0 << "";
    }
    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, stderrHas);
        // Works on the fetched copy of the row. "@db" becomes a new empty file, while a name
        // ending in ".db" only gets the directory put in front, so missing.db stays missing.
        for (QString &a : args) {
            if (a == u"@db")
                a = newDb("empty.db");
            else if (a.endsWith(u".db"))
                a = m_dir.filePath(a);
        }
        const Run r = run(args);
        QVERIFY2(r.exitCode == status, qPrintable(QStringLiteral("status %1: %2").arg(r.exitCode).arg(r.err)));
        // An empty stderrHas, as in the help row, matches any text.
        QVERIFY2(r.err.contains(stderrHas), qPrintable(r.err));
        // Refused before anything ran: no rows, and no database file made up.
        if (status != 0)
            QCOMPARE(r.out, QString());
        else
            QVERIFY(r.out.startsWith(QStringLiteral("usage: est03-sql")));
        QVERIFY(!QFileInfo::exists(m_dir.filePath("missing.db")));
    }
};

QTEST_GUILESS_MAIN(TestEst03Sql)
#include "tst_est03_sql.moc"
