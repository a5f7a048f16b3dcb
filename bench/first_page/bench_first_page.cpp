// Clicks "Visualiza" on the EST03 window over a demo database and measures,
// in wall-clock and CPU time, how long until the preview shows its first page
// and until the whole report is laid out.
//
//   bench_first_page --db FILE [--quebra N] [--layout analitico|sintetico] [--runs N] [--screenshot PREFIX]
//
// With --screenshot, the first run also saves the preview as PREFIX-first.png
// (half a second after its first page, the rest still being laid out) and
// PREFIX-whole.png (the report whole).
//
// Make the database with: est03-demo-db --out FILE --labels 100000
// Goal: the first page of the 100,000-label "Analítico" of break 4 in under 1 s.

#include "host/HostDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/oracle/Oracle.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/RegionalSettings.h"
#include "report/estoque_geral/EstoqueGeralRun.h"
#include "report/estoque_geral/TF_REstoqueGeral.h"
#include "report/output/TF_Preview.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>

namespace
{
double cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

struct Times
{
    double openWall = -1;   // the preview window is there (the statement ran), no page yet
    double firstWall = -1, firstCpu = -1, wholeWall = -1, wholeCpu = -1;
    int pages = 0;
};

Times runOnce(TF_REstoqueGeral &form, EstoqueGeralRun &run, const QString &shots)
{
    Times t;
    bool shotFirst = false;
    QElapsedTimer clock;
    double cpu0 = 0;
    // Watches the preview from the event loop it runs in.
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *preview = form.findChild<TF_Preview *>();
        if (!preview || !preview->viewer())
            return;
        report::ReportViewer *v = preview->viewer();
        if (t.openWall < 0)
            t.openWall = double(clock.nsecsElapsed()) / 1e6;
        if (t.firstWall < 0 && v->pageCount() > 0 && v->absolutePageNo() == 1) {
            t.firstWall = double(clock.nsecsElapsed()) / 1e6;
            t.firstCpu = cpuMs() - cpu0;
        }
        if (!shots.isEmpty() && !shotFirst && t.firstWall >= 0 && clock.nsecsElapsed() / 1e6 > t.firstWall + 500) {
            shotFirst = true;
            preview->grab().save(shots + QStringLiteral("-first.png"));
        }
        if (t.firstWall >= 0 && !v->isGenerating()) {
            t.wholeWall = double(clock.nsecsElapsed()) / 1e6;
            t.wholeCpu = cpuMs() - cpu0;
            t.pages = v->pageCount();
            watch.stop();
            if (!shots.isEmpty())
                preview->grab().save(shots + QStringLiteral("-whole.png"));
            preview->reject();
        }
    });
    watch.start();
    run.setOutputStep(nullptr);   // the window's own output: the preview
    clock.start();
    cpu0 = cpuMs();
    run.Imprime_Visualiza(form.findChild<QToolButton *>(QStringLiteral("B_Visualiza")));
    watch.stop();
    return t;
}
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Numbers and dates as the plug-in shows them.
    RegionalSettings::apply();
    const QStringList args = app.arguments();
    const auto option = [&](const char *name, const QString &fallback) {
        const qsizetype i = args.indexOf(QLatin1String(name));
        return i > 0 && i + 1 < args.size() ? args[i + 1] : fallback;
    };
    const QString file = option("--db", QString());
    const int quebra = option("--quebra", QStringLiteral("4")).toInt();
    const bool analitico = option("--layout", QStringLiteral("analitico")) == QLatin1String("analitico");
    const int runs = option("--runs", QStringLiteral("3")).toInt();
    const QString shots = option("--screenshot", QString());
    if (file.isEmpty()) {
        std::fprintf(stderr, "usage: bench_first_page --db FILE [--quebra N] [--layout analitico|sintetico] [--runs N]\n");
        return 2;
    }
    sqlite3 *handle = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
        return 1;
    }
    Messages::setRecorder([](const Messages::Record &r) {
        std::fprintf(stderr, "%s\n", qPrintable(r.text));
        return QMessageBox::Ok;
    });
    ErrorGuard::setHandler([](std::exception_ptr e, QWidget *) { std::fprintf(stderr, "%s\n", qPrintable(ErrorGuard::messageOf(e))); });
    HostDatabase::installPackages(handle);
    oracle::install(handle);
    int status = 0;
    {
        Database db;
        db.attach(handle);
        {
            Query first(db);
            first.setSql({QStringLiteral("SELECT NUVRA.PKG_NUVRA.SET_EMPRESA(MIN(CODIGO_EMPRESA)) E FROM NUVRA_FIS.EMPRESA")});
            first.open();
        }
        TF_REstoqueGeral form(db);
        EstoqueGeralRun run(form, db);
        form.show();
        QCoreApplication::processEvents();
        auto *cmb = form.findChild<QComboBox *>(QStringLiteral("cmbQuebra"));
        cmb->setCurrentIndex(quebra);
        emit cmb->activated(quebra);
        auto *layout = form.findChild<RadioGroup *>(QStringLiteral("rgTipoRelatorio"));
        if (QRadioButton *b = layout->button(analitico ? 0 : 1))
            b->click();
        layout->setItemIndex(analitico ? 0 : 1);

        std::printf("break %d %s, %s\n", quebra, analitico ? "Analítico" : "Sintético", qPrintable(file));
        std::printf("%4s %14s %14s %14s %14s %14s %7s\n", "run", "window ms", "first wall ms", "first cpu ms", "whole wall ms", "whole cpu ms",
                    "pages");
        for (int i = 1; i <= runs; ++i) {
            const Times t = runOnce(form, run, i == 1 ? shots : QString());
            if (t.firstWall < 0) {
                std::fprintf(stderr, "the preview showed no page\n");
                status = 1;
                break;
            }
            std::printf("%4d %14.0f %14.0f %14.0f %14.0f %14.0f %7d\n", i, t.openWall, t.firstWall, t.firstCpu, t.wholeWall, t.wholeCpu, t.pages);
            std::fflush(stdout);
        }
        form.hide();
        db.detach();
    }
    sqlite3_close(handle);
    return status;
}
