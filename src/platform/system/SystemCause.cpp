#include "platform/system/SystemCause.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QLocale>

#include <cerrno>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace system_cause
{
namespace
{
// A write fails when less than a page or a buffer is left; by the time the
// message is made, a rolled-back journal or a closed temporary file may have
// given some of it back.
constexpr qint64 kAlmostNothing = 1024 * 1024;

// The folder a path is in, or the path itself when it is a folder.
QString folderOf(const QString &path)
{
    const QFileInfo info(path);
    return QDir::cleanPath(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
}

bool isDevice(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir() && !info.isFile();
}

// "12 KB", "256 MB", "439,5 MB" (decimals as the regional settings write them).
QString bytes(quint64 n)
{
    static const char *const units[] = {"GB", "MB", "KB"};
    quint64 unit = quint64(1) << 30;
    for (const char *name : units) {
        if (n >= unit) {
            const QString amount = n % unit == 0 ? QString::number(n / unit) : QLocale().toString(double(n) / double(unit), 'f', 1);
            return QStringLiteral("%1 %2").arg(amount, QLatin1String(name));
        }
        unit >>= 10;
    }
    return QStringLiteral("%1 bytes").arg(n);
}

// The soft limit of a resource, or 0 when there is none.
quint64 limitOf(int resource)
{
    rlimit l{};
    if (::getrlimit(resource, &l) != 0 || l.rlim_cur == RLIM_INFINITY)
        return 0;
    return quint64(l.rlim_cur);
}
}

QString full(const QString &path, Folder kind)
{
    if (isDevice(path))
        return QStringLiteral("o dispositivo %1 está cheio").arg(path);
    if (kind == Folder::Temporary)
        return QStringLiteral("a pasta temporária %1 está cheia").arg(folderOf(path));
    return QStringLiteral("a pasta %1 está cheia").arg(folderOf(path));
}

QString fileSizeLimit()
{
    if (const quint64 limit = limitOf(RLIMIT_FSIZE))
        return QStringLiteral("o arquivo chegou ao limite de tamanho de arquivo deste programa (%1)").arg(bytes(limit));
    return QStringLiteral("o arquivo chegou ao limite de tamanho de arquivo do sistema de arquivos");
}

QString outOfMemory()
{
    quint64 limit = 0;
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA})
        if (const quint64 l = limitOf(resource); l && (!limit || l < limit))
            limit = l;
    if (limit)
        return QStringLiteral("Memória insuficiente: o programa chegou ao limite de memória que o sistema lhe permite (%1).")
            .arg(bytes(limit));
    return QStringLiteral("Memória insuficiente: a memória do computador se esgotou.");
}

bool isFull(const QString &path)
{
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(folderOf(path)).constData(), &fs) != 0)
        return false;
    // The blocks kept for the superuser are a superuser's to fill.
    const quint64 blocks = ::geteuid() == 0 ? fs.f_bfree : fs.f_bavail;
    return blocks * fs.f_frsize < quint64(kAlmostNothing);
}

bool atFileSizeLimit(qint64 size)
{
    const quint64 limit = limitOf(RLIMIT_FSIZE);
    return limit && size >= 0 && quint64(size) >= limit;
}

QString ofWrite(const QFileDevice &file, int systemError, Folder kind)
{
    if (systemError == ENOSPC)
        return full(file.fileName(), kind);
    if (systemError == EFBIG)
        return fileSizeLimit();
    if (systemError == 0) {
        // Qt files a write refused for lack of space as a resource error.
        if (file.error() == QFileDevice::ResourceError)
            return full(file.fileName(), kind);
        struct stat st {};
        const int fd = file.handle();
        if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            if (atFileSizeLimit(st.st_size))
                return fileSizeLimit();
            if (isFull(file.fileName()))
                return full(file.fileName(), kind);
        }
    }
    // A write cut short part way leaves Qt without a reason; the system's
    // error of the failed call still has it.
    if (file.error() != QFileDevice::NoError && file.errorString() != QLatin1String("Unknown error"))
        return file.errorString();
    return systemError ? QString::fromLocal8Bit(std::strerror(systemError)) : file.errorString();
}
}
