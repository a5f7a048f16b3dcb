// A host with classes of its own named like the library's (Database, Query)
// and exporting them, as a host linked with -rdynamic does: the library
// still runs the report on its own code, and the host's classes serve the
// host alone.

#include "host/DemoData.h"
#include "host/HostDatabase.h"
#include "plugin/EST03.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLibrary>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <sqlite3.h>

// The host's own database classes. Their member functions have the same
// names as the library's (Database::open(), Database::handle(),
// Query::Query(Database &), Query::open(), Query::execSql() ...), and the
// host exports them.
#define HOST_EXPORT __attribute__((visibility("default")))
class HOST_EXPORT Database
{
public:
    explicit Database(const QString &databaseName);
    ~Database();
    void open();
    void close();
    sqlite3 *handle();
    static int calls;

private:
    QString m_file;
    sqlite3 *m_handle = nullptr;
};

class HOST_EXPORT Query
{
public:
    explicit Query(Database &db);
    ~Query();
    void setSqlText(const QString &text);
    void open();
    int execSql();
    qint64 first() const { return m_first; }
    static int calls;

private:
    Database *m_db;
    QString m_sql;
    qint64 m_first = 0;
};

int Database::calls = 0;
int Query::calls = 0;

Database::Database(const QString &databaseName) : m_file(databaseName) { ++calls; }
Database::~Database() { close(); }
void Database::open()
{
    ++calls;
    if (!m_handle && sqlite3_open(m_file.toUtf8().constData(), &m_handle) != SQLITE_OK)
        throw std::runtime_error("host: cannot open");
}
void Database::close()
{
    ++calls;
    sqlite3_close(m_handle);
    m_handle = nullptr;
}
sqlite3 *Database::handle()
{
    ++calls;
    open();
    return m_handle;
}

Query::Query(Database &db) : m_db(&db) { ++calls; }
Query::~Query() { ++calls; }
void Query::setSqlText(const QString &text) { m_sql = text; }
void Query::open()
{
    ++calls;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(m_db->handle(), m_sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error("host: cannot prepare");
    m_first = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
    sqlite3_finalize(st);
}
int Query::execSql()
{
    ++calls;
    open();
    return 0;
}

class TstHostSymbols : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void libraryRunsTheReportBesideTheHostsOwnClasses()
    {
        QVERIFY(dir.isValid());
        const QString file = dir.filePath("host.db");
        DemoData::Options options;
        options.labels = 40;
        options.today = QDate(2024, 5, 20);
        DemoData::generateFile(file, options);

        // The host works with its own classes on its own connection ...
        Database hostDb(file);
        Query count(hostDb);
        count.setSqlText("SELECT COUNT(*) FROM NUVRA__V_POSICAO_ETIQUETA");
        count.open();
        QVERIFY(count.first() > 0);
        HostDatabase::installPackages(hostDb.handle());

        // ... and hands that connection to the library.
        QLibrary lib(qEnvironmentVariable("EST03_BIN_DIR") + "/libEST03.so");
        QVERIFY2(lib.load(), qPrintable(lib.errorString()));
        auto DBSync = reinterpret_cast<EST03_DBSync_t>(lib.resolve("DBSync"));
        auto Ex_F_REstoqueGeral = reinterpret_cast<EST03_Ex_F_REstoqueGeral_t>(lib.resolve("Ex_F_REstoqueGeral"));
        auto LibExit = reinterpret_cast<EST03_LibExit_t>(lib.resolve("LibExit"));
        auto LastError = reinterpret_cast<EST03_LastError_t>(lib.resolve("EST03_LastError"));
        QVERIFY(DBSync && Ex_F_REstoqueGeral && LibExit && LastError);

        sqlite3 *handle = hostDb.handle();
        const int databaseCalls = Database::calls;
        const int queryCalls = Query::calls;
        QCOMPARE(DBSync(0, handle, 0), 0);
        QCOMPARE(Ex_F_REstoqueGeral(0, 0), 0);
        QWidget *form = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QLatin1String("F_REstoqueGeral"))
                form = w;
        QVERIFY(form);

        // The preview of the default report: wait for its pages, then close it.
        QString status;
        QStringList boxes;
        QTimer watch;
        watch.setInterval(20);
        connect(&watch, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (!w->isVisible())
                    continue;
                if (auto *box = qobject_cast<QMessageBox *>(w)) {
                    boxes << box->text();
                    box->accept();
                } else if (w->objectName() == QLatin1String("TF_Preview")) {
                    auto *label = w->findChild<QLabel *>("L_Status");
                    // The count shows once the last page is laid out.
                    if (label && label->text().endsWith(QStringLiteral("página(s)"))
                        && !label->text().startsWith(QStringLiteral("Gerando"))) {
                        status = label->text();
                        static_cast<QDialog *>(w)->reject();
                    }
                }
            }
        });
        watch.start();
        auto *visualiza = form->findChild<QAbstractButton *>("B_Visualiza");
        QVERIFY(visualiza);
        visualiza->click();
        watch.stop();
        QCOMPARE(boxes, QStringList());
        QVERIFY2(status.contains(QRegularExpression("^[1-9][0-9]* página\\(s\\)$")), qPrintable(status));

        // None of the library's work went through the host's classes.
        QCOMPARE(Database::calls, databaseCalls);
        QCOMPARE(Query::calls, queryCalls);
        form->close();
        QCOMPARE(LibExit(), 0);

        // The host's connection is still open and still the host's.
        Query again(hostDb);
        again.setSqlText("SELECT COUNT(*) FROM NUVRA__V_POSICAO_ETIQUETA");
        again.open();
        QCOMPARE(again.first(), count.first());
    }
};

QTEST_MAIN(TstHostSymbols)
#include "tst_host_symbols.moc"
