// bench_statements: times every summary statement of the stock report with
// default filters and code order next to the bare aggregate
//   SELECT SEQUENCIAL_PRODUTO, COUNT(*), SUM(PESO) FROM NUVRA__V_POSICAO_ETIQUETA GROUP BY SEQUENCIAL_PRODUTO
// on the same database in the same run, and prints each ratio (goal: 2x).
// For the first row of each summary it runs the detail statements, prints
// their query plan and their time as a share of the summary's (goal: 1%).
//
// The machine is shared: every time is the best of --runs, the bare
// aggregate is timed again right before each summary, and both the elapsed
// time and the process CPU time (which waiting for a core does not inflate)
// are printed with their ratios.
//
//   bench_statements [--labels 100000,1000000] [--dir DIR] [--runs N] [--summary-plans] [--summary-sql]
//                    [--only Q_Data,Q_Produto]
//
// Demo databases are generated once into DIR (default: the temp folder) as
// est03_bench_N.db with seed 7 and "today" 20/05/2026.

#include "data/SqlSwitches.h"
#include "host/DemoData.h"
#include "host/HostDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/ParamParser.h"
#include "platform/db/Query.h"
#include "platform/db/oracle/Oracle.h"
#include "report/estoque_geral/Statements.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <functional>

namespace
{
// Takes each summary through one path: main finds or generates a database, benchDatabase opens it,
// prepare sets up a Query, best times it and the ratios are printed. The summary's Query stays
// open on its first row while its details run, because detailPreparation reads that row to choose
// their blocks and values. Queries, the bare aggregate and the plans share one sqlite3 handle, so
// both sides of a ratio see the same connection and page cache. kToday ties together the generated
// data, the date filter and the dialect's clock.
const QDate kToday(2026, 5, 20);

struct Summary
{
    const char *name;
    // Detail statements run for the summary's first row; an empty list means that only the summary
    // itself is timed.
    QStringList details;
};

// Order here is the order of the printed table. The names are the keys passed to Statements and
// the values matched by --only, and detailPreparation picks its blocks by the prefix of the detail
// names, so a renamed or added entry must fit those prefixes too.
const QList<Summary> kSummaries = {
    {"Q_Linha", {"Q_LinhaAna", "Q_LinhaAnaEnderecadas"}},
    {"Q_Contrato", {"Q_ContratoAna", "Q_ContratoAnaEnderecadas"}},
    {"Q_Data", {"Q_DataAna", "Q_DataAnaEnderecadas"}},
    {"Q_DataEmbalagem", {"Q_DataEmbalagemAna", "Q_DataEmbalagemAnaEnderecadas"}},
    {"Q_Produto", {"Q_ProdutoAna", "Q_ProdutoAnaEnderecadas"}},
    {"Q_Camara", {"Q_CamaraAna"}},
    {"Q_Rastreabilidade", {"Q_RastreabilidadeAna", "Q_RastreabilidadeAnaEnderecadas"}},
    {"Q_Grupo", {"Q_GrupoAna", "Q_GrupoAnaEnderecadas"}},
    {"Q_TipoConservacao", {"Q_TipoConservacaoAna", "Q_TipoConservacaoAnaEnderecadas"}},
    {"qryLinhaAbate", {"qryLinhaAbateAnalitico", "qryLinhaAbateAnaliticoEnd"}},
    {"Q_Nomenclatura", {"Q_NomenclaturaAna", "Q_NomenclaturaAnaEnderecada"}},
    {"Q_LoteSeparacao", {"Q_LoteSeparacaoAna", "Q_LoteSeparacaoAnaEnderecadas"}},
    {"Q_CamaraEndereco", {}},
    {"Q_Almoxarifado", {"Q_AlmoxarifadoAna", "Q_AlmoxarifadoAnaEnderecadas"}},
};

// One map covers the parameters of every statement; prepare hands over only those a statement has.
// The date range runs from 20/04/2026 to 20/05/2026, that is kToday less 30 days up to kToday.
QVariantMap defaults()
{
    return {
        {"P_CODIGO_PRODUTO", 0.0}, {"P_CODIGO_EMPRESA", 0.0}, {"P_LINHA", 0.0}, {"P_CAMARA", 0.0},
        {"P_CONTRATO", 0.0}, {"P_DATA_INICIAL", QDateTime(kToday.addDays(-30), QTime(0, 0))},
        {"P_DATA_FINAL", QDateTime(kToday, QTime(0, 0))}, {"P_DIA_ESTOQUE_INI", 0.0},
        {"P_DIA_ESTOQUE_FIM", 9999.0}, {"P_TENDAL", 1.0}, {"P_DESOSSA", 1.0}, {"P_MIUDO", 1.0},
        {"P_SUBPRODUTO", 1.0}, {"FILTRA_SIF", 0.0}, {"FILTRA_DATA_BASE", 0.0}, {"FILTRA_PROD_BLOQ", 0.0},
        {"DATA_BASE", QVariant()}, {"P_ID_TIPO_CONSERVACAO", 0.0}, {"AGRUPA_SIF", 0.0},
        {"AGRUPA_VALIDADE", 0.0}, {"TIPO_RELATORIO", 1.0}, {"P_QUEBRA_SIF", 0.0}, {"P_CODIGO_SIF", QString()},
    };
}

// Prepares q as a run does: every block off, `on` switched on, values given.
void prepare(Query &q, const QString &name, const QStringList &on, const QVariantMap &values)
{
    q.close();
    q.setName(name);
    q.setSql(Statements::lines(name));
    // Block names come from the stored text, not from q, so the list is complete whatever was
    // switched in an earlier run.
    const QStringList blocks = Statements::blockNames(Statements::text(name));
    if (!blocks.isEmpty())
        SetSqlSwitches(q, blocks, false);
    // Switching on comes after everything is off, so a repeated run on the same Query ends with
    // exactly the blocks in `on`.
    for (const QString &b : on)
        SetSqlSwitches(q, {b}, true);
    // Given values replace defaults of the same name: a detail's P_CONTRATO from the master row
    // takes the place of the 0.0 above.
    QVariantMap all = defaults();
    for (auto it = values.begin(); it != values.end(); ++it)
        all.insert(it.key(), it.value());
    for (auto it = all.begin(); it != all.end(); ++it) {
        // The maps hold more names than a single statement uses, so names q does not have are
        // skipped.
        if (q.hasParam(it.key()))
            q.setParam(it.key(), it.value());
    }
}

struct Timing
{
    // Starts far above any real time, so the first run replaces it through std::min.
    double wall = 1e300;    // ms
    double cpu = 1e300;     // ms of process CPU time
};

double cpuMs()
{
    // Seconds and nanoseconds are joined into milliseconds: 2 s and 500,000,000 ns give 2500. The
    // clock covers the whole process, so work on other threads counts as well.
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Best of `runs` timings.
Timing best(int runs, const std::function<void()> &f)
{
    // Wall and CPU minima are kept separately and may come from different runs. With runs below 1
    // the 1e300 start values would be returned, which is why main raises the count to at least 1.
    // An exception from f passes straight through, and the caller then has no timing.
    Timing b;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        const double c = cpuMs();
        f();
        b.cpu = std::min(b.cpu, cpuMs() - c);
        b.wall = std::min(b.wall, t.nsecsElapsed() / 1e6);
    }
    return b;
}

// SQLite may read the bare aggregate through the product index (rows in
// group order, each fetched from the table); the table-scan form is printed
// beside it as the tighter limit.
void bareAggregate(sqlite3 *db, bool tableScan = false)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db,
                       tableScan ? "SELECT SEQUENCIAL_PRODUTO, COUNT(*), SUM(PESO) FROM NUVRA__V_POSICAO_ETIQUETA "
                                   "NOT INDEXED GROUP BY SEQUENCIAL_PRODUTO"
                                 : "SELECT SEQUENCIAL_PRODUTO, COUNT(*), SUM(PESO) FROM NUVRA__V_POSICAO_ETIQUETA "
                                   "GROUP BY SEQUENCIAL_PRODUTO",
                       -1, &st, nullptr);
    // Rows are stepped through but not read, so the time is that of the aggregate itself and not
    // of handling its result.
    while (sqlite3_step(st) == SQLITE_ROW) {
    }
    sqlite3_finalize(st);
}

void printSql(const Query &q)
{
    // Repeats the two steps from the Query's text to SQLite's: named parameters become positional,
    // then the Oracle dialect is rewritten. The text is the one left by the last prepare, with its
    // blocks already switched.
    const auto parsed = dbdetail::parseParams(q.sqlText());
    std::printf("%s\n", qPrintable(oracle::rewrite(parsed.positional).sql));
}

void printPlan(sqlite3 *db, const Query &q)
{
    const auto parsed = dbdetail::parseParams(q.sqlText());
    // EXPLAIN QUERY PLAN describes the statement without running it, so the parameters can stay
    // unbound.
    const QString sql = "EXPLAIN QUERY PLAN " + oracle::rewrite(parsed.positional).sql;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::printf("      (no plan: %s)\n", sqlite3_errmsg(db));
        return;
    }
    // Column 3 of a plan row is its readable detail; the columns before it are ids that link the
    // rows into a tree, which is printed flat here.
    while (sqlite3_step(st) == SQLITE_ROW)
        std::printf("      %s\n", reinterpret_cast<const char *>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
}

// Blocks and values a detail handler gives for the master's current row.
void detailPreparation(const Query &master, const QString &detail, QStringList *on, QVariantMap *values)
{
    // Master must be open and on the row to drill into. A value may be added even when its block
    // stays off or the statement lacks the parameter, since prepare filters by hasParam.
    values->insert("P_SEQUENCIAL_PRODUTO", master.asFloat("SEQUENCIAL_PRODUTO"));
    const QStringList blocks = Statements::blockNames(Statements::text(detail));
    if (master.hasField("SEQUENCIAL_LINHA") && !master.isNull("SEQUENCIAL_LINHA") && !detail.startsWith("Q_Contrato")
        && !detail.startsWith("Q_Camara") && !detail.startsWith("Q_Almoxarifado")) {
        *on << "P_LINHA";
        values->insert("P_LINHA", master.asFloat("SEQUENCIAL_LINHA"));
    }
    // The prefix Q_Data also takes in the Q_DataEmbalagem details, so they get P_DATA from
    // DATA_PRODUCAO as well.
    if (detail.startsWith("Q_Data") || detail.startsWith("Q_Produto") || detail.startsWith("Q_LoteSeparacao")) {
        *on << "P_DATA";
        values->insert("P_DATA", master.value("DATA_PRODUCAO"));
    }
    // A null key cannot be matched with an equals sign, so a null in the master row selects the
    // block for rows without a contract. The comma joins both calls into the single statement
    // under the if. Chambers and traceability below follow the same pattern.
    if (detail.startsWith("Q_Contrato"))
        *on << (master.isNull("ID_ORDEM_VENDA") ? "SEM_CONTRATO" : "P_CONTRATO"),
            values->insert("P_CONTRATO", master.value("ID_ORDEM_VENDA"));
    if (detail.startsWith("Q_Camara"))
        *on << (master.isNull("CODIGO_CAMARA") ? "P_SEM_CAMARA" : "P_CAMARA"),
            values->insert("P_CAMARA", master.value("CODIGO_CAMARA"));
    if (detail.startsWith("Q_Rastreabilidade"))
        *on << (master.isNull("RASTREABILIDADE_ORIGINAL") ? "SEM_RASTREABILIDADE" : "P_RASTREABILIDADE"),
            values->insert("P_RASTREABILIDADE", master.value("RASTREABILIDADE_ORIGINAL"));
    if (detail.startsWith("Q_Almoxarifado"))
        *on << "P_ALMOXARIFADO", values->insert("P_ALMOXARIFADO", master.value("CODIGO_ALMOXARIFADO"));
    if (blocks.contains("P_QUEBRA_ENDERECAMENTO"))
        *on << "P_QUEBRA_ENDERECAMENTO";
}

void benchDatabase(const QString &path, int runs, bool summaryPlans, bool summarySql, const QStringList &only)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return;
    }
    Database database;
    database.attach(db);
    HostDatabase::installPackages(db);
    // Set to 15:00 on the day the demo data was generated for, so results do not depend on the day
    // of the run.
    oracle::setClock(db, QDateTime(kToday, QTime(15, 0)));

    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM NUVRA__V_POSICAO_ETIQUETA", -1, &st, nullptr);
    sqlite3_step(st);
    const qint64 labels = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);

    // Without this untimed pass the first measurement would also pay for reading the file from
    // disk.
    bareAggregate(db);   // warm the cache
    const Timing scan = best(runs, [&] { bareAggregate(db, true); });
    std::printf("\n%s: %lld labels; bare aggregate as a table scan %.1f ms (cpu %.1f ms)\n",
                qPrintable(QFileInfo(path).fileName()), static_cast<long long>(labels), scan.wall, scan.cpu);
    std::printf("  %-20s %8s %8s %9s %9s %8s %8s %10s\n", "summary", "rows", "ms", "bare ms", "cpu ms",
                "bare cpu", "ratio", "cpu ratio");

    for (const Summary &s : kSummaries) {
        if (!only.isEmpty() && !only.contains(QLatin1String(s.name)))
            continue;
        Query q(database);
        int rows = 0;
        // The bare aggregate right before, so that both see the same load.
        const Timing bare = best(runs, [&] { bareAggregate(db); });
        Timing t;
        try {
            // Each run repeats the whole preparation, so block switching and parameter setting are
            // part of the measured time. The last run leaves q open, and the plan, the SQL text
            // and the details below rely on that.
            t = best(runs, [&] {
                prepare(q, s.name, {"P_ORDER_CODIGO"}, {});
                q.open();
                rows = q.recordCount();
            });
        } catch (const DatabaseError &e) {
            std::printf("  %-20s failed: %s\n", s.name, qPrintable(e.message()));
            continue;
        }
        const double ratio = t.wall / bare.wall;
        const double cpuRatio = t.cpu / bare.cpu;
        // The worse of the two ratios decides the mark: 150 ms against a bare 60 ms is 2.50x and
        // is marked even if the CPU ratio is 1.9.
        std::printf("  %-20s %8d %8.1f %9.1f %9.1f %8.1f %7.2fx %9.2fx%s\n", s.name, rows, t.wall, bare.wall, t.cpu,
                    bare.cpu, ratio, cpuRatio, std::max(ratio, cpuRatio) > 2 ? "  over 2x" : "");
        if (summarySql)
            printSql(q);
        if (summaryPlans)
            printPlan(db, q);
        // Without a first row there is nothing for the details to take their values from.
        if (rows == 0)
            continue;
        q.first();
        for (const QString &detail : s.details) {
            QStringList on;
            QVariantMap values;
            detailPreparation(q, detail, &on, &values);
            Query d(database);
            int drows = 0;
            Timing dt;
            try {
                dt = best(runs, [&] {
                    prepare(d, detail, on, values);
                    d.open();
                    drows = d.recordCount();
                });
            } catch (const DatabaseError &e) {
                std::printf("    %-30s failed: %s\n", qPrintable(detail), qPrintable(e.message()));
                continue;
            }
            // Shares are fractions here and percentages only in print: 3 ms of a 200 ms summary is
            // 0.015, printed as 1.50% and marked.
            const double share = dt.wall / t.wall;
            const double cpuShare = dt.cpu / t.cpu;
            std::printf("    %-30s %6d rows %8.2f ms %6.2f%% of the summary (cpu %6.2f%%)%s\n", qPrintable(detail),
                        drows, dt.wall, 100 * share, 100 * cpuShare, std::max(share, cpuShare) > 0.01 ? "  over 1%" : "");
            printPlan(db, d);
        }
    }
    // Runs after the loop has destroyed its Query objects; the Database lets go of the handle
    // before it is closed, as it is itself destroyed only on return.
    database.detach();
    sqlite3_close(db);
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption labels("labels", "Label counts, comma separated.", "n,m", "100000,1000000");
    const QCommandLineOption dir("dir", "Folder of the demo databases.", "dir", QDir::tempPath());
    const QCommandLineOption runs("runs", "Timed runs per statement (best is kept).", "n", "3");
    const QCommandLineOption summaryPlans("summary-plans", "Print the query plan of each summary too.");
    const QCommandLineOption summarySql("summary-sql", "Print each summary as SQLite runs it.");
    const QCommandLineOption only("only", "Only these summaries, comma separated.", "names");
    parser.addHelpOption();
    parser.addOptions({labels, dir, runs, summaryPlans, summarySql, only});
    parser.process(app);

    for (const QString &n : parser.value(labels).split(',', Qt::SkipEmptyParts)) {
        const QString path = QDir(parser.value(dir)).filePath("est03_bench_" + n.trimmed() + ".db");
        // An existing file is reused as it is, recognised by its label count alone. After a change
        // to the demo generator the old files must be deleted to take effect.
        if (!QFileInfo::exists(path)) {
            std::printf("generating %s ...\n", qPrintable(path));
            std::fflush(stdout);
            DemoData::Options o;
            o.labels = n.toLongLong();
            o.seed = 7;
            o.today = kToday;
            DemoData::generateFile(path, o);
        }
        // A run count that is not a number converts to 0 and becomes 1. Skipping empty parts
        // matters for --only: an unset option must give an empty list, which means every summary,
        // and not a list holding one empty name, which would match none.
        benchDatabase(path, std::max(1, parser.value(runs).toInt()), parser.isSet(summaryPlans),
                       parser.isSet(summarySql), parser.value(only).split(',', Qt::SkipEmptyParts));
    }
    return 0;
}
