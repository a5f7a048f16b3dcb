// The demo host's session as the library meets it: the library loaded with
// QLibrary into a process that serves the host objects like est03-host does,
// logged in as a user of the demo database, its window driven with clicks.

#include "HostSession.h"
#include "support/Est03Library.h"
#include "support/Widgets.h"

#include "host/DemoData.h"
#include "host/HostConnection.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sqlite3.h>

namespace {

const char *const kRolePassword = "senha da função";

} // namespace

class TestHostSession : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;
    Est03Library m_lib;
    QStringList m_messages;   // every message or error window that came up
    QStringList m_lookup;     // codes listed by the last lookup dialog
    QTimer m_watch;

    // Acts on the modal windows while the call that opened them waits: reads
    // and closes a lookup, records and closes anything else.
    void watchWindows()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QDialog *>(w);
            if (!dialog || !dialog->isVisible() || dialog->objectName() == QLatin1String("F_REstoqueGeral"))
                continue;
            if (auto *grid = dialog->findChild<QTableView *>(QStringLiteral("DBGrid1"))) {
                for (int r = 0; r < grid->model()->rowCount(); ++r)
                    m_lookup << grid->model()->index(r, 0).data().toString();
            } else {
                auto *box = qobject_cast<QMessageBox *>(dialog);
                QString text = box ? box->text() : dialog->objectName();
                if (auto *memo = dialog->findChild<QPlainTextEdit *>())
                    text += QLatin1String(": ") + memo->toPlainText();
                m_messages << text;
            }
            dialog->reject();
        }
    }

    // Clicks the company lookup button of the EST03 window and returns the
    // codes its grid lists; the lookup is closed without a choice.
    QStringList companyLookup()
    {
        QWidget *form = visibleWindow("TF_REstoqueGeral");
        if (!form)
            return {QStringLiteral("no EST03 window")};
        auto *button = form->findChild<QAbstractButton *>(QStringLiteral("btn_empresa"));
        if (!button)
            return {QStringLiteral("no btn_empresa")};
        m_lookup.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        return m_lookup;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // What est03-host does first.
        HostSession::serveEveryConnection();
        m_path = m_dir.filePath(QStringLiteral("demo.db"));
        DemoData::Options o;
        o.labels = 300;
        o.today = QDate(2026, 3, 10);
        o.rolePassword = QString::fromUtf8(kRolePassword);
        DemoData::generateFile(m_path, o);

        QVERIFY2(m_lib.load(), qPrintable(m_lib.errorString()));
        QVERIFY(m_lib.resolved());
        m_watch.setInterval(20);
        connect(&m_watch, &QTimer::timeout, this, &TestHostSession::watchWindows);
    }

    void init()
    {
        m_messages.clear();
        m_watch.start();
    }

    void cleanup()
    {
        m_watch.stop();
        if (QWidget *w = visibleWindow("TF_REstoqueGeral"))
            w->close();
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
    }

    void cleanupTestCase()
    {
        m_lib.LibExit();
        qunsetenv("EST03_SETTINGS");
    }

    // First: before any DBSync the library logs in by itself, on its own
    // connection, with the installation's settings.
    void standAloneLoginGetsTheHostObjects()
    {
        QFile ini(m_dir.filePath(QStringLiteral("est03.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Database]\nServerName=%1\nUserName=demo\nRolePassword=%2\n")
                      .arg(m_path, QString::fromUtf8(kRolePassword)).toUtf8());
        ini.close();
        qputenv("EST03_SETTINGS", ini.fileName().toUtf8());

        QCOMPARE(m_lib.Ex_F_REstoqueGeral(0, 0), 0);
        QVERIFY2(visibleWindow("TF_REstoqueGeral"), m_lib.LastError());
        // The role, the company rights and the demo user all answered.
        QCOMPARE(companyLookup(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    }

    void companyLookupListsThePermittedCompanies_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("demo user") << QString::fromLatin1(DemoData::kDemoUser) << QStringList{"1", "2"};
        QTest::newRow("user of every company, lower case") << "nuvra" << QStringList{"1", "2", "105"};
    }
    void companyLookupListsThePermittedCompanies()
    {
        QFETCH(QString, user);
        QFETCH(QStringList, codes);
        sqlite3 *db = HostConnection::openFile(m_path, {.user = user});
        HostSession::Parameters p;
        p.serverName = m_path;
        p.userName = user;
        HostSession::writeSessionRows(db, p);
        QCOMPARE(m_lib.DBSync(0, db, 0), 0);
        QCOMPARE(m_lib.Ex_F_REstoqueGeral(0, 0), 0);
        QCOMPARE(companyLookup(), codes);
        sqlite3_close_v2(db);
    }
};

QTEST_MAIN(TestHostSession)
#include "tst_host_session.moc"
