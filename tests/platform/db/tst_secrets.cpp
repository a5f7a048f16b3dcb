// maskSecrets: every form in which a libpq connection text carries a secret,
// valid or not, and the messages that carry such a text or pieces of it,
// down to the stand-alone login's error.
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Secrets.h"

#include <QtTest>

class TestSecrets : public QObject
{
    Q_OBJECT

private slots:
    void masksEveryForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        // URI, user part.
        QTest::newRow("user password") << "postgresql://est03:Kx7pw@db.example/est03"
                                       << "postgresql://est03:***@db.example/est03";
        QTest::newRow("raw / in password") << "postgresql://est03:Kx/7pw@db.example:5432/est03"
                                           << "postgresql://est03:***@db.example:5432/est03";
        QTest::newRow("raw @ in password") << "postgresql://est03:Kx@7pw@db.example/est03"
                                           << "postgresql://est03:***@db.example/est03";
        QTest::newRow("raw / and @") << "postgresql://est03:Kx/7@pw@db.example/est03?sslmode=require"
                                     << "postgresql://est03:***@db.example/est03?sslmode=require";
        QTest::newRow("raw ? in password") << "postgresql://est03:Kx?7pw@db.example/est03"
                                           << "postgresql://est03:***@db.example/est03";
        QTest::newRow("empty user") << "postgres://:Kx7pw@db.example/est03" << "postgres://:***@db.example/est03";
        QTest::newRow("host list") << "postgresql://est03:Kx7pw@h1:5432,h2:5433/est03"
                                   << "postgresql://est03:***@h1:5432,h2:5433/est03";
        // URI, query parameters.
        QTest::newRow("password=") << "postgresql:///est03?host=/run/pg&password=Kx7pw&user=est03"
                                   << "postgresql:///est03?host=/run/pg&password=***&user=est03";
        QTest::newRow("sslpassword=") << "postgresql://db.example/est03?sslpassword=Kx7pw&sslmode=require"
                                      << "postgresql://db.example/est03?sslpassword=***&sslmode=require";
        QTest::newRow("Password= in another case") << "postgresql://db.example/est03?Password=Kx7pw"
                                                   << "postgresql://db.example/est03?Password=***";
        QTest::newRow("PASSWORD=") << "postgresql://db.example/est03?user=u&PASSWORD=Kx7pw"
                                   << "postgresql://db.example/est03?user=u&PASSWORD=***";
        QTest::newRow("SslPassword=") << "postgresql://db.example/est03?SslPassword=Kx7pw"
                                      << "postgresql://db.example/est03?SslPassword=***";
        QTest::newRow("percent-encoded key") << "postgresql://db.example/est03?pass%77ord=Kx7pw"
                                             << "postgresql://db.example/est03?pass%77ord=***";
        QTest::newRow("raw & in password") << "postgresql://db.example/est03?password=Kx&7pw&sslmode=require"
                                           << "postgresql://db.example/est03?password=***&sslmode=require";
        QTest::newRow("raw & and = in password") << "postgresql://db.example/est03?password=Kx&7p=w&sslmode=require"
                                                 << "postgresql://db.example/est03?password=***&sslmode=require";
        QTest::newRow("both places") << "postgresql://u:Kx7pw@db.example/est03?password=Qw8pw"
                                     << "postgresql://u:***@db.example/est03?password=***";
        // Schemes libpq does not take: the text is then a file name, and still masked.
        QTest::newRow("POSTGRESQL://") << "POSTGRESQL://est03:Kx7pw@db.example/est03"
                                       << "POSTGRESQL://est03:***@db.example/est03";
        QTest::newRow("postgressql://") << "postgressql://est03:Kx7pw@db.example/est03"
                                        << "postgressql://est03:***@db.example/est03";
        QTest::newRow("as an absolute file name") << "/home/ana/postgressql:/est03:Kx7pw@db.example/est03"
                                                  << "/home/ana/postgressql:/est03:***@db.example/est03";
        // Keyword form.
        QTest::newRow("keyword") << "host=db.example port=5432 password=Kx7pw dbname=est03"
                                 << "host=db.example port=5432 password=*** dbname=est03";
        QTest::newRow("keyword, blanks around =") << "host=db.example password = Kx7pw" << "host=db.example password = ***";
        QTest::newRow("keyword, quoted") << "host=db.example password='Kx 7\\'pw' user=est03"
                                         << "host=db.example password='***' user=est03";
        QTest::newRow("keyword, any case") << "HOST=db.example Password=Kx7pw sslPassword=Qw8pw"
                                           << "HOST=db.example Password=*** sslPassword=***";
        QTest::newRow("environment") << "PGPASSWORD=Kx7pw est03-sql" << "PGPASSWORD=*** est03-sql";
        // Messages.
        QTest::newRow("in a message") << "ORA-12541: cannot connect to postgresql://u:Kx7pw@db.example/est03 (timeout)"
                                      << "ORA-12541: cannot connect to postgresql://u:***@db.example/est03 (timeout)";
        QTest::newRow("libpq echoes the host read from a password")
            << "cannot connect to postgresql://u:Kx@7pw@db.example/est03 (could not translate host name "
               "\"7pw@db.example\" to address)"
            << "cannot connect to postgresql://u:***@db.example/est03 (could not translate host name \"***\" to address)";
        QTest::newRow("libpq echoes the port read from a password")
            << "postgresql://u:Kx/7pw@db.example:1/est03 (invalid integer value \"Kx\" for connection option \"port\")"
            << "postgresql://u:***@db.example:1/est03 (invalid integer value \"***\" for connection option \"port\")";
        QTest::newRow("libpq echoes a parameter split from a password")
            << "postgresql://h/db?password=Kx&7pw (missing key/value separator \"=\" in URI query parameter: \"7pw\")"
            << "postgresql://h/db?password=*** (missing key/value separator \"=\" in URI query parameter: \"***\")";
        QTest::newRow("decoded echo") << "postgresql://u:Kx%2F7pw@h/db (\"Kx/7pw\")" << "postgresql://u:***@h/db (\"***\")";
        // Nothing secret: unchanged.
        QTest::newRow("no password") << "postgresql://est03@db.example:5432/est03?sslmode=require&connect_timeout=2"
                                     << "postgresql://est03@db.example:5432/est03?sslmode=require&connect_timeout=2";
        QTest::newRow("socket in the query") << "postgresql:///est03?host=/tmp/est03-pg-x&user=postgres"
                                             << "postgresql:///est03?host=/tmp/est03-pg-x&user=postgres";
        QTest::newRow("keyword, no password") << "host=db.example port=5432" << "host=db.example port=5432";
        QTest::newRow("file") << "/home/ana/est03-demo.db" << "/home/ana/est03-demo.db";
        QTest::newRow("a report message") << "Campo Inválido: 12" << "Campo Inválido: 12";
        QTest::newRow("empty password") << "host=db user=u password=" << "host=db user=u password=";
        // libpq reads the next word as the value after "= ".
        QTest::newRow("value after blanks") << "host=db password= user=u" << "host=db password= ***";
    }
    void masksEveryForm()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        QCOMPARE(dbdetail::maskSecrets(text), masked);
        // Masking what is masked changes nothing.
        QCOMPARE(dbdetail::maskSecrets(masked), masked);
    }

    // The stand-alone login's error carries the URI of the settings, masked.
    // Nothing listens on port 1.
    void standAloneLoginNamesNoSecret_data()
    {
        QTest::addColumn<QString>("serverName");
        QTest::addColumn<QString>("shown");
        QTest::newRow("raw /") << "postgresql://est03:Kx/7pw@127.0.0.1:1/est03" << "postgresql://est03:***@127.0.0.1:1/est03";
        QTest::newRow("sslpassword") << "postgresql://127.0.0.1:1/est03?sslpassword=Kx7pw"
                                     << "postgresql://127.0.0.1:1/est03?sslpassword=***";
    }
    void standAloneLoginNamesNoSecret()
    {
        QFETCH(QString, serverName);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        QFile ini(dir.filePath(QStringLiteral("est03.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(("[Database]\nServerName=\"" + serverName + "\"\nUserName=operador\nPassword=Qw8pw\n").toUtf8());
        ini.close();
        qputenv("EST03_SETTINGS", ini.fileName().toUtf8());
        Database db;
        QString message;
        try {
            db.open();
        } catch (const DatabaseError &e) {
            message = e.message();
        }
        qunsetenv("EST03_SETTINGS");
        QVERIFY2(message.startsWith(QStringLiteral("ORA-12541: cannot connect to ") + shown), qPrintable(message));
        for (const char *piece : {"Kx", "7pw", "Qw8pw"})
            QVERIFY2(!message.contains(QLatin1String(piece)), qPrintable(message));
    }
};

QTEST_GUILESS_MAIN(TestSecrets)
#include "tst_secrets.moc"
