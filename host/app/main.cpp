// est03-host: the demo host of the EST03 library.
//
//   est03-host [--db FILE|postgresql://...] [--user NAME] [--language 1|2|3]
//              [--non-modal] [--company N] [--labels N] [--seed S]
//              [--screenshot FILE.png] [--library PATH]
//
// Opens the demo database (generating it when missing), logs in as the user
// (the demo user by default), writes the session rows, loads the library
// with QLibrary, calls DBSync, Ex_F_REstoqueGeral and LibExit, as the ERP
// does.

#include "HostSession.h"

#include "host/DemoData.h"
#include "host/HostConnection.h"
#include "host/ToolStart.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/PgConnection.h"
#include "platform/db/Secrets.h"
#include "plugin/EST03.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLabel>
#include <QLibrary>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <sqlite3.h>

namespace
{
// Looks by object name among the visible top-level windows. A hidden or closed window gives null,
// which is how the polling in main learns that the user is done.
QWidget *est03Window()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String("F_REstoqueGeral"))
            return w;
    return nullptr;
}

int fail(const QString &message)
{
    std::fprintf(stderr, "est03-host: %s\n", qPrintable(dbdetail::maskSecrets(message)));
    return 1;
}

// What a modal dialog says: a message box's text, else its labels and memos.
QString dialogText(QWidget *dialog)
{
    // Asked first, because a message box also holds labels of its own, such as the one for its
    // icon.
    if (auto *box = qobject_cast<QMessageBox *>(dialog))
        return box->text();
    QStringList parts;
    for (QLabel *l : dialog->findChildren<QLabel *>())
        if (!l->text().trimmed().isEmpty())
            parts << l->text().trimmed();
    for (QPlainTextEdit *e : dialog->findChildren<QPlainTextEdit *>())
        if (!e->toPlainText().trimmed().isEmpty())
            parts << e->toPlainText().trimmed();
    return parts.join(QLatin1Char(' '));
}
}

// Checks all options before it creates the application, opens the database or loads the library,
// so a bad value has no side effects. After that the order is fixed: open, write the session rows,
// load, DBSync, show, LibExit, close. The exit code is 0 on success or help and 1 after any
// reported failure.
int main(int argc, char **argv)
{
    // Options first, with no application object: --help and bad options
    // need no display.
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Demo host of the EST03 stock report library."));
    const QCommandLineOption helpOpt = parser.addHelpOption();
    const QCommandLineOption dbOpt(QStringLiteral("db"), QStringLiteral("Demo database file (created when missing), or a postgresql:// URI."),
                                   QStringLiteral("file"), QDir::current().filePath(QStringLiteral("est03-demo.db")));
    const QCommandLineOption userOpt(QStringLiteral("user"),
                                     QStringLiteral("Database user to log in as (default %1).").arg(QLatin1String(DemoData::kDemoUser)),
                                     QStringLiteral("name"), QLatin1String(DemoData::kDemoUser));
    const QCommandLineOption langOpt(QStringLiteral("language"), QStringLiteral("1 Portuguese, 2 Spanish, 3 English."),
                                     QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption nonModalOpt(QStringLiteral("non-modal"), QStringLiteral("Show the window non-modally."));
    const QCommandLineOption companyOpt(QStringLiteral("company"), QStringLiteral("Default company (default 1)."),
                                        QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption labelsOpt(QStringLiteral("labels"), QStringLiteral("Labels of a new demo database."),
                                       QStringLiteral("n"), QStringLiteral("2000"));
    const QCommandLineOption seedOpt(QStringLiteral("seed"), QStringLiteral("Seed of a new demo database."),
                                     QStringLiteral("s"), QStringLiteral("1"));
    const QCommandLineOption shotOpt(QStringLiteral("screenshot"),
                                     QStringLiteral("Save a picture of the EST03 window and close it."),
                                     QStringLiteral("file.png"));
    const QCommandLineOption libOpt(QStringLiteral("library"),
                                    QStringLiteral("Path of the EST03 library (default: libEST03.so beside est03-host)."),
                                    QStringLiteral("path"));
    parser.addOptions({dbOpt, userOpt, langOpt, nonModalOpt, companyOpt, labelsOpt, seedOpt, shotOpt, libOpt});
    const QStringList args = ToolStart::arguments(argc, argv);
    // parse only reports, whereas process would need an application object and would end the
    // program itself; that is why help and errors are handled here.
    if (!parser.parse(args))
        return fail(parser.errorText());
    // addHelpOption also registers --help-all, which is an option apart from the one it returns.
    if (parser.isSet(helpOpt) || parser.isSet(QStringLiteral("help-all"))) {
        // Without an application object Qt does not know the program's name.
        std::fputs(qPrintable(parser.helpText().replace(QLatin1String("<executable_name>"), args.value(0))), stdout);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().constFirst()));

    bool ok = false;
    HostSession::Parameters params;
    // toInt clears ok for text that is no integer; the range check then refuses values such as 0
    // or 4.
    params.language = parser.value(langOpt).toInt(&ok);
    if (!ok || params.language < 1 || params.language > 3)
        return fail(QStringLiteral("--language takes 1, 2 or 3"));
    params.defaultCompany = parser.value(companyOpt).toInt(&ok);
    if (!ok)
        return fail(QStringLiteral("--company takes a whole number"));
    const qint64 labels = parser.value(labelsOpt).toLongLong(&ok);
    if (!ok || labels < 0)
        return fail(QStringLiteral("--labels takes a whole number >= 0"));
    const quint64 seed = parser.value(seedOpt).toULongLong(&ok);
    if (!ok)
        return fail(QStringLiteral("--seed takes a whole number >= 0"));
    // The one --db value selects the whole path: a URI goes to the PostgreSQL branch below,
    // anything else is taken as a file.
    const bool onServer = dbdetail::pg::isUri(parser.value(dbOpt));
    params.serverName = HostConnection::nameOf(parser.value(dbOpt));
    // Trimmed and put in capitals, so " demo " and "DEMO" name the same user; a name of blanks
    // ends up empty and is refused.
    params.userName = parser.value(userOpt).trimmed().toUpper();
    if (params.userName.isEmpty())
        return fail(QStringLiteral("--user takes a user name"));
    const bool screenshot = parser.isSet(shotOpt);
    // The picture is taken in the non-modal branch at the end, so --screenshot implies
    // --non-modal.
    const bool modal = !parser.isSet(nonModalOpt) && !screenshot;

    // Has to come before QApplication, because Qt looks at the variable while the application
    // object starts up.
    ToolStart::provideRuntimeDir();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("est03-host"));
    // applicationDirPath needs the application object, so the default path cannot be worked out
    // along with the other options.
    const QString libraryPath = parser.isSet(libOpt)
                                    ? parser.value(libOpt)
                                    : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libEST03.so"));

    // After a successful open exactly one of these two is set, and later code tells the kinds of
    // database apart by testing server.
    sqlite3 *db = nullptr;
    PGconn *server = nullptr;
    EST03_PostgresConnection serverHandle{EST03_POSTGRES_TAG, nullptr};
    try {
        HostConnection::Options o;
        o.user = params.userName;
        if (onServer) {
            server = HostConnection::openServer(parser.value(dbOpt), o);
            serverHandle.conn = server;
            HostSession::writeSessionRows(server, params);
        } else {
            // Must precede openFile, or the host's own connection would be opened without the
            // packages.
            HostSession::serveEveryConnection();
            o.createIfMissing = true;
            o.labels = labels;
            o.seed = seed;
            db = HostConnection::openFile(params.serverName, o);
            HostSession::writeSessionRows(db, params);
        }
    } catch (const std::exception &e) {
        if (server)
            dbdetail::pg::disconnect(server);
        return fail(QString::fromUtf8(e.what()));
    }
    // sqlite3_close does nothing on a null pointer, so only the server side needs a test.
    const auto closeConnection = [&] {
        sqlite3_close(db);
        if (server)
            dbdetail::pg::disconnect(server);
    };
    // DBSync takes one untyped handle for both databases: a SQLite connection goes in as it is, a
    // PostgreSQL one inside a tagged struct. That struct is a local of main and so outlives the
    // LibExit call.
    void *hostHandle = server ? static_cast<void *>(&serverHandle) : static_cast<void *>(db);

    QLibrary lib(libraryPath);
    if (!lib.load()) {
        closeConnection();
        return fail(lib.errorString());
    }
    auto DBSync = reinterpret_cast<EST03_DBSync_t>(lib.resolve("DBSync"));
    auto Ex_F_REstoqueGeral = reinterpret_cast<EST03_Ex_F_REstoqueGeral_t>(lib.resolve("Ex_F_REstoqueGeral"));
    auto LibExit = reinterpret_cast<EST03_LibExit_t>(lib.resolve("LibExit"));
    auto LastError = reinterpret_cast<EST03_LastError_t>(lib.resolve("EST03_LastError"));
    // All four are checked before the first call, so a library that lacks one is refused before
    // DBSync has run.
    if (!DBSync || !Ex_F_REstoqueGeral || !LibExit || !LastError) {
        closeConnection();
        return fail(QStringLiteral("%1 does not export the EST03 entry points").arg(lib.fileName()));
    }

    int rc = 0;
    // A screenshot runs unattended: a modal dialog (an error, a refusal) is
    // reported and closed instead of waiting for a user who is not there.
    QTimer modalWatch;
    // Started before DBSync because a dialog can come up inside either library call; its own event
    // loop keeps this timer firing while the call is blocked.
    if (screenshot) {
        QObject::connect(&modalWatch, &QTimer::timeout, &app, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog || !dialog->isVisible())
                return;
            // Setting rc here also keeps the picture from being taken later, since that step asks
            // for rc == 0.
            rc = fail(QStringLiteral("a dialog came up: %1").arg(dialogText(dialog)));
            // reject ends a QDialog with the negative result; a modal widget of another class can
            // only be closed.
            if (auto *d = qobject_cast<QDialog *>(dialog))
                d->reject();
            else
                dialog->close();
            // Queued rather than done at once, so the window is closed from the event loop after
            // this handler has returned, not in the middle of dismissing the dialog.
            QTimer::singleShot(0, &app, [] {
                if (QWidget *w = est03Window())
                    w->close();
            });
        });
        modalWatch.start(50);
    }
    // DBSync comes first because it hands the library its connection. Both calls answer 0 for
    // success, and the text of a failure is fetched from LastError straight away, before another
    // library call.
    if (DBSync(0, hostHandle, 0) != 0) {
        rc = fail(QStringLiteral("DBSync: %1").arg(QString::fromUtf8(LastError())));
    } else if (Ex_F_REstoqueGeral(0, modal ? 1 : 0) != 0) {
        rc = fail(QStringLiteral("Ex_F_REstoqueGeral: %1").arg(QString::fromUtf8(LastError())));
    } else if (!modal) {
        // The window belongs to the library; the host waits until the user closes it.
        QTimer watch;
        // Polls for the window every 200 ms and leaves app.exec once none is visible. If the
        // window is already gone when the loop starts, the first tick ends it.
        QObject::connect(&watch, &QTimer::timeout, &app, [&] {
            if (!est03Window())
                app.quit();
        });
        if (screenshot) {
            // Gives the window 800 ms to be laid out and painted. Closing it afterwards lets the
            // watch timer end the loop, at about 1000 ms if nothing else holds it up.
            QTimer::singleShot(800, &app, [&] {
                if (QWidget *w = est03Window()) {
                    // With rc already 1 a dialog was reported, so no picture is saved and the
                    // window is just closed.
                    if (rc == 0 && !w->grab().save(parser.value(shotOpt)))
                        rc = fail(QStringLiteral("cannot write %1").arg(parser.value(shotOpt)));
                    w->close();
                }
            });
        }
        watch.start(200);
        app.exec();
    }
    // Runs after a failed DBSync too, and before the connection is closed, because the library
    // still holds the handle until then.
    LibExit();
    // The connection is the host's: it is still open here, and closed by the host.
    closeConnection();
    return rc;
}
