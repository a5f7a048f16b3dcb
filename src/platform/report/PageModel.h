#pragma once

#include "platform/report/ReportModel.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace report
{
// The generated report as plain data: positioned items per page, in
// millimetres from the paper's top-left corner. Screen, printer and PDF only
// read it. Finished pages are kept compactly (PageStore) and read back one at
// a time, so that a report of any length takes little memory.

// Values known only after the whole report is laid out.
enum class LateValue : quint8 { None, PageNumber, PageCount, PageNofM, PageDesc };

struct TextItem
{
    QRectF rect;          // frame; the text's top line starts at rect.top()
    QString text;
    quint16 font = 0;     // index into PageModel::fonts
    Align align = Align::Left;
    LateValue late = LateValue::None;
};

struct LineItem
{
    QPointF p1, p2;
    float width = 0.75f;  // points
    QRgb color = 0xff000000;
};

struct BoxItem
{
    QRectF rect;
    QRgb fill = 0;        // alpha 0: not filled
    bool border = false;
    float penWidth = 0.75f;
    QRgb penColor = 0xff000000;
};

struct ImageItem
{
    QRectF rect;
    QImage image;
    bool keepAspect = false;
};

struct CheckItem
{
    QRectF rect;
    bool checked = false;
    QRgb color = 0xff000000;

    // The drawn square: three quarters of the frame's height, at its left
    // edge and centred in height, inset by a tenth. Captions beside a check
    // box start inside its frame, so the mark must not fill it.
    QRectF markRect() const
    {
        const double side = std::min(rect.width(), rect.height()) * 0.75;
        const double inset = side * 0.1;
        return QRectF(rect.left() + inset, rect.top() + (rect.height() - side) / 2 + inset, side - 2 * inset,
                      side - 2 * inset);
    }
};

struct Page
{
    int pageNo = 1;         // number shown, restarting where a group asks for it
    int numberingSet = 0;   // pages that share a numbering sequence
    std::vector<BoxItem> boxes;     // drawn first, under everything else
    std::vector<ImageItem> images;
    std::vector<LineItem> lines;
    std::vector<CheckItem> checks;
    std::vector<TextItem> texts;
};

struct OutlineNode
{
    QString text;
    int page = 0;           // zero-based index of the page it opens
    bool isPage = false;    // a page node (otherwise a group value)
    std::vector<OutlineNode> children;
};

// One line of the outline in print order: a group value opening at a page, or
// a page node, one per page, under the innermost group its body begins in. The
// tree follows from the depths, so a viewer can add entries as pages come in.
struct OutlineEntry
{
    int depth = 0;
    int page = 0;
    QString text;
    bool isPage = false;
};

// One occurrence of a searched text: characters from..from+length of a
// page's text item.
struct TextHit
{
    int page = 0;
    int text = 0;
    int from = 0;
    int length = 0;
    QString itemText;   // the item's whole text, as the page printed it when searched
};

class PageStore;
class PageModel;

// The pages of a model as a read-only sequence. Each access reads the page
// back from the store with its late values filled in as far as known.
class PageList
{
public:
    explicit PageList(const PageModel &model) : m_model(model) {}
    size_t size() const;
    bool empty() const { return size() == 0; }
    Page operator[](size_t index) const;
    Page at(size_t index) const;   // throws std::out_of_range
    Page front() const { return at(0); }
    Page back() const { return at(size() - 1); }

    class const_iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Page;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Page;
        const_iterator(const PageList *list, size_t i) : m_list(list), m_i(i) {}
        Page operator*() const { return (*m_list)[m_i]; }
        const_iterator &operator++() { ++m_i; return *this; }
        bool operator==(const const_iterator &o) const { return m_i == o.m_i; }
        bool operator!=(const const_iterator &o) const { return m_i != o.m_i; }

    private:
        const PageList *m_list;
        size_t m_i;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    const PageModel &m_model;
};

class PageModel
{
public:
    PageModel();
    ~PageModel();
    PageModel(const PageModel &) = delete;
    PageModel &operator=(const PageModel &) = delete;

    double paperWidth = 210, paperHeight = 297;
    bool landscape = false;
    QString documentName = QStringLiteral("Report");
    std::vector<FontSpec> fonts;
    OutlineNode outline;    // root (no text); its children are the outline's top level; built by finish()
    QString pageNofMText = QStringLiteral("Página %1 de %2");
    QString pageDescText = QStringLiteral("Página %1");
    PageList pages{*this};

    quint16 fontIndex(const FontSpec &f);
    // Pages laid out so far (all of them once isComplete()).
    int pageCount() const;
    // The whole report is laid out: page counts are known.
    bool isComplete() const { return m_complete; }

    // A page as printed: late values filled in, "?" for a count not known yet.
    Page page(int index) const;
    // The stored page, late values not filled in (renderers fill them as they draw).
    std::shared_ptr<const Page> storedPage(int index) const;
    // The text a late value prints on a page.
    QString lateText(LateValue late, const Page &page) const;
    // Pages in a numbering sequence, or -1 while the sequence may still grow.
    int numberingSetSize(int set) const;
    // The number a page shows (restarting where a group asks for it).
    int pageNumber(int index) const;

    // The texts of a page in drawing order (search, tests).
    QStringList pageTexts(int index) const;
    // Every occurrence of the needle in the pages laid out so far from
    // fromPage on, in page and drawing order.
    std::vector<TextHit> find(const QString &needle, Qt::CaseSensitivity cs = Qt::CaseInsensitive, int fromPage = 0) const;
    // Outline entries of the pages laid out so far, in print order.
    const std::vector<OutlineEntry> &outlineEntries() const { return m_outline; }
    // Bytes the finished pages take in the store, and how many of them in memory.
    qint64 storedBytes() const;
    qint64 storedBytesInMemory() const;

    // Filling, by the generator: pages in order, then finish().
    void appendPage(const Page &page);
    void appendOutline(std::vector<OutlineEntry> entries);
    void finish();

private:
    std::unique_ptr<PageStore> m_store;
    std::vector<int> m_setSizes;   // highest page number per numbering sequence
    std::vector<int> m_pageNos;
    std::vector<OutlineEntry> m_outline;
    bool m_complete = false;
};

// Builds the outline tree from entries in print order; page nodes are named
// after the number their page shows.
OutlineNode buildOutline(const std::vector<OutlineEntry> &entries, const PageModel &model);
}
