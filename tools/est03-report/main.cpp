// est03-report: runs report EST03 over a host database file without a host
// window, as a user would fill the filter form, and writes the report of the
// break as PDF or the rows of the break's main statement as CSV.
//
//   est03-report --db FILE [filters] --quebra N (--pdf OUT | --csv OUT)
//   est03-report --db postgresql://... (a host database on a PostgreSQL server)
//
// Exit status: 0 written; 1 the run was refused or failed (messages on
// standard error); 2 bad arguments or a break whose layout does not exist yet.
// The output is written whole or not at all: unless the status is 0, an
// earlier file of that name is left as it was.

#include "host/DemoData.h"
#include "host/HostDatabase.h"
#include "host/PgHostDatabase.h"
#include "host/ToolStart.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/PgConnection.h"
#include "platform/db/Query.h"
#include "platform/db/oracle/Oracle.h"
#include "platform/db/oracle/PgDialect.h"
#include "platform/report/OutputFile.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportGenerator.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RadioGroup.h"
#include "i18n/Translator.h"
#include "report/estoque_geral/EstoqueGeralCsv.h"
#include "report/estoque_geral/EstoqueGeralRun.h"
#include "report/estoque_geral/TF_REstoqueGeral.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLineParser>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QToolButton>

#include <sqlite3.h>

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

// Bad arguments: main() reports them and exits with 2 once everything is
// released (exiting from here would leave the application alive).
struct UsageError
{
    QString message;
};

[[noreturn]] void usage(const QString &message)
{
    throw UsageError{message};
}

template<class W>
W *control(QWidget &form, const char *name)
{
    W *w = form.findChild<W *>(QLatin1String(name));
    if (!w)
        usage(QStringLiteral("the form has no control %1").arg(QLatin1String(name)));
    return w;
}

// Types a value into an edit and leaves it with Tab, so that its exit
// handler runs as it does for a user.
void typeInto(QWidget &form, const char *name, const QString &text)
{
    auto *edit = control<QLineEdit>(form, name);
    edit->setText(text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &out);
}

void typeLines(QWidget &form, const char *name, const QStringList &lines)
{
    auto *memo = control<QPlainTextEdit>(form, name);
    memo->setPlainText(lines.join(QLatin1Char('\n')));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(memo, &out);
}

void check(QWidget &form, const char *name, bool on)
{
    auto *box = control<QCheckBox>(form, name);
    if (box->isChecked() != on)
        box->click();
}

void choose(QWidget &form, const char *name, int index)
{
    auto *group = control<RadioGroup>(form, name);
    if (QRadioButton *b = group->button(index))
        b->click();
    group->setItemIndex(index);
}

QDate date(const QString &text, const char *option)
{
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        usage(QStringLiteral("--%1 takes dates dd/mm/yyyy, not \"%2\"").arg(QLatin1String(option), text));
    return d;
}

QPair<QString, QString> range(const QString &text, const char *option)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 2)
        usage(QStringLiteral("--%1 takes FIRST:LAST, not \"%2\"").arg(QLatin1String(option), text));
    return {parts[0], parts[1]};
}

void setDates(QWidget &form, const char *checkBox, const char *first, const char *last, const QString &value,
              const char *option)
{
    const auto [a, b] = range(value, option);
    check(form, checkBox, true);
    control<DateEdit>(form, first)->setDate(date(a, option));
    control<DateEdit>(form, last)->setDate(date(b, option));
}

QString code(const QString &text, const char *option)
{
    bool ok = false;
    text.trimmed().toLongLong(&ok);
    if (!ok)
        usage(QStringLiteral("--%1 takes a whole number, not \"%2\"").arg(QLatin1String(option), text));
    return text.trimmed();
}
}

int runReport(const QApplication &app);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ToolStart::provideRuntimeDir();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("est03-report"));
    // Separators of the reports' number formats: the users' regional settings.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Past a file-size limit a write must fail and be reported, not kill the tool.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        return runReport(app);
    } catch (const UsageError &e) {
        std::fprintf(stderr, "est03-report: %s\n", qPrintable(e.message));
        return 2;
    }
}

int runReport(const QApplication &app)
{
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Runs report EST03 (Estoque Físico de Produto Acabado) over a host database file, filling the filter "
        "form as a user would, and writes the report of the break as PDF or the rows of its main statement as "
        "CSV. Exit status: 0 written, 1 run refused or failed, 2 bad arguments or no layout for the break."));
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
    const auto oQuebra = opt(QStringLiteral("quebra"), QStringLiteral("Break (item of \"Quebra\"), 0 to 15."), QStringLiteral("n"));
    const auto oLayout = opt(QStringLiteral("layout"), QStringLiteral("sintetico (default) or analitico."), QStringLiteral("layout"));
    const auto oOrdem = opt(QStringLiteral("ordem"), QStringLiteral("codigo (default) or alfabetica."), QStringLiteral("ordem"));
    const auto oPdf = opt(QStringLiteral("pdf"), QStringLiteral("Write the report to this PDF file."), QStringLiteral("out"));
    const auto oCsv = opt(QStringLiteral("csv"), QStringLiteral("Write the rows of the break's main statement to this CSV file."), QStringLiteral("out"));
    const auto oEmpresa = opt(QStringLiteral("empresa"), QStringLiteral("Company code (Empresa)."), QStringLiteral("n"));
    const auto oAlmox = opt(QStringLiteral("almoxarifado"), QStringLiteral("Warehouse code (Almoxarifado)."), QStringLiteral("n"));
    const auto oLinha = opt(QStringLiteral("linha"), QStringLiteral("Product line code (Linha de Produto)."), QStringLiteral("n"));
    const auto oCamara = opt(QStringLiteral("camara"), QStringLiteral("Chamber code (Câmara); -1: labels in no chamber."), QStringLiteral("n"));
    const auto oContrato = opt(QStringLiteral("contrato"), QStringLiteral("Sales contract (Contrato); -1: labels without contract."), QStringLiteral("n"));
    const auto oConservacao = opt(QStringLiteral("conservacao"), QStringLiteral("Conservation type (Tipo Conservação)."), QStringLiteral("n"));
    const auto oProduto = opt(QStringLiteral("produto"), QStringLiteral("Product code (Código Produto)."), QStringLiteral("n"));
    const auto oMix = opt(QStringLiteral("mix"), QStringLiteral("Product mix (Mix de Produto)."), QStringLiteral("n"));
    const auto oSif = opt(QStringLiteral("sif"), QStringLiteral("SIF number; repeat for several."), QStringLiteral("n"));
    const auto oEspecie = opt(QStringLiteral("especie"), QStringLiteral("Movement kind (Espécie Movimento); repeat for several."), QStringLiteral("text"));
    const auto oLote = opt(QStringLiteral("lote"), QStringLiteral("Slaughter lot (Lote Abate); repeat for several."), QStringLiteral("n"));
    const auto oClasses = opt(QStringLiteral("classes"), QStringLiteral("Product classes among tendal,desossa,miudos,subproduto (default all four)."), QStringLiteral("list"));
    const auto oDataBase = opt(QStringLiteral("data-base"), QStringLiteral("Base date \"dd/mm/yyyy hh:nn\" (the form keeps the date; the time must be 00:00)."), QStringLiteral("date"));
    const auto oProducao = opt(QStringLiteral("producao"), QStringLiteral("Production period dd/mm/yyyy:dd/mm/yyyy."), QStringLiteral("period"));
    const auto oEmbalagem = opt(QStringLiteral("embalagem"), QStringLiteral("Packaging period dd/mm/yyyy:dd/mm/yyyy."), QStringLiteral("period"));
    const auto oDias = opt(QStringLiteral("dias"), QStringLiteral("Days in stock INI:FIM (default 0:9999)."), QStringLiteral("range"));
    const auto oBloqueada = opt(QStringLiteral("bloqueada"), QStringLiteral("Blocked production: listar (default), nao-listar or somente."), QStringLiteral("choice"));
    const auto oDisponivel = opt(QStringLiteral("disponivel-venda"), QStringLiteral("Only boxes in chambers available for sale."));
    const auto oAgrupar = opt(QStringLiteral("agrupar-enderecadas"), QStringLiteral("List the addressed labels apart (Agrupar Etiquetas Endereçadas)."));
    const auto oEndereco = opt(QStringLiteral("endereco"), QStringLiteral("Address code (Endereço, break 14)."), QStringLiteral("n"));
    const auto oRua = opt(QStringLiteral("rua"), QStringLiteral("Street of a structured chamber address."), QStringLiteral("x"));
    const auto oColuna = opt(QStringLiteral("coluna"), QStringLiteral("Column of a structured chamber address."), QStringLiteral("x"));
    const auto oNivel = opt(QStringLiteral("nivel"), QStringLiteral("Level of a structured chamber address."), QStringLiteral("x"));
    const auto oApto = opt(QStringLiteral("apto"), QStringLiteral("Slot of a structured chamber address."), QStringLiteral("x"));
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
    if (!p.isSet(oQuebra))
        usage(QStringLiteral("--quebra N is required (see --help)"));
    if (p.isSet(oPdf) == p.isSet(oCsv))
        usage(QStringLiteral("give exactly one of --pdf OUT and --csv OUT"));
    bool ok = false;
    const int quebra = p.value(oQuebra).toInt(&ok);
    if (!ok || quebra < 0 || quebra > 15)
        usage(QStringLiteral("--quebra takes 0 to 15"));
    if (p.isSet(oDias)) {
        const auto [first, last] = range(p.value(oDias), "dias");
        code(first, "dias");
        code(last, "dias");
    }
    if (p.isSet(oClasses) && p.value(oClasses).split(QLatin1Char(','), Qt::SkipEmptyParts).isEmpty())
        usage(QStringLiteral("--classes takes one or more of tendal,desossa,miudos,subproduto"));
    if (p.isSet(oPdf) && !EstoqueGeralLayouts::hasLayout(quebra)) {
        std::fprintf(stderr, "est03-report: break %d (%s) has no report layout yet; --csv writes its rows\n", quebra,
                     qPrintable(EstoqueGeralLayouts::reportName(quebra)));
        return 2;
    }
    const QString user = p.value(oUser).trimmed().toUpper();
    if (user.isEmpty())
        usage(QStringLiteral("--user takes a user name"));
    const bool onServer = dbdetail::pg::isUri(p.value(oDb));
    if (!onServer && !QFile::exists(p.value(oDb)))
        usage(QStringLiteral("no database file %1").arg(p.value(oDb)));

    sqlite3 *handle = nullptr;
    PGconn *server = nullptr;
    if (onServer) {
        try {
            server = dbdetail::pg::connect(p.value(oDb));
        } catch (const DatabaseError &e) {
            std::fprintf(stderr, "est03-report: %s\n", qPrintable(e.message()));
            return 1;
        }
    } else if (sqlite3_open_v2(p.value(oDb).toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "est03-report: cannot open %s: %s\n", qPrintable(p.value(oDb)), sqlite3_errmsg(handle));
        sqlite3_close(handle);
        return 1;
    }

    int status = 0;
    // Every message box and every error of a handler goes to standard error.
    // In batch an error or a refusal fails the run: the window would let a
    // user correct the field, here the report would not be the one asked for.
    bool refused = false;
    Messages::setRecorder([&refused](const Messages::Record &r) {
        std::fprintf(stderr, "%s\n", qPrintable(r.text));
        if (r.kind == Messages::Kind::Warning || r.kind == Messages::Kind::Error)
            refused = true;
        return QMessageBox::Ok;
    });
    ErrorGuard::setHandler([&refused](std::exception_ptr e, QWidget *) {
        std::fprintf(stderr, "%s\n", qPrintable(ErrorGuard::messageOf(e)));
        refused = true;
    });
    const auto release = qScopeGuard([handle, server] {
        Messages::setRecorder(nullptr);
        ErrorGuard::setHandler(nullptr);
        sqlite3_close(handle);
        if (server)
            dbdetail::pg::disconnect(server);
    });

    try {
        // Opened as a host does: its packages on the connection, then the dialect, then attached.
        Database db;
        if (server) {
            PgHostDatabase::openSession(server);
            oracle::pg::setUser(server, user);
            db.attach(server);
        } else {
            HostDatabase::installPackages(handle);
            oracle::install(handle);
            oracle::setUser(handle, user);
            db.attach(handle);
        }
        {
            // The host's session company: the one asked for, else the first.
            Query q(db);
            q.setSql({QStringLiteral("SELECT NUVRA.PKG_NUVRA.SET_EMPRESA(:E) FROM DUAL")});
            double empresa = p.isSet(oEmpresa) ? code(p.value(oEmpresa), "empresa").toDouble() : 0;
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
        EstoqueGeralRun run(form, db);
        form.show();
        QCoreApplication::processEvents();
        if (p.isSet(oLanguage)) {
            const int language = p.value(oLanguage).toInt(&ok);
            if (!ok || language < 1 || language > 3)
                usage(QStringLiteral("--language takes 1, 2 or 3"));
            form.translator()->setLanguage(language);
        }

        if (p.isSet(oEmpresa))
            typeInto(form, "edt_empresa", code(p.value(oEmpresa), "empresa"));
        auto *cmbQuebra = control<QComboBox>(form, "cmbQuebra");
        cmbQuebra->setCurrentIndex(quebra);
        emit cmbQuebra->activated(quebra);
        if (p.isSet(oAlmox))
            typeInto(form, "Edt_Almoxarifado", code(p.value(oAlmox), "almoxarifado"));
        if (p.isSet(oLinha))
            typeInto(form, "edLinha", code(p.value(oLinha), "linha"));
        if (p.isSet(oCamara))
            typeInto(form, "edCamara", code(p.value(oCamara), "camara"));
        if (p.isSet(oContrato))
            typeInto(form, "edContrato", code(p.value(oContrato), "contrato"));
        if (p.isSet(oConservacao))
            typeInto(form, "edtConservacao", code(p.value(oConservacao), "conservacao"));
        if (p.isSet(oProduto))
            typeInto(form, "EdtProduto", code(p.value(oProduto), "produto"));
        if (p.isSet(oMix)) {
            check(form, "ckbMixProduto", true);
            typeInto(form, "edtMixProduto", code(p.value(oMix), "mix"));
        }
        if (p.isSet(oSif))
            typeLines(form, "MemoSIF", p.values(oSif));
        if (p.isSet(oEspecie))
            typeLines(form, "edtEspecieMovimento", p.values(oEspecie));
        if (p.isSet(oLote))
            typeLines(form, "memoLoteAbate", p.values(oLote));
        if (p.isSet(oClasses)) {
            const QStringList wanted = p.value(oClasses).toLower().split(QLatin1Char(','), Qt::SkipEmptyParts);
            const QList<QPair<QString, const char *>> classes = {{QStringLiteral("tendal"), "chkTendal"},
                                                                 {QStringLiteral("desossa"), "chkDesossa"},
                                                                 {QStringLiteral("miudos"), "chkMiudos"},
                                                                 {QStringLiteral("subproduto"), "chkSubProduto"}};
            for (const QString &w : wanted) {
                bool known = false;
                for (const auto &c : classes)
                    known = known || c.first == w.trimmed();
                if (!known)
                    usage(QStringLiteral("--classes: unknown class \"%1\"").arg(w));
            }
            // Check the wanted ones first: the form keeps at least one checked.
            for (const auto &c : classes)
                if (wanted.contains(c.first))
                    check(form, c.second, true);
            for (const auto &c : classes)
                if (!wanted.contains(c.first))
                    check(form, c.second, false);
        }
        if (p.isSet(oDataBase)) {
            const QString v = p.value(oDataBase).trimmed();
            const QDateTime dt = QDateTime::fromString(v, QStringLiteral("dd/MM/yyyy HH:mm"));
            const QDate d = dt.isValid() ? dt.date() : QDate::fromString(v, QStringLiteral("dd/MM/yyyy"));
            if (!d.isValid())
                usage(QStringLiteral("--data-base takes \"dd/mm/yyyy hh:nn\""));
            if (dt.isValid() && dt.time() != QTime(0, 0))
                usage(QStringLiteral("--data-base: the form's base date holds no time of day; give 00:00"));
            check(form, "ckbDataBase", true);
            control<DateEdit>(form, "edtDataBase")->setDate(d);
        }
        if (p.isSet(oProducao))
            setDates(form, "Chk_Periodo", "DT_Inicial", "DT_Final", p.value(oProducao), "producao");
        if (p.isSet(oEmbalagem))
            setDates(form, "chk_dataEmbalagem", "DT_EmbalagemInicio", "DT_EmbalagemFim", p.value(oEmbalagem), "embalagem");
        if (p.isSet(oDias)) {
            const auto [a, b] = range(p.value(oDias), "dias");
            typeInto(form, "EdtDiasEstoqueIni", a.trimmed());
            typeInto(form, "EdtDiasEstoqueFim", b.trimmed());
        }
        if (p.isSet(oBloqueada)) {
            const QString v = p.value(oBloqueada);
            const int i = v == QLatin1String("listar") ? 0 : v == QLatin1String("nao-listar") ? 1 : v == QLatin1String("somente") ? 2 : -1;
            if (i < 0)
                usage(QStringLiteral("--bloqueada takes listar, nao-listar or somente"));
            choose(form, "grpbxProducaoBloqueada", i);
        }
        if (p.isSet(oDisponivel))
            check(form, "chkListarSomenteCaixasDisponivel", true);
        if (p.isSet(oEndereco))
            typeInto(form, "Edt_Endereco", code(p.value(oEndereco), "endereco"));
        if (p.isSet(oRua))
            typeInto(form, "Edt_CamaraRua", p.value(oRua));
        if (p.isSet(oColuna))
            typeInto(form, "Edt_CamaraColuna", p.value(oColuna));
        if (p.isSet(oNivel))
            typeInto(form, "Edt_CamaraNivel", p.value(oNivel));
        if (p.isSet(oApto))
            typeInto(form, "Edt_CamaraApto", p.value(oApto));
        if (p.isSet(oLayout)) {
            const QString v = p.value(oLayout);
            if (v != QLatin1String("sintetico") && v != QLatin1String("analitico"))
                usage(QStringLiteral("--layout takes sintetico or analitico"));
            choose(form, "rgTipoRelatorio", v == QLatin1String("analitico") ? 0 : 1);
        }
        if (p.isSet(oOrdem)) {
            const QString v = p.value(oOrdem);
            if (v != QLatin1String("codigo") && v != QLatin1String("alfabetica"))
                usage(QStringLiteral("--ordem takes codigo or alfabetica"));
            choose(form, "rgOrdenacao", v == QLatin1String("alfabetica") ? 1 : 0);
        }
        if (p.isSet(oAgrupar))
            check(form, "chkAgruparEnderecadas", true);

        // The output goes to a temporary file that replaces the target only
        // when the run ended without an error and every byte was written.
        std::unique_ptr<report::OutputFile> out;
        run.setOutputStep([&](EstoqueGeralRun::Device, report::Report *r, int q) {
            if (p.isSet(oPdf) && !r)
                throw std::runtime_error("no layout for the break");
            out = std::make_unique<report::OutputFile>(p.isSet(oCsv) ? p.value(oCsv) : p.value(oPdf));
            if (!out->open())
                throw std::runtime_error(out->errorString().toStdString());
            if (p.isSet(oCsv)) {
                if (!out->write(EstoqueGeralCsv::write(*run.preparation().mainQuery(q)).toUtf8()))
                    throw std::runtime_error(out->errorString().toStdString());
                return;
            }
            const auto progress = terminalProgress();
            std::unique_ptr<report::PageModel> pages;
            try {
                pages = run.generate(*r, progress);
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
            ErrorGuard::run(&form, [&] { run.Imprime_Visualiza(form.findChild<QToolButton *>(QStringLiteral("B_Visualiza"))); });
        form.hide();
        db.detach();
        if (refused || !out) {
            status = 1;
        } else if (!out->commit()) {
            std::fprintf(stderr, "%s\n", qPrintable(out->errorString()));
            status = 1;
        }
    } catch (const DatabaseError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        status = 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        status = 1;
    }
    return status;
}
