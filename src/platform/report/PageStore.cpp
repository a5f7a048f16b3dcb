/*
 * Turns each finished page into one compact byte record and back, and keeps the records in memory
 * until they would pass a limit, then in a temporary file. append encodes a page, notes where its
 * record starts and adds the bytes; load finds them again by those offsets, decodes them and keeps
 * the result in a small cache. A record carries no tags, so encode and decode must treat the same
 * fields in the same order. Pictures stay outside the records in m_images, so a record can be
 * decoded only with the picture table it was encoded against.
 */
#include "platform/report/PageStore.h"

#include "platform/report/ReportError.h"
#include "platform/system/SystemCause.h"

#include <QDir>
#include <QHash>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <unordered_map>

namespace report
{
namespace
{
constexpr size_t kCachedPages = 8;

// Seven bits to a byte, lowest first, with the top bit set while more bytes follow. 300 becomes
// 0xAC 0x02: the low seven bits 0x2C with the top bit added, then 300 >> 7 = 2. Values under 128
// take one byte.
void putVarint(QByteArray &out, quint64 v)
{
    while (v >= 0x80) {
        out.append(char(v | 0x80));
        v >>= 7;
    }
    out.append(char(v));
}

// The distinct values of one page, in first-use order.
class Tables
{
public:
    quint32 number(double v)
    {
        // The key is the bit pattern, not the value, so 0.0 and -0.0 stay apart, a NaN finds
        // itself again, and decoding gives back exactly the same bits.
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        // The index offered is the table's size before the push, which is where a new value then
        // lands; for a known value it is ignored.
        const auto [it, added] = m_numberIndex.try_emplace(bits, quint32(m_numbers.size()));
        if (added)
            m_numbers.push_back(v);
        return it->second;
    }
    quint32 color(QRgb c)
    {
        const auto [it, added] = m_colorIndex.try_emplace(c, quint32(m_colors.size()));
        if (added)
            m_colors.push_back(c);
        return it->second;
    }
    quint32 text(const QString &s)
    {
        // A null and an empty string compare equal and so share one entry.
        const auto it = m_textIndex.constFind(s);
        if (it != m_textIndex.constEnd())
            return *it;
        const quint32 i = quint32(m_texts.size());
        m_textIndex.insert(s, i);
        m_texts.push_back(s);
        return i;
    }

    // Each table is its count followed by its values, in the order in which decode reads them.
    // Numbers and colours are raw memory in the machine's own byte order.
    void write(QByteArray &out) const
    {
        putVarint(out, m_numbers.size());
        out.append(reinterpret_cast<const char *>(m_numbers.data()), qsizetype(m_numbers.size() * sizeof(double)));
        putVarint(out, m_colors.size());
        out.append(reinterpret_cast<const char *>(m_colors.data()), qsizetype(m_colors.size() * sizeof(QRgb)));
        putVarint(out, m_texts.size());
        for (const QString &s : m_texts) {
            bool latin1 = true;
            for (const QChar c : s)
                if (c.unicode() > 0xff) {
                    latin1 = false;
                    break;
                }
            // The length in UTF-16 units is shifted up to make room for the Latin-1 flag in bit 0.
            // "Total" gives 5 * 2 + 1 = 11 and five bytes; five units with one above 0xff give 10
            // and ten bytes.
            putVarint(out, (quint64(s.size()) << 1) | (latin1 ? 1 : 0));
            if (latin1) {
                const qsizetype at = out.size();
                out.resize(at + s.size());
                char *dst = out.data() + at;
                for (const QChar c : s)
                    *dst++ = char(c.unicode());
            } else {
                out.append(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
            }
        }
    }

private:
    std::vector<double> m_numbers;
    std::unordered_map<quint64, quint32> m_numberIndex;
    std::vector<QRgb> m_colors;
    std::unordered_map<QRgb, quint32> m_colorIndex;
    std::vector<QString> m_texts;
    QHash<QString, quint32> m_textIndex;
};

// Walks a record from front to back. Reads check what is left first and throw ReportError rather
// than run past the end. It only points into the byte array, which must outlive it unchanged.
class Reader
{
public:
    explicit Reader(const QByteArray &data) : m_p(data.constData()), m_end(data.constData() + data.size()) {}

    quint64 varint()
    {
        quint64 v = 0;
        // Ten bytes at most, with shifts 0 to 63. If the tenth still announces another byte, the
        // number is no 64-bit value and the record is refused.
        for (int shift = 0; shift < 64; shift += 7) {
            const quint8 b = byte();
            v |= quint64(b & 0x7f) << shift;
            if (!(b & 0x80))
                return v;
        }
        fail();
    }
    quint8 byte()
    {
        if (m_p >= m_end)
            fail();
        return quint8(*m_p++);
    }
    const char *bytes(quint64 n)
    {
        // Compares lengths instead of forming m_p + n, which could leave the address range for a
        // huge n.
        if (quint64(m_end - m_p) < n)
            fail();
        const char *at = m_p;
        m_p += n;
        return at;
    }
    size_t count()
    {
        const quint64 n = varint();
        // Every item takes at least a byte: a larger count is a damaged record.
        if (n > quint64(m_end - m_p))
            fail();
        return size_t(n);
    }
    [[noreturn]] static void fail() { throw ReportError(QStringLiteral("A page of the report was read back damaged")); }

private:
    const char *m_p;
    const char *m_end;
};

// The reading side of Tables. An item holds only an index, which is checked against the table
// before use.
struct DecodedTables
{
    std::vector<double> numbers;
    std::vector<QRgb> colors;
    std::vector<QString> texts;

    double number(Reader &r) const
    {
        const quint64 i = r.varint();
        if (i >= numbers.size())
            Reader::fail();
        return numbers[size_t(i)];
    }
    QRgb color(Reader &r) const
    {
        const quint64 i = r.varint();
        if (i >= colors.size())
            Reader::fail();
        return colors[size_t(i)];
    }
    const QString &text(Reader &r) const
    {
        const quint64 i = r.varint();
        if (i >= texts.size())
            Reader::fail();
        return texts[size_t(i)];
    }
    QRectF rect(Reader &r) const
    {
        // Declarators are evaluated from left to right, so the four reads follow the order of
        // putRect. As arguments of the QRectF constructor call in parentheses their order would
        // not be fixed.
        const double x = number(r), y = number(r), w = number(r), h = number(r);
        return QRectF(x, y, w, h);
    }
};

void putRect(QByteArray &out, Tables &t, const QRectF &r)
{
    putVarint(out, t.number(r.x()));
    putVarint(out, t.number(r.y()));
    putVarint(out, t.number(r.width()));
    putVarint(out, t.number(r.height()));
}

quint32 imageIndex(const QImage &image, std::vector<QImage> &images)
{
    // Handlers may hand over the same picture as a new object on every page.
    for (size_t i = 0; i < images.size(); ++i)
        if (images[i].cacheKey() == image.cacheKey())
            return quint32(i);
    // Pixels are compared only when no cache key matched, since this pass is far more costly.
    for (size_t i = 0; i < images.size(); ++i)
        if (images[i] == image)
            return quint32(i);
    images.push_back(image);
    return quint32(images.size() - 1);
}
}

// The items go to a buffer of their own because encoding them is what fills the tables, while
// decode needs the tables first. Pictures not yet known are added to images.
QByteArray PageStore::encode(const Page &page, std::vector<QImage> &images)
{
    Tables t;
    QByteArray items;
    items.reserve(qsizetype(page.texts.size() * 8 + page.boxes.size() * 10 + page.lines.size() * 8 + 64));
    putVarint(items, page.boxes.size());
    for (const BoxItem &b : page.boxes) {
        putRect(items, t, b.rect);
        putVarint(items, t.color(b.fill));
        items.append(char(b.border ? 1 : 0));
        putVarint(items, t.number(b.penWidth));
        putVarint(items, t.color(b.penColor));
    }
    putVarint(items, page.images.size());
    for (const ImageItem &im : page.images) {
        putRect(items, t, im.rect);
        putVarint(items, imageIndex(im.image, images));
        items.append(char(im.keepAspect ? 1 : 0));
    }
    putVarint(items, page.lines.size());
    for (const LineItem &l : page.lines) {
        putVarint(items, t.number(l.p1.x()));
        putVarint(items, t.number(l.p1.y()));
        putVarint(items, t.number(l.p2.x()));
        putVarint(items, t.number(l.p2.y()));
        putVarint(items, t.number(l.width));
        putVarint(items, t.color(l.color));
    }
    putVarint(items, page.checks.size());
    for (const CheckItem &c : page.checks) {
        putRect(items, t, c.rect);
        items.append(char(c.checked ? 1 : 0));
        putVarint(items, t.color(c.color));
    }
    putVarint(items, page.texts.size());
    for (const TextItem &x : page.texts) {
        putRect(items, t, x.rect);
        putVarint(items, t.text(x.text));
        putVarint(items, x.font);
        // Two bits for align and the rest for late: align 2 with late 1 gives 2 | 4 = 6, which
        // decode splits into 6 & 3 = 2 and 6 >> 2 = 1. An align above 3 would run into late.
        items.append(char(quint8(x.align) | quint8(quint8(x.late) << 2)));
    }

    QByteArray out;
    // Varints are unsigned, so a negative number is stored as 0 and reads back as 0.
    putVarint(out, quint64(qMax(0, page.pageNo)));
    putVarint(out, quint64(qMax(0, page.numberingSet)));
    t.write(out);
    out.append(items);
    return out;
}

Page PageStore::decode(const QByteArray &record, const std::vector<QImage> &images)
{
    Reader r(record);
    Page page;
    page.pageNo = int(r.varint());
    page.numberingSet = int(r.varint());
    DecodedTables t;
    t.numbers.resize(r.count());
    // An empty vector may have a null data pointer, which memcpy must not get. The values are
    // copied because they may lie at any address in the record, aligned or not.
    if (!t.numbers.empty())
        std::memcpy(t.numbers.data(), r.bytes(t.numbers.size() * sizeof(double)), t.numbers.size() * sizeof(double));
    t.colors.resize(r.count());
    if (!t.colors.empty())
        std::memcpy(t.colors.data(), r.bytes(t.colors.size() * sizeof(QRgb)), t.colors.size() * sizeof(QRgb));
    t.texts.resize(r.count());
    for (QString &s : t.texts) {
        const quint64 head = r.varint();
        const quint64 n = head >> 1;
        if (n > quint64(record.size()))
            Reader::fail();
        if (head & 1)
            s = QString::fromLatin1(r.bytes(n), qsizetype(n));
        else
            s = QString(reinterpret_cast<const QChar *>(r.bytes(n * 2)), qsizetype(n));
    }

    page.boxes.resize(r.count());
    for (BoxItem &b : page.boxes) {
        b.rect = t.rect(r);
        b.fill = t.color(r);
        b.border = r.byte() != 0;
        b.penWidth = float(t.number(r));
        b.penColor = t.color(r);
    }
    page.images.resize(r.count());
    for (ImageItem &im : page.images) {
        im.rect = t.rect(r);
        const quint64 i = r.varint();
        if (i >= images.size())
            Reader::fail();
        // QImage shares its pixels, so the decoded page holds a reference to the table's picture
        // and not a second copy.
        im.image = images[size_t(i)];
        im.keepAspect = r.byte() != 0;
    }
    page.lines.resize(r.count());
    for (LineItem &l : page.lines) {
        const double x1 = t.number(r), y1 = t.number(r), x2 = t.number(r), y2 = t.number(r);
        l.p1 = QPointF(x1, y1);
        l.p2 = QPointF(x2, y2);
        l.width = float(t.number(r));
        l.color = t.color(r);
    }
    page.checks.resize(r.count());
    for (CheckItem &c : page.checks) {
        c.rect = t.rect(r);
        c.checked = r.byte() != 0;
        c.color = t.color(r);
    }
    page.texts.resize(r.count());
    for (TextItem &x : page.texts) {
        x.rect = t.rect(r);
        x.text = t.text(r);
        x.font = quint16(r.varint());
        const quint8 flags = r.byte();
        x.align = Align(flags & 3);
        x.late = LateValue(flags >> 2);
    }
    return page;
}

PageStore::PageStore(qint64 memoryLimit) : m_memoryLimit(memoryLimit) {}

// Defined here because the header only declares QTemporaryFile, and unique_ptr needs the full type
// to delete it.
PageStore::~PageStore() = default;

void PageStore::append(const Page &page)
{
    const QByteArray rec = encode(page, m_images);
    m_offsets.push_back(m_bytes);
    // Once there is a file, it takes all later records. With a limit of 1000 bytes, 900 in memory
    // and a record of 200, the 900 move to the file and the 200 follow them there.
    if (!m_file && m_memory.size() + rec.size() > m_memoryLimit)
        spill();
    if (m_file) {
        // Cleared so that the value handed to writeFailed comes from this call and not from an
        // older failure.
        errno = 0;
        // Reading a record leaves the file position in the middle, so it is put back to the end
        // before writing.
        if (m_file->pos() != m_bytes && !m_file->seek(m_bytes))
            writeFailed(*m_file, errno);
        errno = 0;
        if (m_file->write(rec) != rec.size())
            writeFailed(*m_file, errno);
    } else {
        m_memory.append(rec);
    }
    m_bytes += rec.size();
}

// The file starts with the same bytes as m_memory, so the offsets noted so far stay valid. m_file
// is set only after the whole write succeeded; until then the records remain in memory.
void PageStore::spill()
{
    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/est03-pages-XXXXXX"));
    if (!file->open())
        throw ReportError(QStringLiteral("Não foi possível criar o arquivo das páginas do relatório na pasta temporária %1: %2")
                              .arg(QDir::tempPath(), file->errorString()));
    errno = 0;
    if (file->write(m_memory) != m_memory.size())
        writeFailed(*file, errno);
    m_file = std::move(file);
    m_memory = QByteArray();
}

void PageStore::writeFailed(const QFileDevice &file, int systemError)
{
    throw ReportError(QStringLiteral("Não foi possível gravar as páginas do relatório em %1: %2.")
                          .arg(file.fileName(), system_cause::ofWrite(file, systemError, system_cause::Folder::Temporary)));
}

// The index must be in range, which load checks. The last record has no following start and ends
// at m_bytes: with starts 0, 120, 300 and 450 bytes in all, record 1 is 120..300 and record 2 is
// 300..450.
QByteArray PageStore::record(int index) const
{
    const qint64 start = m_offsets[size_t(index)];
    const qint64 end = size_t(index) + 1 < m_offsets.size() ? m_offsets[size_t(index) + 1] : m_bytes;
    if (!m_file)
        return m_memory.mid(start, end - start);
    // The last records may still wait in the file's buffer: a failure to
    // write them is a write failure, not a damaged file.
    errno = 0;
    if (!m_file->flush())
        writeFailed(*m_file, errno);
    QByteArray rec;
    if (m_file->seek(start))
        rec = m_file->read(end - start);
    // A failed seek leaves rec empty, so this one test catches it together with a short read.
    if (rec.size() != end - start)
        throw ReportError(QStringLiteral("Cannot read the report's pages back from %1: %2").arg(m_file->fileName(), m_file->errorString()));
    return rec;
}

std::shared_ptr<const Page> PageStore::load(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    // A hit moves to the back, which keeps the least recently used page at the front, where the
    // next eviction takes it.
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it)
        if (it->index == index) {
            Cached hit = std::move(*it);
            m_cache.erase(it);
            m_cache.push_back(std::move(hit));
            return m_cache.back().page;
        }
    // Decoded before anything is evicted, so a failure leaves the cache as it was. An evicted page
    // lives on while a caller still holds its pointer.
    auto page = std::make_shared<const Page>(decode(record(index), m_images));
    if (m_cache.size() == kCachedPages)
        m_cache.erase(m_cache.begin());
    m_cache.push_back({index, page});
    return page;
}
}
