/*
 * Starts many report processes, in turn or together, and sums the boxes in their CSV files, while
 * another process may write labels to the same database. The SIFs from sifsOf go into
 * runArguments, and its lists into runAll; outputOf names the files, so a reader must pass it the
 * same runs, folder and name. LabelWriter starts its process on construction, waitLocked scans its
 * output for a lock, and stop ends it and reads its count.
 */
#include "support/ConcurrentRuns.h"
#include "support/Csv.h"

#include "platform/db/PgConnection.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <signal.h>

#include <utility>

#include <vector>

namespace ConcurrentRuns
{
QStringList sifsOf(const QString &uri)
{
    PGconn *c = dbdetail::pg::connect(uri);
    const QString list = dbdetail::pg::scalar(c, "SELECT string_agg(DISTINCT codigo_sif::text, ',') "
                                                 "FROM nuvra.v_posicao_etiqueta WHERE codigo_sif IS NOT NULL");
    dbdetail::pg::disconnect(c);
    // Skipping empty parts turns an empty text into no SIFs, not into one blank SIF.
    return list.split(u',', Qt::SkipEmptyParts);
}

QList<QStringList> runArguments(const QString &uri, const QStringList &sifs, int count)
{
    const QList<int> breaks = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 0};
    QList<QStringList> runs;
    for (int i = 0; i < count; ++i) {
        QStringList args{"--db", uri, "--quebra", QString::number(breaks[i % breaks.size()])};
        // The mask cycles through 1 to 15, and each bit picks one SIF. Run 4 has mask 5, so it
        // takes sifs[0] and sifs[2]. With only two SIFs, run 3 has mask 4 and gets no --sif.
        const int mask = i % 15 + 1;
        for (int k = 0; k < 4 && k < sifs.size(); ++k)
            if (mask & (1 << k))
                args << "--sif" << sifs[k];
        runs << args;
    }
    return runs;
}

QString outputOf(const QList<QStringList> &runs, qsizetype i, const QString &folder, const QString &name)
{
    const QStringList &args = runs[i];
    const qsizetype layout = args.indexOf(QStringLiteral("--layout"));
    // value() gives an empty string when --layout is the last argument, so that case falls to csv.
    const bool pdf = layout >= 0 && args.value(layout + 1) == u"analitico";
    return QDir(folder).filePath(QStringLiteral("%1-%2.%3").arg(name).arg(i).arg(pdf ? "pdf" : "csv"));
}

QList<int> runAll(const QString &report, const QList<QStringList> &runs, const QString &folder, const QString &name,
                  bool atOnce)
{
    const auto codeOf = [](QProcess &p) {
        p.waitForFinished(-1);
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    QList<int> codes;
    std::vector<std::unique_ptr<QProcess>> procs;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QString out = outputOf(runs, i, folder, name);
        p->start(report, runs[i] + QStringList{out.endsWith(u".pdf") ? "--pdf" : "--csv", out});
        if (!atOnce)
            codes << codeOf(*p);
        // Kept until the end, since destroying a QProcess kills a child that is still running.
        procs.push_back(std::move(p));
    }
    if (atOnce)
        for (auto &p : procs)
            codes << codeOf(*p);
    return codes;
}

int boxesOf(const QString &csvFile)
{
    QFile f(csvFile);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QStringList> rows = csvRows(QString::fromUtf8(f.readAll()));
    // value(0) on an empty file gives an empty row, so the column is not found and the result is
    // -1.
    const qsizetype column = rows.value(0).indexOf(QStringLiteral("CAIXAS"));
    if (column < 0)
        return -1;
    int boxes = 0;
    for (qsizetype i = 1; i < rows.size(); ++i)
        boxes += rows[i].value(column).toInt();
    return boxes;
}

LabelWriter::LabelWriter(const QString &program, const QString &db, const QStringList &options)
    : m_process(std::make_unique<QProcess>())
{
    m_process->start(program, QStringList{"--db", db} + options);
    if (!m_process->waitForStarted(30000))
        m_error = QStringLiteral("%1: %2").arg(program, m_process->errorString());
}

LabelWriter::~LabelWriter()
{
    stop();
}

bool LabelWriter::waitLocked()
{
    const QDeadlineTimer deadline(120000);
    while (!deadline.hasExpired()) {
        // Output is gathered and searched as a whole, because the marker may arrive split over two
        // reads; stop() also needs this text.
        m_out += m_process->readAllStandardOutput();
        if (m_out.contains("locked "))
            return true;
        if (m_process->state() == QProcess::NotRunning)
            break;
        m_process->waitForReadyRead(100);
    }
    // Picks up what arrived between the last read and the end of the process.
    m_out += m_process->readAllStandardOutput();
    return m_out.contains("locked ");
}

int LabelWriter::stop()
{
    // m_written stays -1 until the first stop, so a later call, such as the destructor's, returns
    // the stored count.
    if (m_written >= 0 || !m_process)
        return m_written;
    if (m_process->state() != QProcess::NotRunning) {
        ::kill(pid_t(m_process->processId()), SIGTERM);
        if (!m_process->waitForFinished(60000))
            m_process->kill();
    }
    m_process->waitForFinished(5000);
    m_out += m_process->readAllStandardOutput();
    const QByteArray err = m_process->readAllStandardError().trimmed();
    // An earlier start error is kept, not overwritten by the exit status.
    if (m_error.isEmpty() && (m_process->exitStatus() != QProcess::NormalExit || m_process->exitCode() != 0))
        m_error = err.isEmpty() ? QStringLiteral("est03-label-writer ended with status %1").arg(m_process->exitCode())
                                : QString::fromLocal8Bit(err);
    // The marker is 8 characters long: "written 42" gives 42, and no marker gives 0.
    const qsizetype at = m_out.lastIndexOf("written ");
    m_written = at < 0 ? 0 : m_out.mid(at + 8).trimmed().toInt();
    return m_written;
}
}
