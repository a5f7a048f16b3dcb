// est03-report: runs report EST03 over a host database file without a host
// window, as a user would fill the filter form (FormOptions), and writes the
// report of the break as PDF or the rows of the break's main statement as CSV.
//
//   est03-report --db FILE [filters] --quebra N (--pdf OUT | --csv OUT)
//   est03-report --db postgresql://... (a host database on a PostgreSQL server)
//
// Exit status: 0 written; 1 the run was refused or failed (messages on
// standard error); 2 bad arguments.
// The output is written whole or not at all: unless the status is 0, an
// earlier file of that name is left as it was.

#include "FormOptions.h"
#include "host/DemoData.h"
#include "host/HostConnection.h"
#include "host/ToolStart.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/PgConnection.h"
#include "platform/db/Query.h"
#include "platform/db/Secrets.h"
#include "platform/report/OutputFile.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportGenerator.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RegionalSettings.h"
#include "i18n/Translator.h"
#include "report/estoque_geral/EstoqueGeralCsv.h"
#include "report/estoque_geral/EstoqueGeralRun.h"
#include "report/estoque_geral/TF_REstoqueGeral.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QScopeGuard>
#include <QThread>


#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace
{
// On a terminal, the pages laid out so far on one line that rewrites itself.
std::function<void(int)> terminalProgress()
{
    if (!isatty(fileno(stderr)))
        return {};
    return [](int pages) {
        std::fprintf(stderr, "\rGerando o relatório: %d página(s)", pages);
        std::fflush(stderr);
    };
}

// Every message leaves through here, with no secret of a connection text in it.
void printMessage(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(dbdetail::maskSecrets(text)));
}

// The offscreen platform says, whenever the filter form changes its fixed
// size, that it cannot pass size limits on to a window system it does not
// have. Nobody asked for that line; every other message goes out as before.
QtMessageHandler g_nextHandler = nullptr;

void dropOffscreenSizeHints(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    g_nextHandler(type, context, message);
}
}

using form_options::usage;

int runReport(const QApplication &app);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ToolStart::provideRuntimeDir();
    g_nextHandler = qInstallMessageHandler(dropOffscreenSizeHints);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("est03-report"));
    // Number and date formats as in the window: the regional settings, or
    // Brazilian Portuguese on a machine without any.
    RegionalSettings::apply();
    // Past a file-size limit a write must fail and be reported, not kill the tool.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        return runReport(app);
    } catch (const form_options::UsageError &e) {
        printMessage(QStringLiteral("est03-report: ") + e.message);
        return 2;
    }
}

int runReport(const QApplication &app)
{
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Runs report EST03 (Estoque Físico de Produto Acabado) over a host database file, filling the filter "
        "form as a user would, and writes the report of the break as PDF or the rows of its main statement as "
        "CSV. Exit status: 0 written, 1 run refused or failed, 2 bad arguments."));
    const QCommandLineOption oHelp = p.addHelpOption();
    auto opt = [&p](const QString &name, const QString &help, const QString &value = QString(),
                    const QString &def = QString()) {
        QCommandLineOption o(name, help, value, def);
        p.addOption(o);
        return o;
    };
    const auto oDb = opt(QStringLiteral("db"), QStringLiteral("Host database file, or a postgresql:// URI (libpq)."), QStringLiteral("file"));
    const auto oUser = opt(QStringLiteral("user"), QStringLiteral("Database user to log in as (default %1).").arg(QLatin1String(DemoData::kDemoUser)),
                           QStringLiteral("name"), QLatin1String(DemoData::kDemoUser));
    const auto oPdf = opt(QStringLiteral("pdf"), QStringLiteral("Write the report to this PDF file."), QStringLiteral("out"));
    const auto oCsv = opt(QStringLiteral("csv"), QStringLiteral("Write the rows of the break's main statement to this CSV file."), QStringLiteral("out"));
    const QList<QCommandLineOption> filters = form_options::addOptions(p);
    const auto oLanguage = opt(QStringLiteral("language"), QStringLiteral("Language of the window texts: 1 Portuguese, 2 Spanish, 3 English."), QStringLiteral("n"));
    if (!p.parse(app.arguments()))
        usage(p.errorText());
    if (p.isSet(oHelp)) {
        std::fputs(qPrintable(p.helpText()), stdout);
        return 0;
    }
    if (!p.positionalArguments().isEmpty())
        usage(QStringLiteral("unexpected argument \"%1\" (see --help)").arg(p.positionalArguments().first()));

    if (!p.isSet(oDb))
        usage(QStringLiteral("--db FILE is required (see --help)"));
    if (!p.isSet(QStringLiteral("quebra")))
        usage(QStringLiteral("--quebra N is required (see --help)"));
    if (p.isSet(oPdf) == p.isSet(oCsv))
        usage(QStringLiteral("give exactly one of --pdf OUT and --csv OUT"));
    form_options::checkValues(p, filters);
    int language = 0;
    if (p.isSet(oLanguage)) {
        bool ok = false;
        language = p.value(oLanguage).toInt(&ok);
        if (!ok || language < 1 || language > 3)
            usage(QStringLiteral("--language takes 1, 2 or 3"));
    }
    const QString user = p.value(oUser).trimmed().toUpper();
    if (user.isEmpty())
        usage(QStringLiteral("--user takes a user name"));
    if (!dbdetail::pg::isUri(p.value(oDb)) && !QFile::exists(p.value(oDb)))
        usage(QStringLiteral("no database file %1").arg(p.value(oDb)));

    std::unique_ptr<HostConnection> host;
    try {
        HostConnection::Options options;
        options.user = user;
        host = std::make_unique<HostConnection>(p.value(oDb), options);
    } catch (const DatabaseError &e) {
        printMessage(QStringLiteral("est03-report: ") + e.message());
        return 1;
    }

    int status = 0;
    // Every message box and every error of a handler goes to standard error.
    // In batch an error or a refusal fails the run: the window would let a
    // user correct the field, here the report would not be the one asked for.
    bool refused = false;
    Messages::setRecorder([&refused](const Messages::Record &r) {
        printMessage(r.text);
        if (r.kind == Messages::Kind::Warning || r.kind == Messages::Kind::Error)
            refused = true;
        return QMessageBox::Ok;
    });
    ErrorGuard::setHandler([&refused](std::exception_ptr e, QWidget *) {
        printMessage(ErrorGuard::messageOf(e));
        refused = true;
    });
    const auto release = qScopeGuard([] {
        Messages::setRecorder(nullptr);
        ErrorGuard::setHandler(nullptr);
    });

    try {
        Database db;
        host->attach(db);
        {
            // The host's session company: the one asked for, else the first.
            Query q(db);
            q.setSql({QStringLiteral("SELECT NUVRA.PKG_NUVRA.SET_EMPRESA(:E) FROM DUAL")});
            double empresa = p.isSet(QStringLiteral("empresa")) ? p.value(QStringLiteral("empresa")).trimmed().toDouble() : 0;
            if (empresa <= 0) {
                Query first(db);
                first.setSql({QStringLiteral("SELECT MIN(CODIGO_EMPRESA) E FROM NUVRA_FIS.EMPRESA")});
                first.open();
                empresa = first.asFloat(QStringLiteral("E"));
            }
            q.setParam(QStringLiteral("E"), empresa);
            q.open();
        }

        TF_REstoqueGeral form(db);
        EstoqueGeralRun &run = form.run();
        form.show();
        // Focus moves, and with them the exit handlers, need the window active.
        form.activateWindow();
        for (int i = 0; i < 200 && QApplication::activeWindow() != &form; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(5);
        }
        if (QApplication::activeWindow() != &form)
            throw std::runtime_error("the filter form did not become active");
        if (language != 0)
            form.translator()->setLanguage(language);
        form_options::fill(form, p, filters);

        // The output goes to a temporary file that replaces the target only
        // when the run ended without an error and every byte was written.
        std::unique_ptr<report::OutputFile> out;
        run.setOutputStep([&](EstoqueGeralRun::Device, report::Report &r, EstoqueGeralBreak q) {
            out = std::make_unique<report::OutputFile>(p.isSet(oCsv) ? p.value(oCsv) : p.value(oPdf));
            if (!out->open())
                throw std::runtime_error(out->errorString().toStdString());
            if (p.isSet(oCsv)) {
                if (!out->write(EstoqueGeralCsv::write(run.preparation().mainQuery(q)).toUtf8()))
                    throw std::runtime_error(out->errorString().toStdString());
                return;
            }
            const auto progress = terminalProgress();
            std::unique_ptr<report::PageModel> pages;
            try {
                pages = run.generate(r, progress);
            } catch (...) {
                if (progress)
                    std::fprintf(stderr, "\n");   // the error gets a line of its own
                throw;
            }
            if (progress)
                std::fprintf(stderr, "\n");
            QString error;
            if (!report::PageRenderer::writePdf(*pages, *out->device(), 1200, &error))
                throw std::runtime_error(report::OutputFile::describe(out->fileName(), error).toStdString());
        });
        // A refusal while filling the form ends the run before it starts.
        if (!refused)
            ErrorGuard::run(&form, [&] { run.Imprime_Visualiza(form.visualizaButton()); });
        form.hide();
        db.detach();
        if (refused || !out) {
            status = 1;
        } else if (!out->commit()) {
            printMessage(out->errorString());
            status = 1;
        }
    } catch (const DatabaseError &e) {
        printMessage(e.message());
        status = 1;
    } catch (const std::exception &) {
        printMessage(ErrorGuard::messageOf(std::current_exception()));
        status = 1;
    }
    return status;
}
