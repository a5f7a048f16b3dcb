#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <thread>

// Many users on one PostgreSQL database: the est03-report runs of the
// concurrency test and benchmark, and a session that writes labels meanwhile.
namespace ConcurrentRuns
{
// The arguments of `count` runs on the database at `uri`: a break each and a
// subset of the plant's first four SIFs (an IN-list in the session table).
QStringList sifsOf(const QString &uri);
QList<QStringList> runArguments(const QString &uri, const QStringList &sifs, int count);

// Runs `report` with each argument list plus "--csv FOLDER/NAME-i.csv", one
// after another or all at once; the exit codes in order (-1 for a crash).
QList<int> runAll(const QString &report, const QList<QStringList> &runs, const QString &folder, const QString &name,
                  bool atOnce);

// Another session inserting labels of a SIF no run asks for, shipping every
// second one, until stopped.
class LabelWriter
{
public:
    explicit LabelWriter(const QString &uri);
    ~LabelWriter();
    LabelWriter(const LabelWriter &) = delete;
    LabelWriter &operator=(const LabelWriter &) = delete;

    // Stops and joins; the labels written, and the error that stopped it early.
    int stop();
    QString error() const { return m_error; }

private:
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_written = 0;
    QString m_error;
    std::thread m_thread;
};
}
