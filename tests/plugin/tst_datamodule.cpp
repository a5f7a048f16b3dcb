// The data module on its own: the stand-alone login of Database1 (no host
// handle attached) with its installation settings, and the toolkit texts.

#include "plugin/DataModule_Library.h"

#include "host/HostDatabase.h"
#include "i18n/LanguageDispatcher.h"
#include "i18n/ToolkitLocalizer.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

namespace
{
// Every connection opened in this process gets the host packages, as the
// host's server has them for every session.
int installHostPackages(sqlite3 *db, char **, const void *)
{
    // SQLite calls this from C code, which an exception must not cross. The error code makes the
    // sqlite3_open() in progress fail instead.
    try {
        HostDatabase::installPackages(db);
        return SQLITE_OK;
    } catch (...) {
        return SQLITE_ERROR;
    }
}

// Reads the company held by the session's package. On a database not yet connected the query logs
// in first, so the login tests use this call both to start the login and to see its result.
int currentCompany(Database &db)
{
    Query q(db);
    q.setSql({"select NUVRA.PKG_NUVRA.Get_Empresa EMPRESA from dual"});
    q.open();
    return int(q.asInteger("EMPRESA"));
}
}

// The tests share one temporary folder: host.db is built there once, and the settings file is
// written anew by the login tests before they create their data module. Each test creates its own
// module, so connection state does not pass from one to the next.
class TstDataModule : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // A null password leaves the RolePassword line out, which stands for an installation where it
    // was not configured. An empty but non-null one would still write the line.
    void writeSettings(const QString &rolePassword)
    {
        QFile ini(dir.filePath("est03.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QString text = "[Database]\nServerName=" + dir.filePath("host.db") + "\nUserName=demo\n";
        if (!rolePassword.isNull())
            text += "RolePassword=" + rolePassword + "\n";
        // Written as UTF-8 because the role password used here has a letter outside ASCII.
        ini.write(text.toUtf8());
        qputenv("EST03_SETTINGS", dir.filePath("est03.ini").toUtf8());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // Registered before the first sqlite3_open(), since only connections opened afterwards get
        // the packages. SQLite takes the entry point as a plain void function, hence the cast.
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(installHostPackages));
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(dir.filePath("host.db").toUtf8().constData(), &db), SQLITE_OK);
        HostDatabase::createSchema(db);
        // Stored in host.db, so it outlasts this connection; the login test that must succeed
        // writes the same password to its settings.
        HostDatabase::setRolePassword(db, "NUVRA_USER", "s3gr3d0 com espaço");
        sqlite3_close(db);
    }
    void cleanupTestCase()
    {
        // The registration holds for the whole process, not for one connection.
        sqlite3_reset_auto_extension();
        qunsetenv("EST03_SETTINGS");
    }

    void designTimeParametersCarryNoSecrets()
    {
        const QStringList p = TDataModule_Library::designTimeParams();
        QVERIFY(p.contains("DEFAULT COMPANY=1"));
        QVERIFY(p.contains("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"));
        for (const QString &line : p) {
            QVERIFY2(!line.startsWith("PASSWORD") && !line.startsWith("USER NAME") && !line.startsWith("SERVER NAME"),
                     qPrintable(line));
        }
    }

    void standAloneLoginRunsTheAfterConnectSteps_data()
    {
        QTest::addColumn<QString>("defaultCompany");
        QTest::addColumn<int>("expected");
        QTest::newRow("company 2") << "DEFAULT COMPANY=2" << 2;
        // A value that is no number falls back to company 1, as a missing entry does, and the
        // login still succeeds.
        QTest::newRow("not a number") << "DEFAULT COMPANY=abc" << 1;
        QTest::newRow("missing") << "" << 1;
    }
    void standAloneLoginRunsTheAfterConnectSteps()
    {
        QFETCH(QString, defaultCompany);
        QFETCH(int, expected);
        writeSettings("s3gr3d0 com espaço");
        TDataModule_Library dm;
        QStringList params = TDataModule_Library::designTimeParams();
        // The default entry goes first, so the list holds one company at most; otherwise the
        // "company 2" row would carry both 1 and 2.
        params.removeAll("DEFAULT COMPANY=1");
        if (!defaultCompany.isEmpty())
            params << defaultCompany;
        dm.Database1.setParams(params);
        // Setting parameters does not connect.
        QVERIFY(!dm.Database1.connected());
        // The first query logs in: role, NLS, company.
        QCOMPARE(currentCompany(dm.Database1), expected);
        QVERIFY(dm.Database1.connected());
        QVERIFY(!dm.Database1.isAttached());
        // Changes the company in the session already open, with no new login.
        dm.SetEmpresa(3);
        QCOMPARE(currentCompany(dm.Database1), 3);
    }

    void wrongRolePasswordFailsTheLogin_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("wrong") << "outra";
        // A null string, so writeSettings() leaves the line out.
        QTest::newRow("not configured") << QString();
    }
    void wrongRolePasswordFailsTheLogin()
    {
        QFETCH(QString, password);
        writeSettings(password);
        TDataModule_Library dm;
        try {
            currentCompany(dm.Database1);
            QFAIL("the login went through");
        } catch (const DatabaseError &e) {
            // Oracle's code for a missing or invalid role password, so both rows expect the same
            // one.
            QVERIFY2(e.message().contains("ORA-01979"), qPrintable(e.message()));
            // The error names no password.
            QVERIFY(!e.message().contains("outra"));
        }
        // A login whose role step fails leaves no half-open connection behind.
        QVERIFY(!dm.Database1.connected());
    }

    void languageDispatcherIsTheLibrarys()
    {
        {
            // The inner block ends the module's life before the last check: main() must point to
            // its dispatcher while it lives and be null afterwards.
            TDataModule_Library dm;
            QCOMPARE(LanguageDispatcher::main(), dm.siLangDispatcher_Main);
            QCOMPARE(dm.siLangDispatcher_Main->activeLanguage(), 1);
            QCOMPARE(dm.siLangDispatcher_Main->languages(), (QStringList{"Portuguese", "Spanish", "English"}));
        }
        QCOMPARE(LanguageDispatcher::main(), nullptr);
    }

    void toolkitTextsFromTheHostFolder()
    {
        const QString file = TDataModule_Library::toolkitTranslationFile();
        QCOMPARE(QFileInfo(file).absolutePath(), QCoreApplication::applicationDirPath());
        {
            TDataModule_Library dm;   // no file: Qt keeps its own texts
            QVERIFY(!dm.cxLocalizer->isActive());
        }
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[English]\nCancel=Cancel\n[Portuguese]\nCancel=Cancelar\n");
        // Closed before the next module is created, so that the text is on disk when it is read.
        f.close();
        {
            TDataModule_Library dm;
            QVERIFY(dm.cxLocalizer->isActive());
            // Language 1 gets the texts of the Portuguese section, although that one stands second
            // in the file.
            QCOMPARE(dm.cxLocalizer->language(), 1);
            QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
        }
        // The file lies beside the test program, outside the temporary folder, and a later run
        // needs it absent for its first check.
        QFile::remove(file);
        // With the module gone its translation is gone too, and translate() gives back the source
        // text.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    }
};

QTEST_MAIN(TstDataModule)
#include "tst_datamodule.moc"
