// est03-host: the demo host of the EST03 library.
//
//   est03-host [--db FILE] [--language 1|2|3] [--non-modal] [--company N]
//              [--labels N] [--seed S] [--screenshot FILE.png] [--library PATH]
//
// Opens the demo database (generating it when missing), writes the session
// rows, loads the library with QLibrary, calls DBSync, Ex_F_REstoqueGeral
// and LibExit, as the ERP does.

#include "HostSession.h"

#include "platform/db/DatabaseError.h"
#include "plugin/EST03.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLibrary>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <sqlite3.h>

namespace
{
QWidget *est03Window()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String("F_REstoqueGeral"))
            return w;
    return nullptr;
}

int fail(const QString &message)
{
    std::fprintf(stderr, "est03-host: %s\n", qPrintable(message));
    return 1;
}
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("est03-host"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Demo host of the EST03 stock report library."));
    parser.addHelpOption();
    const QCommandLineOption dbOpt(QStringLiteral("db"), QStringLiteral("Demo database file (created when missing)."),
                                   QStringLiteral("file"), QDir::current().filePath(QStringLiteral("est03-demo.db")));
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
    const QCommandLineOption libOpt(QStringLiteral("library"), QStringLiteral("Path of the EST03 library."),
                                    QStringLiteral("path"),
                                    QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libEST03.so")));
    parser.addOptions({dbOpt, langOpt, nonModalOpt, companyOpt, labelsOpt, seedOpt, shotOpt, libOpt});
    parser.process(app);

    bool ok = false;
    HostSession::Parameters params;
    params.language = parser.value(langOpt).toInt(&ok);
    if (!ok || params.language < 1 || params.language > 3)
        return fail(QStringLiteral("--language takes 1, 2 or 3"));
    params.defaultCompany = parser.value(companyOpt).toInt(&ok);
    if (!ok)
        return fail(QStringLiteral("--company takes a whole number"));
    params.serverName = QFileInfo(parser.value(dbOpt)).absoluteFilePath();
    params.userName = QStringLiteral("DEMO");
    const bool screenshot = parser.isSet(shotOpt);
    const bool modal = !parser.isSet(nonModalOpt) && !screenshot;

    sqlite3 *db = nullptr;
    try {
        db = HostSession::open(params.serverName, true, parser.value(labelsOpt).toLongLong(),
                               parser.value(seedOpt).toULongLong());
        HostSession::writeSessionRows(db, params);
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }

    QLibrary lib(parser.value(libOpt));
    if (!lib.load()) {
        sqlite3_close(db);
        return fail(lib.errorString());
    }
    auto DBSync = reinterpret_cast<EST03_DBSync_t>(lib.resolve("DBSync"));
    auto Ex_F_REstoqueGeral = reinterpret_cast<EST03_Ex_F_REstoqueGeral_t>(lib.resolve("Ex_F_REstoqueGeral"));
    auto LibExit = reinterpret_cast<EST03_LibExit_t>(lib.resolve("LibExit"));
    auto LastError = reinterpret_cast<EST03_LastError_t>(lib.resolve("EST03_LastError"));
    if (!DBSync || !Ex_F_REstoqueGeral || !LibExit || !LastError) {
        sqlite3_close(db);
        return fail(QStringLiteral("%1 does not export the EST03 entry points").arg(lib.fileName()));
    }

    int rc = 0;
    if (DBSync(0, db, 0) != 0) {
        rc = fail(QStringLiteral("DBSync: %1").arg(QString::fromUtf8(LastError())));
    } else if (Ex_F_REstoqueGeral(0, modal ? 1 : 0) != 0) {
        rc = fail(QStringLiteral("Ex_F_REstoqueGeral: %1").arg(QString::fromUtf8(LastError())));
    } else if (!modal) {
        // The window belongs to the library; the host waits until the user closes it.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &app, [&] {
            if (!est03Window())
                app.quit();
        });
        if (screenshot) {
            QTimer::singleShot(800, &app, [&] {
                if (QWidget *w = est03Window()) {
                    if (!w->grab().save(parser.value(shotOpt)))
                        rc = fail(QStringLiteral("cannot write %1").arg(parser.value(shotOpt)));
                    w->close();
                }
            });
        }
        watch.start(200);
        app.exec();
    }
    LibExit();
    // The connection is the host's: it is still open here, and closed by the host.
    sqlite3_close(db);
    return rc;
}
