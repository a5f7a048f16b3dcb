/*
 * Writes bytes to a path through one of two devices: a QSaveFile that replaces the target at the
 * end, or a plain QFile for targets that are not regular files. The order is open(), then write()
 * or direct use of device(), then commit(). The first failure is kept in m_error, and commit()
 * refuses to finish once one is recorded.
 */
#include "platform/report/OutputFile.h"

#include "platform/system/SystemCause.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <unistd.h>

namespace report
{
OutputFile::OutputFile(const QString &fileName) : m_fileName(fileName) {}

OutputFile::~OutputFile() = default;

QString OutputFile::describe(const QString &fileName, const QString &reason)
{
    return QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(fileName, reason);
}

// Keeps the first reason, since later failures usually follow from it. Returns false so that
// callers can report and leave in one statement.
bool OutputFile::fail(const QString &reason)
{
    if (m_error.isEmpty())
        m_error = describe(m_fileName, reason);
    return false;
}

bool OutputFile::open()
{
    if (m_fileName.isEmpty())
        return fail(QStringLiteral("nome de arquivo vazio"));
    const QFileInfo info(m_fileName);
    if (info.isDir())
        return fail(QStringLiteral("é uma pasta"));
    if (info.exists() && !info.isFile()) {
        // Renaming over a device would replace the device itself.
        m_direct = std::make_unique<QFile>(m_fileName);
        if (!m_direct->open(QIODevice::WriteOnly))
            return fail(m_direct->errorString());
        return true;
    }
    m_save = std::make_unique<QSaveFile>(m_fileName);
    if (!m_save->open(QIODevice::WriteOnly))
        return fail(m_save->errorString());
    return true;
}

QFileDevice *OutputFile::file() const
{
    if (m_save)
        return m_save.get();
    return m_direct.get();
}

QIODevice *OutputFile::device() const
{
    return file();
}

bool OutputFile::write(const QByteArray &bytes)
{
    QFileDevice *f = file();
    if (!f || !f->isOpen())
        return fail(QStringLiteral("arquivo não aberto"));
    // Cleared first, so that an old errno from another call is not taken for the cause of this
    // write.
    errno = 0;
    if (f->write(bytes) != bytes.size())
        return fail(system_cause::ofWrite(*f, errno));
    return true;
}

bool OutputFile::commit()
{
    if (!m_error.isEmpty())
        return false;
    QFileDevice *f = file();
    if (!f)
        return fail(QStringLiteral("arquivo não aberto"));
    // Write errors of writers that ignore them (the PDF engine) are kept by the file.
    errno = 0;
    if (!f->flush() || f->error() != QFileDevice::NoError) {
        // The reason is read before cancelWriting(), which could change the error state.
        const QString reason = system_cause::ofWrite(*f, errno);
        if (m_save)
            m_save->cancelWriting();
        return fail(reason);
    }
    if (m_save) {
        // On the disk before it replaces the earlier file: some file systems
        // report a lack of space only here, and the commit would not look.
        const int fd = m_save->handle();
        // EINVAL means that the file does not support syncing, which is no failed write. A
        // negative handle skips the step.
        if (fd >= 0 && ::fsync(fd) != 0 && errno != EINVAL) {
            const QString reason = system_cause::ofWrite(*m_save, errno);
            m_save->cancelWriting();
            return fail(reason);
        }
        errno = 0;
        if (!m_save->commit())
            return fail(system_cause::ofWrite(*m_save, errno));
        return true;
    }
    errno = 0;
    // Closing can still bring up an error, so the state is checked after it and not before.
    m_direct->close();
    if (m_direct->error() != QFileDevice::NoError)
        return fail(system_cause::ofWrite(*m_direct, errno));
    return true;
}
}
