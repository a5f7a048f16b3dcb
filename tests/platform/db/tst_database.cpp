// Database: adopting the host's handle without ever closing it, and the
// stand-alone login from the installation settings.
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/oracle/Oracle.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

// Runs Database against real SQLite handles in two ways: the test opens a handle and passes it to
// attach(), or the first open() logs in from a settings file. In the attached cases the test stays
// the owner, so it queries the handle after the Database is done with it and closes it itself. In
// the login cases writeSettings() has to come before the first open(), since it sets
// EST03_SETTINGS for the whole process and the value stays until the next call replaces it.
// Settings and database files share m_dir, so the slots use different database file names.
class TestDatabase : public QObject
{
    Q_OBJECT

    static bool handleWorks(sqlite3 *h)
    {
        return sqlite3_exec(h, "SELECT COUNT(*) FROM HOST_T", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    static sqlite3 *hostHandle()
    {
        sqlite3 *h = nullptr;
        if (sqlite3_open(":memory:", &h) != SQLITE_OK)
            return nullptr;
        // A ":memory:" database belongs to its connection alone, so two calls give two separate
        // copies of HOST_T, and the rows last as long as the handle stays open.
        sqlite3_exec(h, "CREATE TABLE HOST_T(A); INSERT INTO HOST_T VALUES (1)", nullptr, nullptr, nullptr);
        return h;
    }

    QTemporaryDir m_dir;

    // Writes the settings file and points EST03_SETTINGS at it.
    void writeSettings(const QString &serverName)
    {
        const QString path = m_dir.filePath("est03.ini");
        QFile f(path);
        // Truncate matters because the slots write the same est03.ini; a ServerName from an
        // earlier slot must not survive.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[Database]\n");
        // A null name leaves the section without a ServerName key, which is the case
        // loginWithoutSettingFails() needs. An empty but non-null string would still write the
        // key.
        if (!serverName.isNull())
            f.write(("ServerName=" + serverName + "\nUserName=operador\n").toUtf8());
        f.close();
        qputenv("EST03_SETTINGS", path.toUtf8());
    }

private slots:
    void attachNeverClosesTheHostHandle_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("detach") << "detach";
        QTest::newRow("close") << "close";
        QTest::newRow("destroy") << "destroy";
        QTest::newRow("attach another") << "attach another";
    }
    void attachNeverClosesTheHostHandle()
    {
        QFETCH(QString, ending);
        sqlite3 *h = hostHandle();
        sqlite3 *other = hostHandle();
        {
            // The inner block ends the Database before the handles are checked. The "destroy" row
            // has no branch below, because the destructor at the closing brace is the ending it
            // tests.
            Database db;
            db.attach(h);
            QVERIFY(db.isAttached());
            QVERIFY(oracle::isInstalled(h));
            Query q(db);
            q.setSqlText("SELECT A FROM HOST_T");
            q.open();
            QCOMPARE(q.asInteger("A"), 1);
            if (ending == "detach") {
                db.detach();
                QVERIFY(!db.connected());
                QVERIFY(!q.isOpen());
            } else if (ending == "close") {
                db.close();
                QVERIFY(!q.isOpen());
            } else if (ending == "attach another") {
                // The same Query object survives the switch: after close() and open() it runs its
                // old text again with no new setSqlText().
                db.attach(other);
                q.close();
                q.open();
                QCOMPARE(q.asInteger("A"), 1);
            }
        }
        QVERIFY(handleWorks(h));
        QVERIFY(handleWorks(other));
        // sqlite3_close() answers SQLITE_BUSY while a prepared statement is left on the handle, so
        // SQLITE_OK also shows that the query's statement was finalized.
        QCOMPARE(sqlite3_close(h), SQLITE_OK);
        QCOMPARE(sqlite3_close(other), SQLITE_OK);
    }

    void queryOutlivingTheDatabaseIsSafe()
    {
        sqlite3 *h = hostHandle();
        // On the heap so that it can be deleted before q; as locals, q would be destroyed first.
        auto *db = new Database;
        db->attach(h);
        Query q(*db);
        q.setSqlText("SELECT 1 FROM DUAL");
        q.open();
        delete db;
        QVERIFY(!q.isOpen());
        QVERIFY(handleWorks(h));
        sqlite3_close(h);
    }

    void attachNullFails()
    {
        Database db;
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db.attach(nullptr));
        QVERIFY(!db.connected());
    }

    void params()
    {
        Database db;
        QCOMPARE(db.databaseName(), QStringLiteral("Data_Base"));
        db.setParams({"LANGUAGE=3", "DEFAULT COMPANY=2", "EMPTY="});
        // The lookup ignores case: "language" finds the entry given as "LANGUAGE".
        QCOMPARE(db.paramValue("language"), QStringLiteral("3"));
        QCOMPARE(db.paramValue("DEFAULT COMPANY"), QStringLiteral("2"));
        QCOMPARE(db.paramValue("EMPTY"), QString(""));
        QCOMPARE(db.paramValue("MISSING"), QString());
    }

    void standAloneLoginRunsAfterConnect()
    {
        QVERIFY(m_dir.isValid());
        const QString file = m_dir.filePath("host.db");
        {
            sqlite3 *h = nullptr;
            QCOMPARE(sqlite3_open(file.toUtf8().constData(), &h), SQLITE_OK);
            sqlite3_exec(h, "CREATE TABLE HOST_T(A); INSERT INTO HOST_T VALUES (7)", nullptr, nullptr, nullptr);
            sqlite3_close(h);
        }
        writeSettings(file);
        Database db;
        int calls = 0;
        // Runs inside the login, so its own query must use the connection being set up and not
        // start a second login. USER comes back in upper case although the settings say
        // "operador".
        db.afterConnect = [&](Database &self) {
            ++calls;
            Query inner(self);
            inner.setSqlText("SELECT USER U FROM DUAL");
            inner.open();
            QCOMPARE(inner.asString("U"), QStringLiteral("OPERADOR"));
        };
        Query q(db);
        q.setSqlText("SELECT A FROM HOST_T");
        // There is no db.open() before this: opening a query on an unconnected Database triggers
        // the login.
        q.open();
        QCOMPARE(q.asInteger("A"), 7);
        QCOMPARE(calls, 1);
        QVERIFY(db.connected());
        QVERIFY(!db.isAttached());
        q.close();
        q.open();
        // Reopening the query reuses the connection, so the hook has still run once.
        QCOMPARE(calls, 1);
        db.close();
        QVERIFY(!db.connected());
    }

    void loginWithoutSettingFails()
    {
        writeSettings(QString());
        Database db;
        Query q(db);
        q.setSqlText("SELECT 1 FROM DUAL");
        try {
            q.open();
            QFAIL("opened without a database");
        } catch (const DatabaseError &e) {
            QVERIFY(e.message().contains("Database/ServerName"));
        }
        QVERIFY(!db.connected());
    }

    void loginToMissingFileFails()
    {
        writeSettings(m_dir.filePath("no-such.db"));
        Database db;
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db.open());
        QVERIFY(!db.connected());
        // sqlite3_open() creates a missing file by default, so a mistyped path could otherwise
        // leave an empty database behind.
        QVERIFY(!QFile::exists(m_dir.filePath("no-such.db")));
    }

    void failingAfterConnectFailsTheLogin()
    {
        const QString file = m_dir.filePath("host2.db");
        {
            sqlite3 *h = nullptr;
            QCOMPARE(sqlite3_open(file.toUtf8().constData(), &h), SQLITE_OK);
            sqlite3_close(h);
        }
        writeSettings(file);
        // Makes NUVRA known as a schema, so that NUVRA.SET_NLS_PARAMETERS in the hook becomes the
        // function name NUVRA__SET_NLS_PARAMETERS seen in the expected message.
        oracle::setSchemas({QStringLiteral("NUVRA")});
        Database db;
        db.afterConnect = [](Database &self) {
            Query q(self);
            q.setSqlText("BEGIN NUVRA.SET_NLS_PARAMETERS; END;");
            q.execSql();
        };
        Query q(db);
        q.setSqlText("SELECT 1 FROM DUAL");
        try {
            q.open();
            QFAIL("login succeeded");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.message(), QStringLiteral("no such function: NUVRA__SET_NLS_PARAMETERS"));
        }
        // An error in the hook must not leave a half-prepared connection open.
        QVERIFY(!db.connected());
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
