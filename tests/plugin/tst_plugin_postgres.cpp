// The EST03 library on a host's open PostgreSQL connection, driven as a host
// drives it: loaded with QLibrary, DBSync with the connection, the window,
// the report, LibExit; the connection stays the host's and stays open.

#include "HostSession.h"
#include "host/PgHostDatabase.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/PgConnection.h"
#include "platform/db/Query.h"
#include "plugin/DataModule_Library.h"
#include "plugin/EST03.h"
#include "platform/db/oracle/PgDialect.h"
#include "support/Est03Library.h"
#include "support/PgCluster.h"
#include "support/Widgets.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLibrary>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <libpq-fe.h>

// Slots run in declaration order on one cluster and one set of demo data. The lookup test ends
// without LibExit, so the order between it and the report test, which calls LibExit, matters. The
// stand-alone test does not go through the loaded library: it builds TDataModule_Library inside
// the test program.
class TstPluginPostgres : public QObject
{
    Q_OBJECT

    PgCluster m_cluster;
    // Holds est03.ini and is removed with the test object.
    QTemporaryDir m_dir;

    // Points EST03_SETTINGS at a settings file for this cluster with the given role password. A
    // failed QVERIFY in here leaves only this helper, not the slot that called it.
    void writeSettings(const QString &rolePassword)
    {
        QFile ini(m_dir.filePath("est03.ini"));
        // Truncating matters because standAloneLoginOnTheServer writes the file twice; the second
        // password replaces the first. The text may sit in QFile's buffer until ini is destroyed
        // on return, so a reader must start after that.
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(("[Database]\nServerName=" + m_cluster.uri() + "\nRolePassword=" + rolePassword + "\n").toUtf8());
        qputenv("EST03_SETTINGS", m_dir.filePath("est03.ini").toUtf8());
    }

private slots:
    void initTestCase()
    {
        // An exception that left a slot would end the test program; caught here it becomes a
        // failure with its text, and the other slots are skipped.
        try {
            m_cluster.start();
            DemoData::Options options;
            options.labels = 60;
            options.today = QDate(2024, 5, 20);
            // Has blanks and a non-ASCII letter, so it also tests the settings file's encoding and
            // parsing. standAloneLoginOnTheServer must use exactly the same text.
            options.rolePassword = QStringLiteral("s3gr3d0 com espaço");
            PgHostDatabase::generateDemo(m_cluster.uri(), options);
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
    }

    // Every lookup button of the window opens its list on the server, as on
    // SQLite (the lookups' statements are Oracle text: unnamed subqueries in
    // FROM, a text code beside the "all" row).
    void everyLookupOpensOnTheServer()
    {
        PGconn *host = dbdetail::pg::connect(m_cluster.uri());
        PgHostDatabase::openSession(host);
        oracle::pg::setUser(host, QStringLiteral("DEMO"));
        HostSession::Parameters session;
        session.userName = QStringLiteral("DEMO");
        // Goes before DBSync, which reads the session rows and deletes the marked ones.
        HostSession::writeSessionRows(host, session);
        Est03Library lib;
        QVERIFY2(lib.load(), qPrintable(lib.errorString()));
        QVERIFY(lib.resolved());
        // The argument that carries a bare sqlite3 pointer in the SQLite tests here points to a
        // tagged struct around the PGconn.
        EST03_PostgresConnection handle{EST03_POSTGRES_TAG, host};
        QVERIFY2(lib.DBSync(0, &handle, 0) == 0, lib.LastError());
        QCOMPARE(lib.Ex_F_REstoqueGeral(0, 0), 0);
        QWidget *form = visibleWindow("TF_REstoqueGeral");
        QVERIFY(form);
        auto *mix = form->findChild<QAbstractButton *>("ckbMixProduto");
        mix->click();
        // A guard, because the QVERIFY2 calls in the loop return early: the box is toggled back
        // and the window closed on that path too.
        const auto closeForm = qScopeGuard([form, mix] {
            mix->click();
            form->close();
        });

        // What comes up: a lookup list (its rows counted, then cancelled) or
        // anything else (a message, the error dialog: recorded and closed).
        QStringList seen;
        // Polls spent on an empty list. With a 20 ms interval, the fiftieth poll gives up after
        // about a second and records "0 rows", which the check in the loop rejects.
        int waited = 0;
        // Declared after seen and waited, which its handler captures by reference, so an early
        // return destroys the timer before them.
        QTimer watch;
        watch.setInterval(20);
        // Runs inside the event loop of the dialog that a click opens; without it a modal list
        // would hold b->click() for ever.
        connect(&watch, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *dlg = qobject_cast<QDialog *>(w);
                if (!dlg || !dlg->isVisible() || dlg == form)
                    continue;
                // The class name tells the lookups apart and picks the grid:
                // TF_PesquisaGlobal5Report keeps its rows in cxGrid1, the other lookups in
                // DBGrid1.
                const QByteArray kind = dlg->metaObject()->className();
                if (kind.startsWith("TF_Pesquisa")) {
                    const auto *grid = dlg->findChild<QAbstractItemView *>(
                        kind == "TF_PesquisaGlobal5Report" ? QStringLiteral("cxGrid1") : QStringLiteral("DBGrid1"));
                    const int rows = grid && grid->model() ? grid->model()->rowCount() : -1;
                    // A list may fill just after it shows: give it a moment.
                    if (rows <= 0 && ++waited < 50)
                        continue;
                    seen << QStringLiteral("%1 rows").arg(rows);
                    waited = 0;
                    dlg->reject();
                } else {
                    // Gathers the text of an unexpected dialog so that the failure message shows
                    // what came up instead of the list.
                    QStringList texts;
                    for (const QLabel *l : dlg->findChildren<QLabel *>())
                        texts << l->text();
                    for (const QTextEdit *t : dlg->findChildren<QTextEdit *>())
                        texts << t->toPlainText();
                    for (const QPlainTextEdit *t : dlg->findChildren<QPlainTextEdit *>())
                        texts << t->toPlainText();
                    seen << QStringLiteral("%1: %2").arg(QString::fromLatin1(kind), texts.join(u' ').simplified());
                    dlg->reject();
                }
            }
        });
        watch.start();
        for (const char *button : {"btn_empresa", "b_almoxarifado", "b_Linha", "b_Camara", "b_Contrato",
                                   "btnConservacao", "SpeedButton1", "btnMixProduto", "btnEspecieMovimento",
                                   "btnLoteAbate"}) {
            // Without this the previous button's entry would satisfy the wait below at once.
            seen.clear();
            auto *b = form->findChild<QAbstractButton *>(QLatin1String(button));
            QVERIFY2(b && b->isEnabled(), button);
            b->click();
            // A list may also open after click() has returned, so the wait keeps the event loop
            // running until the watcher has recorded something.
            QTRY_VERIFY2(!seen.isEmpty(), button);
            // Exactly one entry: "2 rows" passes, "0 rows" fails, and so does a list followed by a
            // message, which makes two entries.
            QVERIFY2(seen.size() == 1 && seen.first().endsWith(QStringLiteral(" rows"))
                         && !seen.first().startsWith(QStringLiteral("0 ")),
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(button), seen.join(QStringLiteral("; ")))));
        }
        watch.stop();
        // The library stays up for the next test, which ends it.
        dbdetail::pg::disconnect(host);
    }

    void reportOnTheHostsConnection()
    {
        PGconn *host = dbdetail::pg::connect(m_cluster.uri());
        PgHostDatabase::openSession(host);
        // Becomes n_value: 1 for the language row, 2 for the company row.
        int order = 0;
        for (const auto &[name, value] : QList<QPair<QString, QString>>{{"*BDE*LANGUAGE", "3"}, {"*BDE*DEFAULT COMPANY", "1"}})
            dbdetail::pg::exec(host, "INSERT INTO nuvra.nuvra_session (name, c_value, n_value) VALUES ($1, $2, $3)",
                               {name, value, ++order});
        // Lacks the *BDE* marker, so DBSync must leave it; the string_agg check below expects it
        // to be the sole row left.
        dbdetail::pg::exec(host, "INSERT INTO nuvra.nuvra_session VALUES ('HOST', 'keep', 0)");

        QLibrary lib(qEnvironmentVariable("EST03_BIN_DIR") + "/libEST03.so");
        QVERIFY2(lib.load(), qPrintable(lib.errorString()));
        auto DBSync = reinterpret_cast<EST03_DBSync_t>(lib.resolve("DBSync"));
        auto Ex_F_REstoqueGeral = reinterpret_cast<EST03_Ex_F_REstoqueGeral_t>(lib.resolve("Ex_F_REstoqueGeral"));
        auto LibExit = reinterpret_cast<EST03_LibExit_t>(lib.resolve("LibExit"));
        auto LastError = reinterpret_cast<EST03_LastError_t>(lib.resolve("EST03_LastError"));
        QVERIFY(DBSync && Ex_F_REstoqueGeral && LibExit && LastError);

        EST03_PostgresConnection handle{EST03_POSTGRES_TAG, host};
        QVERIFY2(DBSync(0, &handle, 0) == 0, LastError());
        // The marked rows were read and deleted in the host's session.
        QCOMPARE(dbdetail::pg::scalar(host, "SELECT string_agg(name, ',' ORDER BY name) FROM nuvra.nuvra_session"),
                 QStringLiteral("HOST"));

        QCOMPARE(Ex_F_REstoqueGeral(0, 0), 0);
        QWidget *form = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QLatin1String("F_REstoqueGeral"))
                form = w;
        QVERIFY(form);
        auto *visualiza = form->findChild<QAbstractButton *>("B_Visualiza");
        QVERIFY(visualiza);
        QCOMPARE(visualiza->text(), QStringLiteral("&View"));   // the host's language

        QString status;
        QStringList boxes;
        QTimer watch;
        watch.setInterval(20);
        // Works while visualiza->click() waits in the preview. Message boxes are accepted so that
        // they cannot block the run, and are reported afterwards through boxes.
        connect(&watch, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (!w->isVisible())
                    continue;
                if (auto *box = qobject_cast<QMessageBox *>(w)) {
                    boxes << box->text();
                    box->accept();
                } else if (w->objectName() == QLatin1String("TF_Preview")) {
                    // A label such as "3 página(s)" ends the wait, while one that starts with
                    // "Gerando" does not, even with the same ending. Rejecting the preview is what
                    // lets click() return.
                    auto *label = w->findChild<QLabel *>("L_Status");
                    // The preview lays the rest out behind the first page: the
                    // status names the count once the last page is there.
                    if (label && label->text().endsWith(QStringLiteral("página(s)"))
                        && !label->text().startsWith(QStringLiteral("Gerando"))) {
                        status = label->text();
                        static_cast<QDialog *>(w)->reject();
                    }
                }
            }
        });
        watch.start();
        // Returns once the watcher has closed the preview, so the timer can stop right after it
        // and status is already set.
        visualiza->click();
        watch.stop();
        QCOMPARE(boxes, QStringList());
        // The first digit must be 1 to 9, so an empty report with "0 página(s)" fails.
        QVERIFY2(status.contains(QRegularExpression("^[1-9][0-9]* página\\(s\\)$")), qPrintable(status));

        form->close();
        QCOMPARE(LibExit(), 0);
        // Still the host's connection, open and usable.
        QCOMPARE(PQstatus(host), CONNECTION_OK);
        // A boolean arrives from libpq as text, hence the comparison with "t".
        QCOMPARE(dbdetail::pg::scalar(host, "SELECT count(*) > 0 FROM nuvra.v_posicao_etiqueta"), QStringLiteral("t"));
        dbdetail::pg::disconnect(host);
    }

    // Without a host: the library logs in by itself to the server named by
    // its settings, sets the role (password checked by the server, bound,
    // never in the statement) and the company.
    void standAloneLoginOnTheServer()
    {
        // Written before the data module exists, so the module finds these settings whenever it
        // reads them.
        writeSettings(QStringLiteral("s3gr3d0 com espaço"));
        {
            // The inner scope destroys this module before the file is rewritten with the other
            // password.
            TDataModule_Library dm;
            Query q(dm.Database1);
            q.setSql({"select NUVRA.PKG_NUVRA.Get_Empresa EMPRESA, DUMMY from dual"});
            q.open();
            QVERIFY(dm.Database1.isPostgres());
            // Not attached means that the module opened the connection itself instead of taking a
            // host's.
            QVERIFY(!dm.Database1.isAttached());
            // Get_Empresa answers from the session, so 1 shows that the login also set the
            // company.
            QCOMPARE(q.asInteger("EMPRESA"), 1);
            QCOMPARE(q.asString("DUMMY"), QStringLiteral("X"));
        }
        writeSettings(QStringLiteral("outra"));
        TDataModule_Library dm;
        try {
            Query q(dm.Database1);
            q.setSql({"select 1 from dual"});
            q.open();
            // QFAIL records the failure and returns without throwing, so the catch below cannot
            // hide it.
            QFAIL("the login went through");
        } catch (const DatabaseError &e) {
            // ORA-01979 is Oracle's error for a wrong or missing role password; the PostgreSQL
            // side must report the same code.
            QVERIFY2(e.message().contains("ORA-01979"), qPrintable(e.message()));
            QVERIFY(!e.message().contains("outra"));
        }
        // The refused role must also undo the server login that came before it.
        QVERIFY(!dm.Database1.connected());
        qunsetenv("EST03_SETTINGS");
    }
};

// Supplies main() with a QApplication, which the windows need.
QTEST_MAIN(TstPluginPostgres)
#include "tst_plugin_postgres.moc"
