// est03-label-writer: another session of the plant writing labels while
// reports run, for the tests and benchmarks of concurrent work.
//
//   est03-label-writer --db FILE|URI [--every-ms N] [--hold-ms N] [--wait-ms N] [--pairs N] [--source ID]
//
// Each transaction copies one label in stock twice (the label --source, or
// one of each SIF in turn, so that reports with or without a SIF list see
// them), and every third one also ships the
// pair written two transactions before: whoever reads whole transactions sees
// the stock change by an even number of boxes. The transaction takes its
// write lock at once (SQLite: BEGIN EXCLUSIVE, waiting up to --wait-ms for
// it) and keeps it --hold-ms before committing; transactions start every
// --every-ms. Stops after --pairs transactions, or at SIGTERM or SIGINT
// (a transaction still open is rolled back).
//
// Standard output, one line each: "locked N" once transaction N holds its lock
// and has written, "pair N" once it is committed, "written N" (transactions
// committed) at the end. Exit status 0, or 1 with the error on standard error.

#include "host/SqliteUtil.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/PgConnection.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringList>
#include <QThread>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <functional>
#include <stdexcept>

namespace
{
std::atomic<bool> g_stop = false;

void requestStop(int)
{
    g_stop = true;
}

// Sleeps, but wakes up for a stop.
void pause(int ms)
{
    const QDeadlineTimer until(ms);
    while (!g_stop && !until.hasExpired())
        QThread::msleep(std::min<qint64>(10, std::max<qint64>(1, until.remainingTime())));
}

void say(const char *what, int n)
{
    std::printf("%s %d\n", what, n);
    std::fflush(stdout);
}

// The few statements the writer needs, on either engine.
struct Session
{
    std::function<void(const QString &)> exec;
    std::function<QStringList(const QString &)> column;   // the first column of every row, as text
    QString table;
    QString now;        // the current moment in the table's date form
    QString begin;
};

Session sqliteSession(const QString &file, int waitMs, sqlite3 *&db)
{
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("cannot open ") + file.toStdString() + ": " + sqlite3_errmsg(db));
    sqlite3_busy_timeout(db, waitMs);
    Session s;
    s.exec = [db](const QString &text) { sql::exec(db, text.toUtf8().constData()); };
    s.column = [db](const QString &text) {
        QStringList out;
        sql::Statement st(db, text.toUtf8().constData());
        while (st.step())
            out << st.columnText(0);
        return out;
    };
    s.table = QStringLiteral("NUVRA__V_POSICAO_ETIQUETA");
    // Dates are day counts since 30/12/1899 in the SQLite host.
    s.now = QStringLiteral("(julianday('now', 'localtime') - 2415018.5)");
    s.begin = QStringLiteral("BEGIN EXCLUSIVE");
    return s;
}

Session pgSession(const QString &uri, PGconn *&conn)
{
    conn = dbdetail::pg::connect(uri);
    Session s;
    s.exec = [conn](const QString &sql) { dbdetail::pg::execScript(conn, sql); };
    s.column = [conn](const QString &sql) {
        const dbdetail::pg::Result r = dbdetail::pg::exec(conn, sql);
        QStringList out;
        for (int i = 0; i < PQntuples(r.get()); ++i)
            out << QString::fromUtf8(PQgetvalue(r.get(), i, 0));
        return out;
    };
    s.table = QStringLiteral("nuvra.v_posicao_etiqueta");
    s.now = QStringLiteral("localtimestamp");
    s.begin = QStringLiteral("BEGIN");
    return s;
}

int write(Session &s, int everyMs, int holdMs, int pairs, bool sqlite, const QString &source)
{
    const QStringList columns = sqlite ? s.column(QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(s.table))
                                       : s.column(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE "
                                                                 "table_schema = 'nuvra' AND table_name = 'v_posicao_etiqueta' "
                                                                 "ORDER BY ordinal_position"));
    if (!columns.contains(QStringLiteral("ID"), Qt::CaseInsensitive))
        throw std::runtime_error("no label table");
    // Labels in stock of the plant's first SIFs, one per SIF first.
    const QStringList sources = !source.isEmpty() ? QStringList{QString::number(source.toLongLong())} : s.column(QStringLiteral(
        "SELECT min(id) FROM %1 WHERE tipo = 'E' AND expedido = 0 AND cancelado = 0 AND codigo_sif IS NOT NULL "
        "GROUP BY codigo_sif ORDER BY codigo_sif").arg(s.table));
    if (sources.isEmpty())
        throw std::runtime_error("no label in stock to copy");
    const qint64 base = s.column(QStringLiteral("SELECT max(id) FROM %1").arg(s.table)).value(0).toLongLong() + 1000000;
    QStringList copied;
    for (const QString &c : columns)
        copied << (c.compare(QStringLiteral("ID"), Qt::CaseInsensitive) == 0 ? QStringLiteral("%1") : c);
    const QString copy = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE id = %4;")
                             .arg(s.table, columns.join(u','), copied.join(u','));

    int written = 0;
    for (int n = 0; !g_stop && (pairs <= 0 || n < pairs); ++n) {
        const QDeadlineTimer next(everyMs);
        s.exec(s.begin);
        try {
            const QString from = sources.at(n % sources.size());
            QString sql = copy.arg(QString::number(base + 2 * n), from) + copy.arg(QString::number(base + 2 * n + 1), from);
            if (n % 3 == 2)
                sql += QStringLiteral("UPDATE %1 SET expedido = 1, data_movimentacao_saida = %2 WHERE id IN (%3, %4);")
                           .arg(s.table, s.now, QString::number(base + 2 * (n - 2)), QString::number(base + 2 * (n - 2) + 1));
            s.exec(sql);
            say("locked", n);
            pause(holdMs);
            if (g_stop)
                throw std::runtime_error("stopped");
            s.exec(QStringLiteral("COMMIT"));
        } catch (...) {
            try {
                s.exec(QStringLiteral("ROLLBACK"));
            } catch (...) {
            }
            if (g_stop)
                break;
            throw;
        }
        ++written;
        say("pair", n);
        pause(int(std::max<qint64>(0, next.remainingTime())));
    }
    return written;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString db, source;
    int everyMs = 0, holdMs = 0, waitMs = 60000, pairs = 0;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        const QString &o = args[i];
        if (o == u"--db")
            db = args[i + 1];
        else if (o == u"--every-ms")
            everyMs = args[i + 1].toInt();
        else if (o == u"--hold-ms")
            holdMs = args[i + 1].toInt();
        else if (o == u"--wait-ms")
            waitMs = args[i + 1].toInt();
        else if (o == u"--pairs")
            pairs = args[i + 1].toInt();
        else if (o == u"--source")
            source = args[i + 1];
    }
    if (db.isEmpty() || args.size() % 2 == 0) {
        std::fprintf(stderr, "usage: est03-label-writer --db FILE|URI [--every-ms N] [--hold-ms N] [--wait-ms N] [--pairs N] "
                             "[--source ID]\n");
        return 2;
    }
    std::signal(SIGTERM, requestStop);
    std::signal(SIGINT, requestStop);

    sqlite3 *lite = nullptr;
    PGconn *pg = nullptr;
    int status = 0;
    int written = 0;
    try {
        const bool sqlite = !dbdetail::pg::isUri(db);
        Session s = sqlite ? sqliteSession(db, waitMs, lite) : pgSession(db, pg);
        written = write(s, everyMs, holdMs, pairs, sqlite, source);
    } catch (const DatabaseError &e) {
        std::fprintf(stderr, "est03-label-writer: %s\n", qPrintable(e.message()));
        status = 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "est03-label-writer: %s\n", e.what());
        status = 1;
    }
    say("written", written);
    sqlite3_close(lite);
    if (pg)
        dbdetail::pg::disconnect(pg);
    return status;
}
