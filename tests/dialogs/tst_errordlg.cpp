/*
 * Drives the error dialog and the accounting inconsistency form against in-memory SQLite databases
 * that answer to the host's Oracle names. A typical test builds a Fixture, queues an action in
 * ModalHandler, then raises an error through Translate or ErrorGuard. That call blocks while a
 * modal window is up, so a timer finds the window and runs the action, and the checks follow once
 * the window has closed. Actions must therefore be queued before the error is raised. The handler
 * installed in ErrorGuard is shared by the whole process, and cleanup removes it after each test.
 */
#include "dialogs/TF_Erro.h"
#include "host/HostDatabase.h"
#include "dialogs/TF_ProcessarContabilizacaoInconsistencia.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/oracle/Oracle.h"
#include "platform/ui/ErrorGuard.h"
#include "support/HostSchemas.h"
#include "platform/ui/Messages.h"

#include <sqlite3.h>

#include "platform/report/PageModel.h"
#include "platform/report/PageRenderer.h"

#include <QAbstractItemModel>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace
{
// The host objects the dialog touches, on a private in-memory database. The
// accounting check's pending notes live in FIXTURE_PENDENTE: recording copies
// them into the inconsistency table, clearing forgets them.
const char *const kSchema = R"SQL(
CREATE TABLE NUVRA_FIS__EMPRESA (CODIGO_EMPRESA INTEGER PRIMARY KEY, RAZAO_SOCIAL TEXT NOT NULL, LOGOTIPO BLOB);
INSERT INTO NUVRA_FIS__EMPRESA VALUES (1, 'Frigorífico Boa Vista Ltda', NULL);
CREATE TABLE NUVRA_FIS__INCONSISTENCIA_CONTABILIZACAO (
  CODIGO_EMPRESA INTEGER, DATA REAL, CHAVE INTEGER, ESPECIE TEXT, DOCUMENTO TEXT, DESCRICAO_ERRO TEXT);
CREATE TABLE FIXTURE_PENDENTE AS SELECT * FROM NUVRA_FIS__INCONSISTENCIA_CONTABILIZACAO WHERE 0;
)SQL";

void exec(sqlite3 *db, const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        // The message is copied before it is freed, and both happen before QFAIL, which returns
        // from this function.
        const QString msg = QString::fromUtf8(err);
        sqlite3_free(err);
        QFAIL(qPrintable(msg));
    }
}

void mensagemErro(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // A recognisable translation: the user text names the error it came from.
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])));
    // Nine characters are exactly the error code: "ORA-01722: invalid number" gives "ORA-01722".
    const QByteArray out = ("Não foi possível concluir a operação (" + text.left(9) + ").").toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, needed because out dies when this function
    // returns.
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

// Runs a statement on the same connection that is calling the SQL function, so its effect is
// visible to the test's later queries. A failure becomes the error of the outer statement.
void runSql(sqlite3_context *ctx, const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(sqlite3_context_db_handle(ctx), sql, nullptr, nullptr, &err) != SQLITE_OK) {
        // SQLite copies the text here, so it can be freed right after.
        sqlite3_result_error(ctx, err, -1);
        sqlite3_free(err);
        return;
    }
    sqlite3_result_null(ctx);
}

// Copies without clearing, so the pending rows stay until zeraInconsistencia runs. SELECT * fits
// because the pending table was created from the target's own columns.
void gravaInconsistencia(sqlite3_context *ctx, int, sqlite3_value **)
{
    runSql(ctx, "INSERT INTO NUVRA_FIS__INCONSISTENCIA_CONTABILIZACAO SELECT * FROM FIXTURE_PENDENTE");
}

// Empties only the pending notes. A test that finds the inconsistency table empty as well is not
// seeing the work of this function.
void zeraInconsistencia(sqlite3_context *ctx, int, sqlite3_value **)
{
    runSql(ctx, "DELETE FROM FIXTURE_PENDENTE");
}

void getEmpresa(sqlite3_context *ctx, int, sqlite3_value **)
{
    // Company 1 is the one row that kSchema inserts.
    sqlite3_result_int(ctx, 1);
}

struct Fixture
{
    sqlite3 *handle = nullptr;
    Database db;

    // Pass false to leave the message function unregistered, so that looking up the user text
    // fails.
    explicit Fixture(bool withMessageFunction = true)
    {
        sqlite3_open(":memory:", &handle);
        useHostSchemas();
        oracle::install(handle);
        // A fixed clock keeps dates predictable; the tests expect the period "14/03/2026 a
        // 14/03/2026", which is this day.
        oracle::setClock(handle, QDateTime(QDate(2026, 3, 14), QTime(10, 30)));
        exec(handle, kSchema);
        if (withMessageFunction)
            sqlite3_create_function_v2(handle, "NUVRA__PKG_ERRO__MENSAGEM_ERRO", 1, SQLITE_UTF8, nullptr,
                                       mensagemErro, nullptr, nullptr, nullptr);
        // The double underscores stand where the host's names have dots: a query for
        // NUVRA_FIS.INCONSISTENCIA_CONTABILIZACAO reaches the table
        // NUVRA_FIS__INCONSISTENCIA_CONTABILIZACAO. Functions must be registered under the same
        // flattened form.
        sqlite3_create_function_v2(handle, "NUVRA_FIS__PKG_INCONSISTENCIA_CONTABIL__GRAVA_INCONSISTENCIA", 0,
                                   SQLITE_UTF8, nullptr, gravaInconsistencia, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(handle, "NUVRA_FIS__PKG_INCONSISTENCIA_CONTABIL__ZERA_INCONSISTENCIA", 0,
                                   SQLITE_UTF8, nullptr, zeraInconsistencia, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(handle, "NUVRA__PKG_NUVRA__GET_EMPRESA", 0, SQLITE_UTF8, nullptr, getEmpresa,
                                   nullptr, nullptr, nullptr);
        db.attach(handle);
    }

    ~Fixture()
    {
        // Detached first, so that db is not left holding a closed connection.
        db.detach();
        sqlite3_close(handle);
    }

    // Adds a note to the pending table only; it reaches the inconsistency table when something
    // records it. The const char texts are read as UTF-8.
    void addPending(int empresa, const QDate &data, int chave, const char *especie, const char *documento,
                    const QString &descricao)
    {
        Query q(db);
        q.setSqlText(QStringLiteral("insert into FIXTURE_PENDENTE values (:e, :d, :c, :esp, :doc, :descr)"));
        q.setParam("e", empresa);
        q.setParam("d", data);
        q.setParam("c", chave);
        q.setParam("esp", QString::fromUtf8(especie));
        q.setParam("doc", QString::fromUtf8(documento));
        q.setParam("descr", descricao);
        q.execSql();
    }

    int count(const char *table)
    {
        Query q(db);
        // A table name cannot be a bound parameter, so it is joined into the text. Both dotted
        // host names and plain fixture names work.
        q.setSqlText(QStringLiteral("select count(*) n from ") + QLatin1String(table));
        q.open();
        return int(q.asInteger("n"));
    }
};

// Acts on the next modal window once it is up (the handler blocks in exec()).
// Records the class of every modal window it met.
class ModalHandler : public QObject
{
public:
    using Action = std::function<void(QWidget *)>;

    // Queues one action for one window; several calls are served first in, first out. Call it
    // before the code that opens the window, since that code does not return until the window
    // closes.
    void expect(Action action)
    {
        m_actions.append(std::move(action));
        if (!m_timer.isActive()) {
            m_timer.setInterval(5);
            // The timer stops when the queue runs dry and a later expect starts it again; the
            // unique connection keeps poll from being connected twice.
            connect(&m_timer, &QTimer::timeout, this, &ModalHandler::poll, Qt::UniqueConnection);
            m_timer.start();
        }
    }

    // Class names in the order the windows were met, added before the action runs, so a failing
    // action still leaves its window listed.
    QStringList seen;
    // Windows that were still visible after their action; cleanup turns a non-empty list into a
    // test failure.
    QStringList stillOpen;

private:
    // Runs from the timer inside the modal window's own event loop. Each new window uses up one
    // action; with no visible modal window it simply waits for the next tick.
    void poll()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || m_actions.isEmpty())
            return;
        // One window must not use up two actions, for example while it is still active on a later
        // tick.
        if (w == m_last)
            return;
        m_last = w;
        seen << QString::fromLatin1(w->metaObject()->className());
        Action a = m_actions.takeFirst();
        // A failed QVERIFY inside the action only returns from the action, possibly before it
        // closed the window; the check below covers that case.
        a(w);
        // A window the action failed to close would block the test for good.
        if (w->isVisible()) {
            stillOpen << seen.last();
            w->close();
        }
        if (m_actions.isEmpty())
            m_timer.stop();
    }

    QList<Action> m_actions;
    QTimer m_timer;
    // A QPointer turns null when the window is destroyed, so a later window that happens to get
    // the same address is not taken for the old one.
    QPointer<QWidget> m_last;
};

void saveShot(QWidget *w, const char *name)
{
    // Screenshots for the documentation, only when asked for.
    const QString dir = qEnvironmentVariable("EST03_SCREENSHOTS");
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + QLatin1String(name));
}

void throwError(const QString &text)
{
    throw DatabaseError(text);
}
}

class TstErrorDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<ModalHandler> modal;

    static QPlainTextEdit *memo(QWidget *dlg) { return dlg->findChild<QPlainTextEdit *>("Memo1"); }

private slots:
    void init() { modal = std::make_unique<ModalHandler>(); }
    void cleanup()
    {
        // The list is copied out before the handler is destroyed. The check comes last because a
        // failing QVERIFY2 returns at once and would skip the resets above it.
        const QStringList stillOpen = modal->stillOpen;
        modal.reset();
        ErrorGuard::setHandler(nullptr);
        QVERIFY2(stillOpen.isEmpty(), qPrintable(stillOpen.join(", ") + " did not close"));
    }

    void showsTheHostMessageAndClosesWithOkOrEnter_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("OK button") << "ok";
        QTest::newRow("Enter key") << "return";
        QTest::newRow("keypad Enter") << "enter";
    }

    void showsTheHostMessageAndClosesWithOkOrEnter()
    {
        QFETCH(QString, how);
        Fixture fx;
        TF_Erro dlg;
        dlg.setDatabase(&fx.db);
        QString shown;
        // Reads the memo while the dialog is up, since Translate returns only after it has closed.
        modal->expect([&](QWidget *w) {
            shown = memo(w)->toPlainText();
            saveShot(w, "error-dialog.png");
            // A key reaches the window's shortcuts only once the window is active.
            if (how != "ok")
                QVERIFY(QTest::qWaitForWindowActive(w));
            if (how == "ok")
                w->findChild<QPushButton *>("SpeedButton1")->click();
            else if (how == "return")
                QTest::keyClick(memo(w), Qt::Key_Return);
            else
                QTest::keyClick(memo(w), Qt::Key_Enter, Qt::KeypadModifier);
        });
        dlg.Translate(nullptr, std::make_exception_ptr(DatabaseError("ORA-01722: invalid number")));
        QCOMPARE(modal->seen, QStringList{"TF_Erro"});
        QCOMPARE(shown, QStringLiteral("Não foi possível concluir a operação (ORA-01722)."));
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(!dlg.isVisible());
        // The original text is kept untranslated beside the message shown to the user.
        QCOMPARE(dlg.technicalMessage(), QStringLiteral("ORA-01722: invalid number"));
    }

    void copiesBothTextsUnderTheirHeaders()
    {
        Fixture fx;
        TF_Erro dlg;
        dlg.setDatabase(&fx.db);
        modal->expect([](QWidget *w) {
            auto *copy = w->findChild<QAction *>("Copiarinformaestcnicas1");
            QVERIFY(copy);
            // Triggering the action directly spares the test from opening a menu. OK is pressed
            // afterwards so that Translate can return.
            copy->trigger();
            w->findChild<QPushButton *>("SpeedButton1")->click();
        });
        dlg.Translate(nullptr, std::make_exception_ptr(DatabaseError("ORA-00001: unique constraint violated")));
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("****** Mensagem Exibida ******\n"
                                "Não foi possível concluir a operação (ORA-00001).\n"
                                "\n"
                                "****** Mensagem Técnica ******\n"
                                "ORA-00001: unique constraint violated\n"));
    }

    void failingMessageQueryStillShowsTheError_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("message function missing") << "missing";
        QTest::newRow("connection lost") << "lost";
        QTest::newRow("no database yet") << "none";
    }

    // Whichever way the translation fails, the user must see the original error, and the technical
    // text must hold both the original and the reason the lookup failed.
    void failingMessageQueryStillShowsTheError()
    {
        QFETCH(QString, failure);
        Fixture fx(failure != "missing");
        TF_Erro dlg;
        dlg.setDatabase(failure == "none" ? nullptr : &fx.db);
        if (failure == "lost") {
            // The server is gone: every statement fails from here on.
            sqlite3_create_function_v2(fx.handle, "NUVRA__PKG_ERRO__MENSAGEM_ERRO", 1, SQLITE_UTF8, nullptr,
                                       [](sqlite3_context *ctx, int, sqlite3_value **) {
                                           sqlite3_result_error(ctx, "ORA-03113: end-of-file on communication channel", -1);
                                       },
                                       nullptr, nullptr, nullptr);
        }
        QString shown;
        modal->expect([&](QWidget *w) {
            shown = memo(w)->toPlainText();
            w->findChild<QPushButton *>("SpeedButton1")->click();
        });
        dlg.Translate(nullptr, std::make_exception_ptr(DatabaseError("ORA-01400: cannot insert NULL")));
        QCOMPARE(modal->seen, QStringList{"TF_Erro"});
        QCOMPARE(shown, QStringLiteral("ORA-01400: cannot insert NULL"));
        // Only the start is compared, because the text after "mensagem_erro: " depends on which
        // failure was set up.
        QVERIFY(dlg.technicalMessage().startsWith(QStringLiteral("ORA-01400: cannot insert NULL\n\nmensagem_erro: ")));
    }

    // The upper-case CTB_ONLINE in the message selects the accounting route. With nothing pending
    // there is no row to list, so neither the list, nor the error dialog, nor a message box may
    // appear.
    void accountingErrorWithoutRowsShowsNothing()
    {
        Fixture fx;
        MessageRecorder rec;
        TF_Erro dlg;
        dlg.install(fx.db);
        const bool ok = ErrorGuard::run(nullptr, [] {
            throwError("ORA-20001: ORA-06512: at \"NUVRA_FIS.CTB_ONLINE\", line 12\nORA-06512: at line 1");
        });
        // The guard returns false because the function it ran threw.
        QVERIFY(!ok);
        QVERIFY(modal->seen.isEmpty());
        QVERIFY(rec.records().isEmpty());
        QVERIFY(!dlg.isVisible());
        QCOMPARE(fx.count("NUVRA_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
    }

    void accountingErrorWithRowsOpensTheListAndEmptiesTheTable()
    {
        Fixture fx;
        fx.addPending(1, QDate(2026, 3, 14), 778, "NFE", "12345", QStringLiteral("Conta contábil não cadastrada"));
        // Added second but dated a day earlier, and with 300 characters, so this one row tests
        // both the ordering and the cut at 250.
        fx.addPending(1, QDate(2026, 3, 13), 779, "NFS", "200", QString(300, QLatin1Char('x')));
        MessageRecorder rec;
        TF_Erro dlg;
        dlg.install(fx.db);
        QStringList firstRow;
        QString footer, caption, empresa, periodo;
        // Starts at -1 so that an action that never ran cannot pass for an empty list.
        int rows = -1;
        modal->expect([&](QWidget *w) {
            auto *form = qobject_cast<TF_ProcessarContabilizacaoInconsistencia *>(w);
            // The cast gives null if the ordinary error dialog came up instead; the action then
            // stops and ModalHandler closes the window.
            QVERIFY(form);
            caption = form->windowTitle();
            empresa = form->sEmpresaContabil;
            periodo = form->sPeriodoContabil;
            auto *grid = form->findChild<QTableView *>("cxGrid1");
            rows = grid->model()->rowCount();
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                firstRow << grid->model()->index(0, c).data().toString();
            footer = form->findChild<QLabel *>("lblTotalEmpresa")->text();
            saveShot(form, "inconsistency-list.png");
            form->findChild<QToolButton *>("B_Sair")->click();
        });
        ErrorGuard::run(nullptr, [] { throwError("ORA-20999: erro em CTB_ONLINE ao contabilizar a nota"); });
        QCOMPARE(modal->seen, QStringList{"TF_ProcessarContabilizacaoInconsistencia"});
        QVERIFY(rec.records().isEmpty());
        QCOMPARE(caption, QStringLiteral("Inconsistências Contábeis"));
        QCOMPARE(rows, 2);
        // Ordered by date: the note of the 13th comes first; the grid shows
        // only the first 250 characters of the description.
        QCOMPARE(firstRow, (QStringList{"1", "13/03/2026", "779", "NFS", "200", QString(250, QLatin1Char('x'))}));
        QCOMPARE(footer, QStringLiteral("Total:2"));
        // Only the unaccented letters are turned into capitals: the í of "Frigorífico" stays
        // small.
        QCOMPARE(empresa, QStringLiteral("FRIGORíFICO BOA VISTA LTDA"));
        QCOMPARE(periodo, QStringLiteral("14/03/2026 a 14/03/2026"));
        // Closing the list must leave neither recorded nor pending notes, or the next accounting
        // error would show these again.
        QCOMPARE(fx.count("NUVRA_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
        QCOMPARE(fx.count("FIXTURE_PENDENTE"), 0);
    }

    // The marker is matched by case, so "ctb_online" is an ordinary error. The pending row is
    // there to show a wrong turn: the accounting route would have recorded and cleared it, while
    // here its count stays 1.
    void lowerCaseMarkerGoesTheNormalWay()
    {
        Fixture fx;
        fx.addPending(1, QDate(2026, 3, 14), 1, "NFE", "1", QStringLiteral("x"));
        TF_Erro dlg;
        dlg.install(fx.db);
        modal->expect([](QWidget *w) { w->findChild<QPushButton *>("SpeedButton1")->click(); });
        ErrorGuard::run(nullptr, [] { throwError("ORA-20001: ctb_online falhou"); });
        QCOMPARE(modal->seen, QStringList{"TF_Erro"});
        QCOMPARE(dlg.technicalMessage(), QStringLiteral("ORA-20001: ctb_online falhou"));
        // Nothing was recorded nor cleared.
        QCOMPARE(fx.count("NUVRA_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
        QCOMPARE(fx.count("FIXTURE_PENDENTE"), 1);
    }

    // The clean-up must not depend on the list having opened: both tables end up empty even though
    // building the form throws.
    void failingListStillEmptiesTheTable()
    {
        Fixture fx;
        fx.addPending(1, QDate(2026, 3, 14), 1, "NFE", "1", QStringLiteral("x"));
        // The list cannot be created: the company name is not readable.
        exec(fx.handle, "DROP TABLE NUVRA_FIS__EMPRESA");
        MessageRecorder rec;
        TF_Erro dlg;
        dlg.install(fx.db);
        ErrorGuard::run(nullptr, [] { throwError("ORA-20001: CTB_ONLINE"); });
        QVERIFY(modal->seen.isEmpty());
        // The failure leaves the handler, and the guard shows the error as raised.
        QCOMPARE(rec.texts(), QStringList{"ORA-20001: CTB_ONLINE"});
        QCOMPARE(fx.count("NUVRA_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
        QCOMPARE(fx.count("FIXTURE_PENDENTE"), 0);
    }

    void guardedHandlerErrorReachesTheDialog()
    {
        Fixture fx;
        TF_Erro dlg;
        dlg.install(fx.db);
        QVERIFY(dlg.isInstalled());
        QPushButton button("Visualiza");
        QObject::connect(&button, &QPushButton::clicked, &button, [&button] {
            // The guard sits inside the slot, because an exception must not travel through Qt's
            // signal delivery.
            ErrorGuard::run(&button, [] { throwError("ORA-00942: table or view does not exist"); });
        });
        QString shown;
        modal->expect([&](QWidget *w) {
            shown = memo(w)->toPlainText();
            w->findChild<QPushButton *>("SpeedButton1")->click();
        });
        // click runs the slot directly and returns only after the dialog has closed, so the checks
        // can follow at once.
        button.click();
        QCOMPARE(modal->seen, QStringList{"TF_Erro"});
        QCOMPARE(shown, QStringLiteral("Não foi possível concluir a operação (ORA-00942)."));
    }

    void errorWhileTheDialogIsUpIsNotLost()
    {
        // A second error raised from the dialog's own event loop cannot reuse
        // the dialog: it gets a plain box with its translated message.
        Fixture fx;
        TF_Erro dlg;
        dlg.setDatabase(&fx.db);
        MessageRecorder rec;
        modal->expect([&](QWidget *w) {
            // This inner call returns while the first dialog is still open, because its message
            // goes to the recorder instead of a second modal window.
            dlg.Translate(nullptr, std::make_exception_ptr(DatabaseError("ORA-00054: resource busy")));
            w->findChild<QPushButton *>("SpeedButton1")->click();
        });
        dlg.Translate(nullptr, std::make_exception_ptr(DatabaseError("ORA-01722: invalid number")));
        QCOMPARE(rec.texts(), QStringList{"Não foi possível concluir a operação (ORA-00054)."});
        // The nested error must not overwrite the texts of the first one.
        QCOMPARE(dlg.shownMessage(), QStringLiteral("Não foi possível concluir a operação (ORA-01722)."));
        QCOMPARE(dlg.technicalMessage(), QStringLiteral("ORA-01722: invalid number"));
    }

    void destroyedDialogUninstallsItself()
    {
        Fixture fx;
        {
            TF_Erro dlg;
            dlg.install(fx.db);
            QVERIFY(ErrorGuard::hasCustomHandler());
        }
        QVERIFY(!ErrorGuard::hasCustomHandler());
        MessageRecorder rec;
        ErrorGuard::run(nullptr, [] { throwError("ORA-01722: invalid number"); });
        // Without the dialog there is no translation: the guard shows the raw text.
        QCOMPARE(rec.texts(), QStringList{"ORA-01722: invalid number"});
    }

    void reportListsEveryRowWithTheWholeDescription()
    {
        Fixture fx;
        fx.addPending(1, QDate(2026, 3, 14), 778, "NFE", "12345", QStringLiteral("Conta contábil não cadastrada"));
        fx.addPending(1, QDate(2026, 3, 13), 779, "NFS", "200", QString(300, QLatin1Char('x')));
        Query grava(fx.db);
        // Moves the notes into the table directly, since the form is opened here without the error
        // route that would record them.
        grava.setSqlText("insert into NUVRA_FIS.INCONSISTENCIA_CONTABILIZACAO select * from FIXTURE_PENDENTE");
        grava.execSql();

        TF_ProcessarContabilizacaoInconsistencia form(fx.db);
        const auto pages = form.GeraRelatorio();
        QCOMPARE(pages->pageCount(), 1);
        if (!qEnvironmentVariableIsEmpty("EST03_SCREENSHOTS"))
            report::PageRenderer::pageImage(*pages, 0, 4.0)
                .save(qEnvironmentVariable("EST03_SCREENSHOTS") + "/inconsistency-report.png");
        const QStringList texts = pages->pageTexts(0);
        // Each entry must equal a whole text item on the page, not merely be part of one.
        for (const char *expected : {"Relação Inconsistências Contabilização", "Empresa:", "FRIGORíFICO BOA VISTA LTDA",
                                     "Período:", "14/03/2026 a 14/03/2026", "Espécie", "Descrição", "13/03/2026",
                                     "779", "NFS", "12345", "Conta contábil não cadastrada",
                                     "Nuvra - Sistemas Corporativos - RB", "Emissão:", "Pag.:"})
            QVERIFY2(texts.contains(QString::fromUtf8(expected)), expected);
        // The report prints the whole description, over several lines, where
        // the grid shows 250 characters.
        int xs = 0;
        for (const QString &t : texts)
            if (!t.isEmpty() && t.count(QLatin1Char('x')) == t.size())
                xs += int(t.size());
        QCOMPARE(xs, 300);
        // The note of the 13th comes first.
        QVERIFY(texts.indexOf("13/03/2026") < texts.indexOf("14/03/2026"));
    }

    void imprimeSendsTheReportToThePrinter()
    {
        Fixture fx;
        fx.addPending(1, QDate(2026, 3, 14), 778, "NFE", "12345", QStringLiteral("Conta contábil não cadastrada"));
        Query grava(fx.db);
        grava.setSqlText("insert into NUVRA_FIS.INCONSISTENCIA_CONTABILIZACAO select * from FIXTURE_PENDENTE");
        grava.execSql();
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // Printing to a PDF file gives the test something to read back; the temporary folder
        // deletes it at the end.
        printer.setOutputFileName(dir.filePath("relatorio.pdf"));

        TF_ProcessarContabilizacaoInconsistencia form(fx.db);
        // Set before the click, with the printer declared ahead of the form so that it lives
        // longer.
        form.setPrinter(&printer);
        MessageRecorder rec;
        auto *imprime = form.findChild<QToolButton *>("B_Imprime");
        QVERIFY(imprime);
        QCOMPARE(imprime->text(), QStringLiteral("&Imprime"));
        imprime->click();
        QVERIFY(rec.records().isEmpty());

        QProcess p;
        // Needs the pdftotext program on the path; if it cannot start, waitForFinished returns
        // false and the test fails. The final "-" sends the text to standard output.
        p.start("pdftotext", {"-layout", dir.filePath("relatorio.pdf"), "-"});
        QVERIFY(p.waitForFinished());
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(text.contains("Relação Inconsistências Contabilização"), qPrintable(text));
        QVERIFY(text.contains("Conta contábil não cadastrada"));
        QVERIFY(text.contains("FRIGORíFICO BOA VISTA LTDA"));
    }

    void imprimeWithoutAPrinterSaysSo()
    {
        Fixture fx;
        QPrinter nowhere(QPrinter::HighResolution);
        nowhere.setOutputFormat(QPrinter::PdfFormat);   // a PDF device without a file
        TF_ProcessarContabilizacaoInconsistencia form(fx.db);
        form.setPrinter(&nowhere);
        MessageRecorder rec;
        form.findChild<QToolButton *>("B_Imprime")->click();
        QCOMPARE(rec.texts(), QStringList{"Nenhuma impressora disponível para imprimir o relatório."});
    }

    void withTheHostDatabase()
    {
        // The host's own accounting check and message function, end to end.
        sqlite3 *h = nullptr;
        sqlite3_open(":memory:", &h);
        HostDatabase::createSchema(h);
        HostDatabase::installPackages(h);
        {
            Database db;
            db.attach(h);
            // Opens a query even for the calls made for their effect, because a function in a
            // select runs only when the row is fetched.
            auto run = [&db](const QString &sql) {
                Query q(db);
                q.setSqlText(sql);
                q.open();
            };
            run("insert into NUVRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) values (1, 'Frigorífico Teste')");
            run("select NUVRA.PKG_NUVRA.SET_EMPRESA(1) from dual");
            // Two notes under different keys, which is why the list must show 2 rows.
            for (int chave : {10, 11})
                run(QStringLiteral("select NUVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA"
                                   "(1, 46000, %1, 'NFE', '55', 'Conta sem centro de custo') from dual").arg(chave));
            MessageRecorder rec;
            TF_Erro dlg;
            dlg.install(db);
            QPushButton button("Contabiliza");
            QObject::connect(&button, &QPushButton::clicked, &button, [&] {
                // The check raises an error while notes are pending, and that error opens the
                // list. The same statement is run unguarded further down, where an error would
                // fail the test.
                ErrorGuard::run(&button, [&] { run("select NUVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.VERIFICA_INCONSISTENCIA from dual"); });
            });
            int rows = -1;
            modal->expect([&](QWidget *w) {
                rows = w->findChild<QTableView *>("cxGrid1")->model()->rowCount();
                w->close();
            });
            button.click();
            QCOMPARE(modal->seen, QStringList{"TF_ProcessarContabilizacaoInconsistencia"});
            QCOMPARE(rows, 2);
            QVERIFY(rec.records().isEmpty());
            Query count(db);
            count.setSqlText("select count(*) n from NUVRA_FIS.INCONSISTENCIA_CONTABILIZACAO");
            count.open();
            QCOMPARE(count.asInteger("n"), 0);
            // Nothing is pending any more: the check passes.
            run("select NUVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.VERIFICA_INCONSISTENCIA from dual");

            QString shown;
            modal->expect([&](QWidget *w) {
                shown = memo(w)->toPlainText();
                w->findChild<QPushButton *>("SpeedButton1")->click();
            });
            ErrorGuard::run(nullptr, [&] { run("select TO_NUMBER('12a') from dual"); });
            QCOMPARE(shown, QStringLiteral("Número inválido: um dos valores informados não é um número."));
            QCOMPARE(dlg.technicalMessage(), QStringLiteral("ORA-01722: invalid number"));
            db.detach();
        }
        sqlite3_close(h);
    }

    void totalFooterText_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << 0 << "Total:0";
        QTest::newRow("below a thousand") << 999 << "Total:999";
        // Thousands are grouped with the Brazilian separator.
        QTest::newRow("thousands") << 1234567 << "Total:1.234.567";
    }

    void totalFooterText()
    {
        QFETCH(int, rows);
        QFETCH(QString, text);
        // The text is built by a static function, so no form or database is needed to test the
        // grouping.
        QCOMPARE(TF_ProcessarContabilizacaoInconsistencia::totalText(rows), text);
    }
};

QTEST_MAIN(TstErrorDialog)
#include "tst_errordlg.moc"
