#pragma once

#include <QString>
#include <memory>

class QByteArray;
class QFile;
class QFileDevice;
class QIODevice;
class QSaveFile;

namespace report
{
// A file written whole or not at all. A regular file (or a new one) is written
// to a temporary file beside it, which takes its place at commit() only when
// every write, the flush and the close succeeded; otherwise the earlier file
// stays as it was. A device or a pipe (/dev/stdout, a FIFO) cannot be replaced:
// it is written in place, and a failed write still makes commit() fail.
class OutputFile
{
public:
    explicit OutputFile(const QString &fileName);
    // Without a successful commit() the temporary file is removed.
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    bool open();
    // The open device, for writers that take one (QPdfWriter).
    QIODevice *device() const;
    bool write(const QByteArray &bytes);
    bool commit();

    QString fileName() const { return m_fileName; }
    // Why open(), write() or commit() failed, naming the file.
    QString errorString() const { return m_error; }
    // The message for a file that could not be written, for the reason given.
    static QString describe(const QString &fileName, const QString &reason);

private:
    bool fail(const QString &reason);
    QFileDevice *file() const;

    QString m_fileName;
    std::unique_ptr<QSaveFile> m_save;
    std::unique_ptr<QFile> m_direct;
    QString m_error;
};
}
