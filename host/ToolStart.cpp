#include "host/ToolStart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace ToolStart
{
QStringList arguments(int argc, char **argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

void provideRuntimeDir()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    // The folder Qt itself would fall back to.
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = QString::number(::getuid());
    const QString dir = QDir::tempPath() + QStringLiteral("/runtime-") + user;
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    if (!QFileInfo::exists(dir)) {
        if (!QDir().mkpath(dir) || !QFile::setPermissions(dir, ownerOnly))
            return;
    }
    const QFileInfo info(dir);
    if (!info.isDir() || info.isSymLink() || info.ownerId() != ::getuid())
        return;
    // Qt compares the rights with these exactly (user and owner bits alike).
    const QFile::Permissions wanted = ownerOnly | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    if (info.permissions() != wanted)
        return;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir));
}
}
