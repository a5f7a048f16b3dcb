#include "platform/report/ReportGenerator.h"

#include "platform/report/BandLayout.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Paginator.h"
#include "platform/report/TextMetrics.h"

#include <QElapsedTimer>
#include <QHash>
#include <algorithm>
#include <deque>
#include <optional>
#include <unordered_map>

namespace report
{
namespace
{
constexpr double kEps = 1e-6;

// A band laid out and not yet put on a page.
struct Prepared
{
    BandPlan *bp = nullptr;
    std::vector<Placed> placed;
    double height = 0;
    bool hasChild = false;
};
}

struct ReportGenerator::Impl
{
    ReportGenerator &q;
    Report &report;
    std::function<void(int)> progress;
    TextMetrics metrics;
    BandLayout lay{report, metrics};

    std::unique_ptr<PageModel> owned;
    PageModel *model = nullptr;
    std::unique_ptr<Paginator> pg;

    std::vector<Cursor> cursors;
    std::unordered_map<const Band *, BandPlan> plans;
    std::unordered_map<const ChildReport *, int> childCursor;
    std::vector<std::vector<ElemPlan *>> calcsByCursor;
    QHash<QString, std::vector<ElemPlan *>> resetByGroup;   // lower-case group name
    std::vector<ElemPlan *> allPlans;
    struct GroupKey
    {
        int field = -1;
        ElemPlan *element = nullptr;
    };
    std::vector<GroupKey> groupKeys;

    int activeGroups = 0;   // groups open, for the outline's depth
    int openHeaders = 0;    // groups whose header has printed and whose footer has not
    bool restartNumbering = false;

    // The main walk, one row a step, with one row of look-ahead.
    std::deque<QVariantList> replay;        // rows to read again after a group moved
    std::vector<QVariantList> recorded;     // rows read since a group to keep together started
    bool recording = false;
    std::vector<QString> prevKeys, keys, nextKeys;
    QVariantList next;
    bool started = false, more = false, done = false;

    // A group kept together: where it started, to move it whole to a new page.
    struct Keep
    {
        int level = -1;
        Paginator::Mark mark;
        std::vector<QString> prevKeys;
        std::vector<std::tuple<double, qint64, QString, bool>> plans;
        int activeGroups = 0, openHeaders = 0;
    };
    std::optional<Keep> keep;
    bool keepRetried = false;

    Impl(ReportGenerator &g, Report &r) : q(g), report(r) {}

    // ---- Setup ---------------------------------------------------------

    int addCursor(const QString &pipelineName, const QString &owner)
    {
        DataPipeline *p = report.pipelineByName(pipelineName);
        if (!p)
            throw ReportError(QStringLiteral("Report '%1': %2 reads pipeline '%3', which was not given")
                                  .arg(report.name, owner, pipelineName));
        Cursor c;
        c.pipe = p;
        c.name = pipelineName;
        c.names = p->fieldNames();
        for (int i = 0; i < c.names.size(); ++i)
            c.index.insert(c.names[i].toLower(), i);
        cursors.push_back(std::move(c));
        return int(cursors.size()) - 1;
    }

    void planBand(Band *b, int cursor, double maxRight)
    {
        if (!b)
            return;
        BandPlan bp;
        bp.band = b;
        bp.cursor = cursor;
        bp.maxRight = maxRight;
        bp.elems.reserve(b->elements.size());
        for (const auto &up : b->elements) {
            Element *e = up.get();
            ElemPlan ep;
            ep.e = e;
            const bool needsField = e->kind == ElementKind::DataText || e->kind == ElementKind::DataMemo
                || (e->kind == ElementKind::Calc && !e->field.isEmpty());
            if (needsField) {
                if (e->field.isEmpty())
                    throw ReportError(QStringLiteral("Report '%1': element '%2' names no field").arg(report.name, e->name));
                // A query that is opened per row has no fields yet: resolved at its first printing.
                if (!cursors[size_t(cursor)].index.isEmpty())
                    ep.field = resolve(cursor, *e);
            }
            bp.elems.push_back(std::move(ep));
            if (ChildReport *c = e->child()) {
                const int cc = addCursor(c->pipeline, QStringLiteral("child report '%1'").arg(e->name));
                childCursor[c] = cc;
                // A child's bands have the room of one column.
                const double column = c->columns > 1 ? c->columnLeft(1) - c->columnLeft(0)
                                                     : report.page.printableWidth() - e->left;
                planBand(c->title.get(), cc, column);
                planBand(c->columnHeader.get(), cc, column);
                planBand(c->detail.get(), cc, column);
                planBand(c->columnFooter.get(), cc, column);
            }
        }
        plans.emplace(b, std::move(bp));
    }

    int resolve(int cursor, const Element &e) const
    {
        const int f = cursors[size_t(cursor)].field(e.field);
        if (f < 0)
            throw ReportError(QStringLiteral("Report '%1': element '%2' names field '%3', which pipeline '%4' does not have")
                                  .arg(report.name, e.name, e.field, cursors[size_t(cursor)].name));
        return f;
    }

    // Reads the field list of a pipeline again (a child's query was reopened).
    void refreshFields(int cursor)
    {
        Cursor &c = cursors[size_t(cursor)];
        const QStringList names = c.pipe->fieldNames();
        if (names == c.names)
            return;
        c.names = names;
        c.index.clear();
        for (int i = 0; i < names.size(); ++i)
            c.index.insert(names[i].toLower(), i);
        for (auto &[band, bp] : plans)
            if (bp.cursor == cursor)
                for (ElemPlan &ep : bp.elems)
                    if (!ep.e->field.isEmpty() && ep.e->kind != ElementKind::Label)
                        ep.field = resolve(cursor, *ep.e);
    }

    void plan()
    {
        cursors.clear();
        plans.clear();
        childCursor.clear();
        if (report.pipeline.isEmpty())
            throw ReportError(QStringLiteral("Report '%1' names no main pipeline").arg(report.name));
        addCursor(report.pipeline, QStringLiteral("the report"));
        const double width = report.page.printableWidth();
        planBand(report.pageHeader.get(), 0, width);
        for (const auto &g : report.groups) {
            planBand(g->header.get(), 0, width);
            planBand(g->footer.get(), 0, width);
        }
        planBand(report.detail.get(), 0, width);
        planBand(report.summary.get(), 0, width);
        planBand(report.pageFooter.get(), 0, width);

        calcsByCursor.assign(cursors.size(), {});
        resetByGroup.clear();
        allPlans.clear();
        for (auto &[band, bp] : plans)
            for (ElemPlan &ep : bp.elems) {
                allPlans.push_back(&ep);
                if (ep.e->kind == ElementKind::Calc) {
                    calcsByCursor[size_t(bp.cursor)].push_back(&ep);
                    if (!ep.e->resetGroup.isEmpty()) {
                        if (!report.group(ep.e->resetGroup))
                            throw ReportError(QStringLiteral("Report '%1': total '%2' resets on group '%3', which does not exist")
                                                  .arg(report.name, ep.e->name, ep.e->resetGroup));
                        resetByGroup[ep.e->resetGroup.toLower()].push_back(&ep);
                    }
                }
                if (ep.e->suppressRepeated && !ep.e->suppressResetGroup.isEmpty())
                    resetByGroup[ep.e->suppressResetGroup.toLower()].push_back(&ep);
            }

        groupKeys.clear();
        for (const auto &g : report.groups) {
            GroupKey k;
            if (!g->breakElement.isEmpty()) {
                for (auto &[band, bp] : plans)
                    for (ElemPlan &ep : bp.elems)
                        if (bp.cursor == 0 && ep.e->name.compare(g->breakElement, Qt::CaseInsensitive) == 0)
                            k.element = &ep;
                if (!k.element || k.element->field < 0)
                    throw ReportError(QStringLiteral("Report '%1': group '%2' breaks on element '%3', which is not a data element of the report")
                                          .arg(report.name, g->name, g->breakElement));
            } else {
                k.field = cursors[0].field(g->field);
                if (k.field < 0)
                    throw ReportError(QStringLiteral("Report '%1': group '%2' breaks on field '%3', which pipeline '%4' does not have")
                                          .arg(report.name, g->name, g->field, cursors[0].name));
            }
            groupKeys.push_back(k);
        }
    }

    // ---- Values --------------------------------------------------------

    void accumulate(int cursor)
    {
        const Cursor &c = cursors[size_t(cursor)];
        for (ElemPlan *ep : calcsByCursor[size_t(cursor)]) {
            if (ep->field < 0) {
                ++ep->count;
                continue;
            }
            const QVariant &v = c.value(ep->field);
            if (v.isNull() || !v.isValid())
                continue;
            ++ep->count;
            ep->sum += v.toDouble();
        }
    }

    void resetGroupState(const Group &g)
    {
        const auto it = resetByGroup.constFind(g.name.toLower());
        if (it == resetByGroup.constEnd())
            return;
        for (ElemPlan *ep : *it) {
            if (ep->e->kind == ElementKind::Calc && ep->e->resetGroup.compare(g.name, Qt::CaseInsensitive) == 0) {
                ep->sum = 0;
                ep->count = 0;
            }
            if (ep->e->suppressRepeated && ep->e->suppressResetGroup.compare(g.name, Qt::CaseInsensitive) == 0)
                ep->hasLast = false;
        }
    }

    QString groupKey(size_t level)
    {
        const GroupKey &k = groupKeys[level];
        if (k.element)
            return lay.display(*k.element->e, cursors[0].value(k.element->field));
        const QVariant &v = cursors[0].value(k.field);
        if (!v.isValid() || v.isNull())
            return QStringLiteral("\x01");
        return v.toString();
    }

    // ---- Bands ---------------------------------------------------------

    BandPlan &planOf(Band *b) { return plans.at(b); }

    bool runHandler(Band *b, int cursor)
    {
        if (b->beforePrint) {
            PrintContext ctx(q, report, *b, cursor);
            b->beforePrint(ctx);
        }
        return b->visible;
    }

    void putAll(std::vector<Placed> &placed, double x0, double y0, bool deferredToo = false)
    {
        for (const Placed &pl : placed)
            if (pl.shown && (!pl.deferred || deferredToo) && pl.p->e->kind != ElementKind::ChildReport)
                lay.put(pl, x0, y0, pg->page(), *model);
    }

    // Runs the band's handler and lays it out; false when it does not print.
    bool prepare(Band *b, int cursor, Prepared &out)
    {
        if (!b || !runHandler(b, cursor))
            return false;
        out.bp = &planOf(b);
        out.height = lay.layout(*out.bp, cursors[size_t(cursor)], out.placed);
        out.hasChild = false;
        for (const Placed &pl : out.placed)
            if (pl.shown && pl.p->e->kind == ElementKind::ChildReport)
                out.hasChild = true;
        return true;
    }

    // What must fit under a group header so that it does not end a page:
    // the band's own line, up to where its first child report starts.
    static double firstLineHeight(const Prepared &p)
    {
        if (!p.hasChild)
            return p.height;
        double staticBottom = 0, firstChild = -1;
        for (const Placed &pl : p.placed) {
            if (!pl.shown)
                continue;
            if (pl.p->e->kind == ElementKind::ChildReport)
                firstChild = firstChild < 0 ? pl.top : std::min(firstChild, pl.top);
            else if (!pl.deferred)
                staticBottom = std::max(staticBottom, pl.top + pl.height);
        }
        return std::max(staticBottom, firstChild);
    }

    void place(Prepared &p, double x0)
    {
        if (p.hasChild) {
            printWithChildren(*p.bp, p.placed, x0);
            return;
        }
        ensureSpace(p.height);
        putAll(p.placed, x0, pg->y, true);
        pg->y += p.height;
        pg->flow += p.height;
    }

    // Prints a band of the main report (or of a child at x0) in the flow.
    void printBand(Band *b, int cursor, double x0)
    {
        Prepared p;
        if (prepare(b, cursor, p))
            place(p, x0);
    }

    // ---- Pages ---------------------------------------------------------

    void startPage()
    {
        pg->openPage(restartNumbering);
        restartNumbering = false;
        pg->y = report.page.marginTop;
        pg->addOutline({activeGroups, pg->pageIndex(), QString(), true});
        // A new page shows repeated values again.
        for (ElemPlan *ep : allPlans)
            ep->hasLast = false;
        if (Band *h = report.pageHeader.get()) {
            if (runHandler(h, 0)) {
                std::vector<Placed> placed;
                const double height = lay.layout(planOf(h), cursors[0], placed);
                putAll(placed, report.page.marginLeft, pg->y, true);
                pg->y += height;
            }
        }
        pg->bodyBottom = report.page.paperHeight - report.page.marginBottom;
        if (Band *f = report.pageFooter.get())
            if (f->visible)
                pg->bodyBottom -= f->height;
        reprintHeaders();
        pg->contentTop = pg->y;
    }

    // The headers of the groups that go on over this page, where they ask for it.
    void reprintHeaders()
    {
        for (int l = 0; l < openHeaders; ++l) {
            Group &g = *report.groups[size_t(l)];
            if (!g.reprintHeader || !g.header || !runHandler(g.header.get(), 0))
                continue;
            std::vector<Placed> placed;
            const double height = lay.layout(planOf(g.header.get()), cursors[0], placed);
            if (pg->y + height > pg->bodyBottom + kEps)
                break;   // no room left for the page's own rows
            putAll(placed, report.page.marginLeft, pg->y, true);
            pg->y += height;
        }
    }

    void endPage()
    {
        if (Band *f = report.pageFooter.get()) {
            if (runHandler(f, 0)) {
                std::vector<Placed> placed;
                lay.layout(planOf(f), cursors[0], placed);
                putAll(placed, report.page.marginLeft, report.page.paperHeight - report.page.marginBottom - f->height, true);
            }
        }
        pg->closePage();
        if (progress)
            progress(pg->pagesSoFar());
    }

    void newPage()
    {
        endPage();
        startPage();
    }

    void ensureSpace(double h)
    {
        if (pg->y + h > pg->bodyBottom + kEps && pg->pageHasBody())
            newPage();
    }

    // A band holding child reports: its own elements first, then each child
    // report in top order, each moving down as the one above it grows.
    void printWithChildren(BandPlan &bp, std::vector<Placed> &placed, double x0)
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
        pg->flow = size_t(pg->pagesSoFar()) == startPage ? flowBefore + (pg->y - y0) : pg->flow + staticBottom;
    }

    // The column-header row of a child report on the current page: laid out
    // once where the row starts; each column's copy prints when the column
    // gets its first line, so a short list has no captions over empty columns.
    struct ColumnHeaderRow
    {
        std::vector<Placed> placed;
        double top = 0;
        int printed = 0;
    };

    void reserveColumnHeaders(ChildReport &c, int cursor, ColumnHeaderRow &row)
    {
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

    void printColumnHeader(ChildReport &c, double x, int col, ColumnHeaderRow &row)
    {
        while (row.printed <= col)
            putAll(row.placed, x + c.columnLeft(row.printed++), row.top, true);
    }

    void printChild(const Element &ce, double x0)
    {
        ChildReport &c = *ce.child();
        const int cc = childCursor.at(&c);
        Cursor &cur = cursors[size_t(cc)];
        const double x = x0 + ce.left;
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
            accumulate(cc);
            if (d && runHandler(d, cc)) {
                std::vector<Placed> placed;
                const double h = lay.layout(planOf(d), cur, placed);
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

    // ---- Main walk -----------------------------------------------------

    bool fetch(QVariantList &row)
    {
        bool ok;
        if (!replay.empty()) {
            row = std::move(replay.front());
            replay.pop_front();
            ok = true;
        } else {
            ok = cursors[0].pipe->next(row);
        }
        if (ok && recording)
            recorded.push_back(row);
        return ok;
    }

    // Remembers where the groups of this row start, for the one at level to
    // move whole to a new page; the outer headers that start with it move too.
    void takeKeep(int level)
    {
        Keep k;
        k.level = level;
        k.mark = pg->mark();
        k.prevKeys = prevKeys;
        k.activeGroups = activeGroups;
        k.openHeaders = openHeaders;
        for (ElemPlan *ep : allPlans)
            k.plans.emplace_back(ep->sum, ep->count, ep->lastText, ep->hasLast);
        keep = std::move(k);
        recording = true;
        recorded.clear();
        recorded.push_back(cursors[0].row);
    }

    void dropKeep()
    {
        keep.reset();
        recording = false;
        recorded.clear();
        pg->release();
    }

    // Goes back to where the kept group started and sets its rows to be read again.
    void moveKeptGroup()
    {
        const Keep k = std::move(*keep);
        std::vector<QVariantList> rows = std::move(recorded);
        keep.reset();
        recording = false;
        recorded.clear();
        pg->rollback(k.mark);
        pg->release();
        for (size_t i = 0; i < allPlans.size(); ++i)
            std::tie(allPlans[i]->sum, allPlans[i]->count, allPlans[i]->lastText, allPlans[i]->hasLast) = k.plans[i];
        prevKeys = k.prevKeys;
        activeGroups = k.activeGroups;
        openHeaders = k.openHeaders;
        newPage();
        replay.insert(replay.begin(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
        cursors[0].row = std::move(replay.front());
        replay.pop_front();
        keepRetried = true;
    }

    // The outline names a group as its header prints it.
    static QString outlineText(const Prepared *header, const QString &key)
    {
        if (header) {
            std::vector<const Placed *> texts;
            for (const Placed &pl : header->placed)
                if (pl.shown && !pl.text.isEmpty())
                    texts.push_back(&pl);
            std::stable_sort(texts.begin(), texts.end(), [](const Placed *a, const Placed *b) {
                return a->top + 0.5 < b->top || (qAbs(a->top - b->top) <= 0.5 && a->left < b->left);
            });
            QStringList parts;
            for (const Placed *pl : texts)
                parts << pl->text.simplified();
            const QString text = parts.join(QLatin1Char(' ')).simplified();
            if (!text.isEmpty())
                return text;
        }
        return key.startsWith(QChar(1)) ? QString() : key;
    }

    // The page breaks that groups starting from level ask for.
    void groupPageBreaks(size_t level)
    {
        const size_t count = report.groups.size();
        {
            for (size_t l = level; l < count; ++l) {
                const Group &g = *report.groups[l];
                if ((g.newPage || g.resetPageNumber) && pg->pageHasBody()) {
                    restartNumbering = g.resetPageNumber;
                    newPage();
                } else if (g.resetPageNumber) {
                    // The page is still empty: it becomes the first of the new numbering.
                    pg->restartNumberingHere();
                }
            }
        }
    }

    void step()
    {
        Cursor &main = cursors[0];
        const size_t count = report.groups.size();
        keys.resize(count);
        for (size_t i = 0; i < count; ++i)
            keys[i] = groupKey(i);
        const bool first = prevKeys.empty();
        size_t level = 0;
        if (!first)
            while (level < count && keys[level] == prevKeys[level])
                ++level;
        if (!keep && !keepRetried)
            for (size_t l = level; l < count; ++l)
                if (report.groups[l]->keepTogether) {
                    takeKeep(int(l));
                    break;
                }
        keepRetried = false;

        // Headers print together with the first line of the row after them,
        // on a new page when they do not fit.
        std::vector<Prepared> headers(count > level ? count - level : 0);
        std::vector<bool> printable(headers.size(), false);
        if (level < count) {
            if (!first)
                groupPageBreaks(level);
            for (size_t l = level; l < count; ++l) {
                resetGroupState(*report.groups[l]);
                printable[l - level] = prepare(report.groups[l]->header.get(), 0, headers[l - level]);
            }
        }
        accumulate(0);
        Prepared detail;
        const bool hasDetail = prepare(report.detail.get(), 0, detail);
        if (level < count) {
            double need = hasDetail ? firstLineHeight(detail) : 0;
            for (size_t i = 0; i < headers.size(); ++i)
                if (printable[i])
                    need += headers[i].height;
            ensureSpace(need);
            for (size_t l = level; l < count; ++l) {
                Prepared *h = printable[l - level] ? &headers[l - level] : nullptr;
                if (h)
                    ensureSpace(h->height);
                const int page = pg->pageIndex();
                pg->addOutline({int(l), page, outlineText(h, keys[l]), false});
                pg->addOutline({int(l) + 1, page, QString(), true});
                activeGroups = int(l) + 1;
                if (h) {
                    putAll(h->placed, report.page.marginLeft, pg->y, true);
                    pg->y += h->height;
                    pg->flow += h->height;
                }
                openHeaders = int(l) + 1;
            }
        }
        if (hasDetail)
            place(detail, report.page.marginLeft);

        const bool haveNext = fetch(next);
        size_t breakLevel = 0;
        if (haveNext) {
            std::swap(main.row, next);   // evaluate the look-ahead row's keys
            nextKeys.resize(count);
            for (size_t i = 0; i < count; ++i)
                nextKeys[i] = groupKey(i);
            std::swap(main.row, next);
            while (breakLevel < count && nextKeys[breakLevel] == keys[breakLevel])
                ++breakLevel;
        }
        for (size_t l = count; l-- > breakLevel;) {
            printBand(report.groups[l]->footer.get(), 0, report.page.marginLeft);
            activeGroups = int(l);
            openHeaders = int(l);
            if (keep && keep->level == int(l)) {
                const bool spans = pg->pagesSoFar() > keep->mark.pages;
                const bool startedMidPage = keep->mark.y > keep->mark.contentTop + kEps;
                const double groupHeight = pg->flow - keep->mark.flow;
                if (spans && startedMidPage && groupHeight <= pg->bodyBottom - keep->mark.contentTop + kEps) {
                    moveKeptGroup();
                    return;
                }
                dropKeep();
            }
        }
        // A group taller than a page cannot move: its pages need not wait.
        if (keep && pg->flow - keep->mark.flow > pg->bodyBottom - keep->mark.contentTop + kEps)
            dropKeep();
        prevKeys = keys;
        if (haveNext)
            std::swap(main.row, next);   // otherwise the summary and last footer read the last row
        more = haveNext;
    }

    void begin()
    {
        plan();
        owned = std::make_unique<PageModel>();
        model = owned.get();
        model->paperWidth = report.page.paperWidth;
        model->paperHeight = report.page.paperHeight;
        model->landscape = report.page.landscape;
        model->documentName = report.documentName;
        model->pageNofMText = report.pageNofMText;
        model->pageDescText = report.pageDescText;
        pg = std::make_unique<Paginator>(*model);
        for (ElemPlan *ep : allPlans) {
            ep->sum = 0;
            ep->count = 0;
            ep->hasLast = false;
        }
        restartNumbering = false;
        activeGroups = 0;
        openHeaders = 0;
        replay.clear();
        recorded.clear();
        recording = false;
        prevKeys.clear();
        keep.reset();
        keepRetried = false;
        done = false;
        started = true;

        Cursor &main = cursors[0];
        main.pipe->rewind();
        main.valid = fetch(main.row);
        more = main.valid;
        startPage();
    }

    void end()
    {
        printBand(report.summary.get(), 0, report.page.marginLeft);
        endPage();
        pg->finish();
        model->finish();
        done = true;
    }

    // One more row, or the end of the report.
    void proceed()
    {
        try {
            if (more)
                step();
            else
                end();
        } catch (...) {
            done = true;
            throw;
        }
    }
};

Element *PrintContext::element(const QString &name) const
{
    if (Element *e = m_band.find(name))
        return e;
    return m_report.element(name);
}

QVariant PrintContext::value(const QString &field) const
{
    const Cursor &c = m_gen.d->cursors[size_t(m_cursor)];
    const int i = c.field(field);
    if (i < 0)
        throw ReportError(QStringLiteral("Pipeline '%1' has no field '%2'").arg(c.name, field));
    return c.valid && i < c.row.size() ? c.row[i] : QVariant();
}

int PrintContext::pageNumber() const { return m_gen.d->pg ? m_gen.d->pg->pageNo() : 0; }
int PrintContext::pageIndex() const { return m_gen.d->pg ? m_gen.d->pg->pageIndex() : -1; }

ReportGenerator::ReportGenerator(Report &report) : d(std::make_unique<Impl>(*this, report)) {}
ReportGenerator::~ReportGenerator() = default;

void ReportGenerator::setLocale(const QLocale &locale) { d->lay.locale = locale; }
void ReportGenerator::setNow(const QDateTime &now) { d->lay.now = now; }
void ReportGenerator::setProgress(std::function<void(int)> progress) { d->progress = std::move(progress); }

std::unique_ptr<PageModel> ReportGenerator::generate()
{
    d->begin();
    while (!d->done)
        d->proceed();
    d->pg.reset();
    d->model = nullptr;
    return std::move(d->owned);
}

std::shared_ptr<PageModel> ReportGenerator::start()
{
    d->begin();
    return std::shared_ptr<PageModel>(std::move(d->owned));
}

bool ReportGenerator::advance(int budgetMs)
{
    if (!d->started || d->done)
        return false;
    QElapsedTimer clock;
    clock.start();
    do
        d->proceed();
    while (!d->done && clock.elapsed() < budgetMs);
    return !d->done;
}

bool ReportGenerator::finished() const { return d->done; }

QString ReportGenerator::displayText(const Element &e, const QVariant &value) const
{
    return d->lay.display(e, value);
}
}
