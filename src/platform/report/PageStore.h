#pragma once

#include "platform/report/PageModel.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <memory>
#include <vector>

class QFileDevice;
class QTemporaryFile;

namespace report
{
// Finished pages in a compact form: each page one record whose coordinates,
// colours and texts point into small tables of the distinct values on that
// page (exact, no rounding), and whose pictures point into one table of the
// distinct pictures of the report. Records stay in memory up to a limit and
// then go to a temporary file; pages are read back on demand, the last few
// kept decoded.
class PageStore
{
public:
    explicit PageStore(qint64 memoryLimit = 4 * 1024 * 1024);
    ~PageStore();
    PageStore(const PageStore &) = delete;
    PageStore &operator=(const PageStore &) = delete;

    // Throws ReportError when the temporary file cannot be written.
    void append(const Page &page);
    int count() const { return int(m_offsets.size()); }
    // Throws ReportError when the temporary file cannot be read back.
    std::shared_ptr<const Page> load(int index) const;

    qint64 bytes() const { return m_bytes; }
    qint64 bytesInMemory() const { return m_memory.size(); }
    bool spilled() const { return m_file != nullptr; }
    int imageCount() const { return int(m_images.size()); }

    // One record, for tests of the encoding.
    static QByteArray encode(const Page &page, std::vector<QImage> &images);
    static Page decode(const QByteArray &record, const std::vector<QImage> &images);

private:
    void spill();
    // Throws ReportError naming what stopped the write (a full temporary folder, the file-size limit).
    [[noreturn]] static void writeFailed(const QFileDevice &file, int systemError);
    QByteArray record(int index) const;

    qint64 m_memoryLimit;
    std::vector<qint64> m_offsets;   // start of each record; the next start ends it
    qint64 m_bytes = 0;
    QByteArray m_memory;             // records while they fit
    std::unique_ptr<QTemporaryFile> m_file;
    std::vector<QImage> m_images;

    struct Cached
    {
        int index;
        std::shared_ptr<const Page> page;
    };
    mutable std::vector<Cached> m_cache;   // most recently used last
};
}
