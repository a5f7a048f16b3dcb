#pragma once

// A command-line tool of the build (est03-report, est03-sql ...) run as from
// a shell, optionally under a file-size or memory limit (`ulimit -f`,
// `ulimit -v`, set by the shell just before the tool starts), with its exit
// status and what it printed.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct ToolLimits
{
    int fileSizeKb = 0;   // RLIMIT_FSIZE, 0: none
    int memoryKb = 0;     // RLIMIT_AS, 0: none
};

struct ToolResult
{
    int status = -1;
    QString out;
    QString err;
};

inline QString builtTool(const QString &name)
{
    return qEnvironmentVariable("EST03_BIN_DIR") + QLatin1Char('/') + name;
}

inline ToolResult runTool(const QString &name, const QStringList &args, const ToolLimits &limits = {},
                          const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(environment);
    QStringList ulimits;
    if (limits.fileSizeKb > 0)
        ulimits << QStringLiteral("ulimit -f %1").arg(limits.fileSizeKb);
    if (limits.memoryKb > 0)
        ulimits << QStringLiteral("ulimit -v %1").arg(limits.memoryKb);
    if (ulimits.isEmpty())
        p.start(builtTool(name), args);
    else
        p.start(QStringLiteral("bash"),
                QStringList{QStringLiteral("-c"), ulimits.join(QStringLiteral(" && ")) + QStringLiteral(" && exec \"$0\" \"$@\""),
                            builtTool(name)} + args);
    ToolResult r;
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit) {
        r.err = QStringLiteral("did not end normally: ") + QString::fromUtf8(p.readAllStandardError());
        return r;
    }
    r.status = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}
