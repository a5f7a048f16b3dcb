// Child reports (the label lists): printed inside their band, in columns,
// over as many pages as they need.

#include "platform/report/GeneratorImpl.h"

#include "platform/report/DataPipeline.h"

#include <algorithm>

namespace report
{
namespace
{
constexpr double kEps = 1e-6;
}

// y0 is the band's top on the page where it started, while pg->y moves with each child report.
// After a page break y0 means nothing, which is why the page count is compared with startPage.
// placed must hold at least one shown child report and keep its size, as children points into it.
void ReportGenerator::Impl::printWithChildren(BandPlan &bp, std::vector<Placed> &placed, double x0)
{
    double staticBottom = 0;
    for (const Placed &pl : placed)
        if (pl.shown && !pl.deferred)
            staticBottom = std::max(staticBottom, pl.top + pl.height);
    std::vector<Placed *> children;
    for (Placed &pl : placed)
        if (pl.shown && pl.p->e->kind == ElementKind::ChildReport)
            children.push_back(&pl);
    std::stable_sort(children.begin(), children.end(), [](Placed *a, Placed *b) { return a->top < b->top; });

    const double firstChildTop = children.front()->top;
    // This may start a new page, so y0 and startPage are read after it.
    ensureSpace(std::max(staticBottom, firstChildTop));
    const double y0 = pg->y;
    const double flowBefore = pg->flow;
    const size_t startPage = size_t(pg->pagesSoFar());
    putAll(placed, x0, y0, false);

    double end = y0 + staticBottom;
    const Element *prev = nullptr;
    for (Placed *cp : children) {
        const Element &ce = *cp->p->e;
        double start = y0 + ce.top;
        if (prev) {
            // On the same page a child report starts at its designed place or lower: with y0 100,
            // top 50, pg->y 180 and gap 5 it starts at 185, not 150. After a page break only pg->y
            // and the gap count.
            const double gap = std::max(0.0, ce.top - (prev->top + prev->height));
            if (size_t(pg->pagesSoFar()) != startPage)
                start = pg->y + gap;
            else
                start = std::max(start, pg->y + gap);
        }
        pg->y = start;
        printChild(ce, x0);
        // Elements placed after this child report.
        for (Placed &pl : placed) {
            if (!pl.shown || !pl.deferred || pl.p->e->kind == ElementKind::ChildReport)
                continue;
            if (!pl.p->e->shiftRelativeTo.contains(ce.name, Qt::CaseInsensitive))
                continue;
            const double gap = std::max(0.0, pl.p->e->top - (ce.top + ce.height));
            ensureSpace(gap + pl.height);
            // pl.top is taken off because put() works from the band's top: with pg->y 300, gap 5
            // and pl.top 80 the origin is 225 and the element lands at 305.
            lay.put(pl, x0, pg->y + gap - pl.top, pg->page(), *model);
            pg->y += gap + pl.height;
        }
        prev = &ce;
        end = pg->y;
    }
    const double trailing = BandLayout::trailingGap(*bp.band, placed);
    if (size_t(pg->pagesSoFar()) == startPage)
        end = std::max(end, y0 + staticBottom);
    pg->y = end + (bp.band->dynamicHeight ? trailing : 0.0);
    if (!bp.band->dynamicHeight && size_t(pg->pagesSoFar()) == startPage)
        pg->y = std::max(pg->y, y0 + bp.band->height);
    // On one page the flow is the distance covered from y0, which replaces what the child reports
    // added so that it is not counted twice. Over several pages their additions stand and
    // staticBottom is added.
    pg->flow = size_t(pg->pagesSoFar()) == startPage ? flowBefore + (pg->y - y0) : pg->flow + staticBottom;
}

void ReportGenerator::Impl::reserveColumnHeaders(ChildReport &c, int cursor, ColumnHeaderRow &row)
{
    // Cleared before the early return, so that a header that does not print leaves nothing from an
    // earlier page behind.
    row.placed.clear();
    row.top = pg->y;
    row.printed = 0;
    Band *h = c.columnHeader.get();
    if (!h || !h->visible || !runHandler(h, cursor))
        return;
    const double height = lay.layout(planOf(h), cursors[size_t(cursor)], row.placed);
    pg->y += height;
    pg->flow += height;
}

void ReportGenerator::Impl::printColumnHeader(ChildReport &c, double x, int col, ColumnHeaderRow &row)
{
    // printed counts the columns already captioned in this header row: once columns 0 and 1 have
    // theirs it is 2, and the next line at column 0 adds nothing.
    while (row.printed <= col)
        putAll(row.placed, x + c.columnLeft(row.printed++), row.top, true);
}

void ReportGenerator::Impl::printChild(const Element &ce, double x0)
{
    ChildReport &c = *ce.child();
    const int cc = childCursor.at(&c);
    Cursor &cur = cursors[size_t(cc)];
    const double x = x0 + ce.left;
    // Rows, totals and the memory of repeated values all start afresh, so nothing carries over
    // from an earlier printing.
    cur.pipe->rewind();
    refreshFields(cc);
    cur.valid = cur.pipe->next(cur.row);
    for (ElemPlan *ep : calcsByCursor[size_t(cc)]) {
        ep->sum = 0;
        ep->count = 0;
    }
    for (Band *b : {c.title.get(), c.columnHeader.get(), c.detail.get(), c.columnFooter.get()})
        if (b)
            for (ElemPlan &ep : planOf(b).elems)
                ep.hasLast = false;
    if (!cur.valid)
        return;

    Band *d = c.detail.get();
    Band *ch = c.columnHeader.get();
    Band *t = c.title.get();
    const int columns = std::max(1, c.columns);
    const double headerHeight = ch && ch->visible ? ch->height : 0;
    const double firstRow = d ? d->height : 0;
    // The title does not stay alone at the foot of a page.
    ensureSpace((t && t->visible ? t->height : 0) + headerHeight + firstRow);
    if (t)
        printBand(t, cc, x);
    ensureSpace(headerHeight + firstRow);
    ColumnHeaderRow headers;
    reserveColumnHeaders(c, cc, headers);

    int col = 0;
    double rowHeight = 0;
    double rowTop = pg->y;
    while (cur.valid) {
        // Comes before the handler, so a row that the handler holds back still counts in the
        // totals.
        accumulate(cc);
        if (d && runHandler(d, cc)) {
            std::vector<Placed> placed;
            const double h = lay.layout(planOf(d), cur, placed);
            // Tested at the first column only, so the cells of one line stay on the same page. A
            // row already at contentTop prints even when it is too tall, since a new page would
            // give it no more room.
            if (col == 0 && rowTop + h > pg->bodyBottom + kEps && rowTop > pg->contentTop + kEps) {
                newPage();
                reserveColumnHeaders(c, cc, headers);
                rowTop = pg->y;
            }
            printColumnHeader(c, x, col, headers);
            putAll(placed, x + c.columnLeft(col), rowTop, true);
            rowHeight = std::max(rowHeight, h);
            if (++col == columns) {
                col = 0;
                rowTop += rowHeight;
                pg->flow += rowHeight;
                rowHeight = 0;
            }
        }
        cur.valid = cur.pipe->next(cur.row);
    }
    if (col > 0) {
        rowTop += rowHeight;
        pg->flow += rowHeight;
    }
    pg->y = rowTop;
    if (Band *f = c.columnFooter.get()) {
        if (f->visible && f->height > 0) {
            ensureSpace(f->height);
            double maxH = 0;
            // Unlike the captions, the footer is tried under every column, even one that got no
            // rows.
            for (int i = 0; i < columns; ++i) {
                if (!runHandler(f, cc))
                    continue;
                std::vector<Placed> placed;
                const double h = lay.layout(planOf(f), cur, placed);
                putAll(placed, x + c.columnLeft(i), pg->y, true);
                maxH = std::max(maxH, h);
            }
            pg->y += maxH;
            pg->flow += maxH;
        }
    }
}
}
