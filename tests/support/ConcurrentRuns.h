#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

// Many users on one database: the est03-report runs of the concurrency test
// and benchmark, and another session that writes labels meanwhile.
namespace ConcurrentRuns
{
// The arguments of `count` runs on the database at `uri`: a break each and a
// subset of the plant's first four SIFs (an IN-list in the session table).
QStringList sifsOf(const QString &uri);
QList<QStringList> runArguments(const QString &uri, const QStringList &sifs, int count);

// Runs `report` with each argument list plus "--csv FOLDER/NAME-i.csv" (a
// run of the layout Analítico: "--pdf FOLDER/NAME-i.pdf", the CSV being only
// its summary's rows), one after another or all at once; the exit codes in
// order (-1 for a crash).
QList<int> runAll(const QString &report, const QList<QStringList> &runs, const QString &folder, const QString &name,
                  bool atOnce);
// The output file runAll gave run i.
QString outputOf(const QList<QStringList> &runs, qsizetype i, const QString &folder, const QString &name);

// The boxes a run counts: its CSV's column CAIXAS summed (-1: no such file or column).
int boxesOf(const QString &csvFile);

// Another session of the plant writing pairs of labels into what the runs
// read, and shipping some of them again, in whole transactions
// (est03-label-writer, a process of its own), until stopped.
class LabelWriter
{
public:
    // `program` is est03-label-writer; `options` its timing options.
    LabelWriter(const QString &program, const QString &db, const QStringList &options = {});
    ~LabelWriter();
    LabelWriter(const LabelWriter &) = delete;
    LabelWriter &operator=(const LabelWriter &) = delete;

    // Waits until a transaction of the writer holds its lock and has written;
    // false when the writer ended first.
    bool waitLocked();
    // Stops it, waits for it; the transactions it committed.
    int stop();
    // Why it ended early, or failed to start (empty when it did not).
    QString error() const { return m_error; }

private:
    std::unique_ptr<QProcess> m_process;
    QByteArray m_out;
    QString m_error;
    int m_written = -1;
};
}
