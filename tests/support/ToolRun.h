#pragma once

// The project's programs run as a user runs them from a shell, optionally
// under a file-size or memory limit, and their outputs read back with real
// readers (pdftotext), for the end-to-end tests.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <functional>

namespace tool_run
{
struct Result
{
    int status = -1;       // -1: crashed, or did not end within the guard
    QString out;
    QString err;
};

// Limits of the system set by the shell just before the program starts
// (`ulimit -f`, `ulimit -v`); 0: none.
struct Limits
{
    int fileSizeKb = 0;   // RLIMIT_FSIZE
    int memoryKb = 0;     // RLIMIT_AS
};

// The path of a program of the build.
inline QString program(const QString &tool)
{
    return qEnvironmentVariable("EST03_BIN_DIR") + QLatin1Char('/') + tool;
}

// What a program left: its status and outputs, or, past the guard, killed.
inline Result finish(QProcess &p, bool ended, int guardMs)
{
    Result r;
    if (!ended) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("did not end within %1 s").arg(guardMs / 1000);
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A program of the build (EST03_BIN_DIR), with the given limits and
// environment; a generous guard so that a hang fails the test instead of
// holding CI.
inline Result run(const QString &tool, const QStringList &args, const Limits &limits,
                  const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(), int guardMs = 300000)
{
    QProcess p;
    p.setProcessEnvironment(env);
    const QString path = program(tool);
    QStringList ulimits;
    if (limits.fileSizeKb > 0)
        ulimits << QStringLiteral("ulimit -f %1").arg(limits.fileSizeKb);
    if (limits.memoryKb > 0)
        ulimits << QStringLiteral("ulimit -v %1").arg(limits.memoryKb);
    if (ulimits.isEmpty())
        p.start(path, args);
    else
        p.start(QStringLiteral("bash"),
                QStringList{QStringLiteral("-c"), ulimits.join(QStringLiteral(" && ")) + QStringLiteral(" && exec \"$0\" \"$@\""), path}
                    + args);
    return finish(p, p.waitForFinished(guardMs), guardMs);
}

inline Result run(const QString &tool, const QStringList &args,
                  const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(), int guardMs = 300000)
{
    return run(tool, args, Limits{}, env, guardMs);
}

// The same, serving this process's events while the program runs (so that a
// server of the test accepts, or pointedly answers nothing); `started` runs
// once the program is up.
inline Result runServing(const QString &tool, const QStringList &args, const QProcessEnvironment &env, int guardMs,
                         const std::function<void()> &started = {})
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program(tool), args);
    Result r;
    if (!p.waitForStarted()) {
        r.err = p.errorString();
        return r;
    }
    if (started)
        started();
    for (QDeadlineTimer guard(guardMs); p.state() != QProcess::NotRunning && !guard.hasExpired();) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        p.waitForFinished(20);
    }
    return finish(p, p.state() == QProcess::NotRunning, guardMs);
}

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A reader of the outputs that is not ours (pdftotext, pdfinfo, pdffonts),
// found on PATH.
inline Result runReader(const QString &reader, const QStringList &args, int guardMs = 60000)
{
    QProcess p;
    p.start(reader, args);
    if (!p.waitForStarted()) {
        Result r;
        r.err = QStringLiteral("%1: %2").arg(reader, p.errorString());
        return r;
    }
    return finish(p, p.waitForFinished(guardMs), guardMs);
}

// pdftotext on a PDF (layout kept when asked): its text in `out`.
inline Result pdfToText(const QString &pdf, bool layout = false)
{
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    return runReader(QStringLiteral("pdftotext"), args << pdf << QStringLiteral("-"));
}

// The text of a PDF as pdftotext reads it; empty when it could not.
inline QString pdfText(const QString &pdf, bool layout = false)
{
    return pdfToText(pdf, layout).out;
}

// Its pages, laid out, one text a page (pdftotext ends each with a form feed).
inline QStringList pdfPages(const QString &pdf)
{
    return pdfText(pdf, true).split(QChar(u'\f'), Qt::SkipEmptyParts);
}
}
