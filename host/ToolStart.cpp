#include "host/ToolStart.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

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
    // A folder of this process's own (owner only, as Qt wants it), removed
    // when the program ends: nothing is left in the temporary folder.
    static std::unique_ptr<QTemporaryDir> dir;
    dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/est03-runtime-XXXXXX"));
    if (!dir->isValid()) {
        dir.reset();
        return;
    }
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir->path()));
}
}
