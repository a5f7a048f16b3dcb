/*
 * Keeps finished pages in a PageStore and serves them back by index, with late values worked out
 * at each reading from the page numbers recorded so far. The generator calls appendPage() in page
 * order, adds outline entries and ends with finish(), which makes the counts final and builds the
 * outline tree. Readers may ask earlier and then get "?" for a count that can still change.
 */
#include "platform/report/PageModel.h"

#include "platform/report/PageStore.h"

#include <stdexcept>

namespace report
{
size_t PageList::size() const { return size_t(m_model.pageCount()); }

Page PageList::operator[](size_t index) const { return m_model.page(int(index)); }

Page PageList::at(size_t index) const
{
    if (index >= size())
        throw std::out_of_range("page index out of range");
    return m_model.page(int(index));
}

PageModel::PageModel() : m_store(std::make_unique<PageStore>()) {}

PageModel::~PageModel() = default;

// Equal fonts share one index, so text items can refer to a font by number. Entries are only
// appended, which keeps indexes already given out valid.
quint16 PageModel::fontIndex(const FontSpec &f)
{
    for (size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i] == f)
            return quint16(i);
    fonts.push_back(f);
    return quint16(fonts.size() - 1);
}

int PageModel::pageCount() const { return m_store->count(); }

std::shared_ptr<const Page> PageModel::storedPage(int index) const { return m_store->load(index); }

Page PageModel::page(int index) const
{
    const std::shared_ptr<const Page> stored = m_store->load(index);
    if (!stored)
        throw std::out_of_range("page index out of range");
    // Works on a copy: the stored page keeps its late markers, so a later call can print the count
    // that is "?" now.
    Page p = *stored;
    for (TextItem &t : p.texts)
        if (t.late != LateValue::None)
            t.text = lateText(t.late, p);
    return p;
}

int PageModel::numberingSetSize(int set) const
{
    if (set < 0 || size_t(set) >= m_setSizes.size())
        return -1;
    // A sequence is whole once the report is, or once a later one has begun.
    if (!m_complete && size_t(set) + 1 == m_setSizes.size())
        return -1;
    return m_setSizes[size_t(set)];
}

int PageModel::pageNumber(int index) const
{
    return index >= 0 && size_t(index) < m_pageNos.size() ? m_pageNos[size_t(index)] : 0;
}

QString PageModel::lateText(LateValue late, const Page &page) const
{
    const int count = numberingSetSize(page.numberingSet);
    const QString total = count < 0 ? QStringLiteral("?") : QString::number(count);
    switch (late) {
    case LateValue::None: return QString();
    case LateValue::PageNumber: return QString::number(page.pageNo);
    case LateValue::PageCount: return total;
    // The first arg fills %1 and the second %2: page 2 of 5 gives "Página 2 de 5", or "Página 2 de
    // ?" while the count is open.
    case LateValue::PageNofM: return pageNofMText.arg(page.pageNo).arg(total);
    case LateValue::PageDesc: return pageDescText.arg(page.pageNo);
    }
    return QString();
}

QStringList PageModel::pageTexts(int index) const
{
    QStringList out;
    if (index < 0 || index >= pageCount())
        return out;
    for (const TextItem &t : page(index).texts)
        out << t.text;
    return out;
}

std::vector<TextHit> PageModel::find(const QString &needle, Qt::CaseSensitivity cs, int fromPage) const
{
    std::vector<TextHit> hits;
    if (needle.isEmpty())
        return hits;
    for (int p = std::max(0, fromPage); p < pageCount(); ++p) {
        const Page pg = page(p);
        for (int i = 0; i < int(pg.texts.size()); ++i) {
            const QString &text = pg.texts[size_t(i)].text;
            // The search goes on behind each hit, so hits do not overlap: "aa" in "aaaa" is found
            // at 0 and 2. An empty needle would never advance, hence the early return above.
            for (qsizetype at = text.indexOf(needle, 0, cs); at >= 0; at = text.indexOf(needle, at + needle.size(), cs))
                hits.push_back({p, i, int(at), int(needle.size()), text});
        }
    }
    return hits;
}

qint64 PageModel::storedBytes() const { return m_store->bytes(); }
qint64 PageModel::storedBytesInMemory() const { return m_store->bytesInMemory(); }

void PageModel::appendPage(const Page &page)
{
    m_store->append(page);
    m_pageNos.push_back(page.pageNo);
    const size_t set = size_t(std::max(0, page.numberingSet));
    if (m_setSizes.size() <= set)
        m_setSizes.resize(set + 1, 0);
    // The highest number shown is the size of the sequence: pages 1, 2, 3 in set 0 and then 1 in
    // set 1 leave 3 and 1.
    m_setSizes[set] = std::max(m_setSizes[set], page.pageNo);
}

void PageModel::appendOutline(std::vector<OutlineEntry> entries)
{
    if (m_outline.empty()) {
        m_outline = std::move(entries);
        return;
    }
    m_outline.insert(m_outline.end(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
}

void PageModel::finish()
{
    m_complete = true;
    // Runs after the last page, because page nodes are named from the numbers that appendPage()
    // recorded.
    outline = buildOutline(m_outline, *this);
}

OutlineNode buildOutline(const std::vector<OutlineEntry> &entries, const PageModel &model)
{
    OutlineNode root;
    // Growing a node's children moves them: no pointer below the node being
    // filled is kept, so the pointers to its ancestors stay valid.
    std::vector<OutlineNode *> stack{&root};
    for (const OutlineEntry &e : entries) {
        const size_t depth = size_t(std::max(0, e.depth));
        if (depth + 1 > stack.size())
            continue;   // a page of a group level that is not open
        // Closes the deeper levels. For A at 0, B at 1, a page at 2 and C at 0, the stack is root,
        // A, B when the page goes under B; C then cuts it back to root before root's children
        // grow.
        stack.resize(depth + 1);
        OutlineNode *parent = stack[depth];
        if (e.isPage) {
            parent->children.push_back({model.pageDescText.arg(model.pageNumber(e.page)), e.page, true, {}});
            continue;
        }
        parent->children.push_back({e.text, e.page, false, {}});
        stack.push_back(&parent->children.back());
    }
    return root;
}
}
