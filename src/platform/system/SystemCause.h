#pragma once

#include <QString>

class QFileDevice;

// The causes a user can act on when the system refuses a write or an
// allocation: a full disk (named by its folder), the file-size limit of the
// process, exhausted memory. The texts follow a colon in a longer message
// ("...: a pasta /x está cheia"), except outOfMemory(), which stands alone.
namespace system_cause
{
enum class Folder
{
    Ordinary,
    Temporary
};

// "a pasta /x está cheia" for a file in /x (or the folder /x itself),
// "a pasta temporária /x está cheia", "o dispositivo /dev/full está cheio".
QString full(const QString &path, Folder kind = Folder::Ordinary);
// "o arquivo chegou ao limite de tamanho de arquivo deste programa (12 KB)".
QString fileSizeLimit();
// "Memória insuficiente: ..." with the memory limit of the process when there is one.
QString outOfMemory();

// Whether the disk holding path (a file or a folder) has next to no room left
// for this process.
bool isFull(const QString &path);
// Whether a file of this size has reached the file-size limit of the process.
bool atFileSizeLimit(qint64 size);

// Why a write to an open file failed. The system's error of the failed call
// (errno, 0 when not known) names a full disk or the file-size limit; when it
// is not known, the file's error and what its disk and its size show now
// decide; otherwise the file's own error text.
QString ofWrite(const QFileDevice &file, int systemError, Folder kind = Folder::Ordinary);
}
