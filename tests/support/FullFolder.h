#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

// A folder on a disk with no room left: a small tmpfs mounted on a temporary
// folder, then filled to the last block by fill() (files a test needs there
// go in first). Mounting takes the superuser: mountable() says whether this
// process may; error() says why a mount or a fill did not work. The filler
// lives in a subfolder, so the folder's own files are the test's alone.
class FullFolder
{
public:
    static bool mountable() { return ::geteuid() == 0; }

    explicit FullFolder(qint64 size = 512 * 1024)
    {
        if (!m_dir.isValid()) {
            m_error = QStringLiteral("no temporary folder");
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(size);
        if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.constData()) != 0) {
            m_error = QStringLiteral("cannot mount a tmpfs on %1: %2").arg(m_dir.path(), QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_mounted = true;
    }
    ~FullFolder()
    {
        // Detached even while a killed child still holds a file open in it.
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    FullFolder(const FullFolder &) = delete;
    FullFolder &operator=(const FullFolder &) = delete;

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    QString error() const { return m_error; }

    // Writes the filler until the disk refuses; true when not a byte is left.
    bool fill()
    {
        if (!m_mounted)
            return false;
        const QString fillers = m_dir.filePath(QStringLiteral(".filler"));
        QDir().mkpath(fillers);
        QFile filler(fillers + QStringLiteral("/blocks"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            m_error = filler.errorString();
            return false;
        }
        // Small writes at the end take the last partial block as well.
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        while (filler.write(block.constData(), 1) == 1) {
        }
        filler.close();
        struct statvfs fs {};
        if (::statvfs(QFile::encodeName(m_dir.path()).constData(), &fs) != 0 || fs.f_bfree != 0) {
            m_error = QStringLiteral("%1 still has room after filling it").arg(m_dir.path());
            return false;
        }
        return true;
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_error;
};
