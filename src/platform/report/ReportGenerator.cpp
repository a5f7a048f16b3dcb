/*
 * Lays out a report one main row at a time. begin plans the bands, reads the first row and opens a
 * page; each step prints the headers of groups that start, the detail band and the footers of
 * groups that end before the next row; end adds the summary and closes the last page. generate
 * runs this in one go, start and advance in time slices. A group to be kept together is laid out
 * under a Keep, and if it crosses a page but would fit on one, the layout is rolled back and its
 * rows are replayed on a new page.
 */
#include "platform/report/GeneratorImpl.h"

#include "platform/report/DataPipeline.h"

#include <QElapsedTimer>
#include <algorithm>

namespace report
{
namespace
{
// Tolerance in millimetres, so that a band whose summed heights end a rounding error below the
// edge still fits.
constexpr double kEps = 1e-6;
}

BandPlan &ReportGenerator::Impl::planOf(Band *b)
{
    return plans.at(b);
}

// Visibility is read after the handler, which may show or hide the band for this row; the handler
// therefore runs for hidden bands too.
bool ReportGenerator::Impl::runHandler(Band *b, int cursor)
{
    if (b->beforePrint) {
        PrintContext ctx(q, report, *b, cursor);
        b->beforePrint(ctx);
    }
    return b->visible;
}

void ReportGenerator::Impl::notePageStart()
{
    if (!pageUnnamed)
        return;
    pageUnnamed = false;
    pg->addOutline({activeGroups, pg->pageIndex(), QString(), true});
}

void ReportGenerator::Impl::putAll(std::vector<Placed> &placed, double x0, double y0, bool deferredToo)
{
    notePageStart();
    putFrame(placed, x0, y0, deferredToo);
}

// Leaves the page's outline entry alone, so page headers, footers and reprinted headers can be
// drawn before it is known which group the body begins in.
void ReportGenerator::Impl::putFrame(std::vector<Placed> &placed, double x0, double y0, bool deferredToo)
{
    for (const Placed &pl : placed)
        if (pl.shown && (!pl.deferred || deferredToo) && pl.p->e->kind != ElementKind::ChildReport)
            lay.put(pl, x0, y0, pg->page(), *model);
}

// Runs the handler before the layout, since it may change the elements, and draws nothing, so the
// caller can ask for space by the height. False, with out untouched, for a missing or hidden band.
bool ReportGenerator::Impl::prepare(Band *b, int cursor, Prepared &out)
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

// How much of the band must fit under its headers. Child reports count only with their start:
// static elements ending at 6 and children starting at 4 and 9 give max(6, 4) = 6.
double ReportGenerator::Impl::firstLineHeight(const Prepared &p)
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

void ReportGenerator::Impl::place(Prepared &p, double x0)
{
    if (p.hasChild) {
        printWithChildren(*p.bp, p.placed, x0);
        return;
    }
    ensureSpace(p.height);
    putAll(p.placed, x0, pg->y, true);
    pg->y += p.height;
    // flow grows only with body bands, so the difference between two readings is the height a
    // group would need on a single page.
    pg->flow += p.height;
}

void ReportGenerator::Impl::printBand(Band *b, int cursor, double x0)
{
    Prepared p;
    if (prepare(b, cursor, p))
        place(p, x0);
}

// The order matters: reprintHeaders tests against bodyBottom, and contentTop is taken last, so
// that a page with nothing but headers still counts as empty.
void ReportGenerator::Impl::startPage()
{
    pg->openPage(restartNumbering);
    restartNumbering = false;
    pg->y = report.page.marginTop;
    // The page goes into the outline once, under the group its body begins in:
    // known only when the first band of its body is placed.
    pageUnnamed = true;
    // A new page shows repeated values again.
    for (ElemPlan *ep : allPlans)
        ep->hasLast = false;
    if (Band *h = report.pageHeader.get()) {
        if (runHandler(h, 0)) {
            std::vector<Placed> placed;
            const double height = lay.layout(planOf(h), cursors[0], placed);
            putFrame(placed, report.page.marginLeft, pg->y, true);
            pg->y += height;
        }
    }
    pg->bodyBottom = report.page.paperHeight - report.page.marginBottom;
    // The footer's handler runs only in endPage, so the space is reserved by the visibility and
    // height the band has now.
    if (Band *f = report.pageFooter.get())
        if (f->visible)
            pg->bodyBottom -= f->height;
    reprintHeaders();
    pg->contentTop = pg->y;
}

void ReportGenerator::Impl::reprintHeaders()
{
    for (int l = 0; l < openHeaders; ++l) {
        Group &g = *report.groups[size_t(l)];
        if (!g.reprintHeader || !g.header || !runHandler(g.header.get(), 0))
            continue;
        std::vector<Placed> placed;
        const double height = lay.layout(planOf(g.header.get()), cursors[0], placed);
        if (pg->y + height > pg->bodyBottom + kEps)
            break;   // no room left for the page's own rows
        putFrame(placed, report.page.marginLeft, pg->y, true);
        pg->y += height;
    }
}

void ReportGenerator::Impl::endPage()
{
    if (Band *f = report.pageFooter.get()) {
        if (runHandler(f, 0)) {
            std::vector<Placed> placed;
            // The footer's place is measured from the paper's bottom by the band's own height; the
            // height layout returns is not used.
            lay.layout(planOf(f), cursors[0], placed);
            putFrame(placed, report.page.marginLeft, report.page.paperHeight - report.page.marginBottom - f->height, true);
        }
    }
    notePageStart();   // a page that got no body band
    pg->closePage();
    if (progress)
        progress(pg->pagesSoFar());
}

void ReportGenerator::Impl::newPage()
{
    endPage();
    startPage();
}

// An empty page is never turned, so a band taller than the body is placed there instead of causing
// page after page. With a body of 40..275, a band of 10 at y = 270 moves on, while one of 300 at y
// = 40 stays.
void ReportGenerator::Impl::ensureSpace(double h)
{
    if (pg->y + h > pg->bodyBottom + kEps && pg->pageHasBody())
        newPage();
}

// Replayed rows come before new ones and are not counted in rowsRead again. While recording, both
// kinds are noted, the row read ahead included, so a rollback loses none.
bool ReportGenerator::Impl::fetch(QVariantList &row)
{
    bool ok;
    if (!replay.empty()) {
        row = std::move(replay.front());
        replay.pop_front();
        ok = true;
    } else {
        ok = cursors[0].pipe->next(row);
        rowsRead += ok ? 1 : 0;
    }
    if (ok && recording)
        recorded.push_back(row);
    return ok;
}

// Saves what laying out the group will change; it must run before the group's headers and sums.
// The current row was fetched earlier, so it is recorded by hand as the first one.
void ReportGenerator::Impl::takeKeep(int level)
{
    Keep k;
    k.level = level;
    k.mark = pg->mark();
    k.prevKeys = prevKeys;
    k.activeGroups = activeGroups;
    k.openHeaders = openHeaders;
    k.pageUnnamed = pageUnnamed;
    for (ElemPlan *ep : allPlans)
        k.plans.emplace_back(ep->sum, ep->count, ep->lastText, ep->hasLast);
    keep = std::move(k);
    recording = true;
    recorded.clear();
    recorded.push_back(cursors[0].row);
}

void ReportGenerator::Impl::dropKeep()
{
    keep.reset();
    recording = false;
    recorded.clear();
    pg->release();
}

void ReportGenerator::Impl::moveKeptGroup()
{
    const Keep k = std::move(*keep);
    std::vector<QVariantList> rows = std::move(recorded);
    keep.reset();
    recording = false;
    recorded.clear();
    // Rolled back before release, which would otherwise send the pages to be undone to the model.
    pg->rollback(k.mark);
    pg->release();
    for (size_t i = 0; i < allPlans.size(); ++i)
        std::tie(allPlans[i]->sum, allPlans[i]->count, allPlans[i]->lastText, allPlans[i]->hasLast) = k.plans[i];
    prevKeys = k.prevKeys;
    activeGroups = k.activeGroups;
    openHeaders = k.openHeaders;
    pageUnnamed = k.pageUnnamed;
    // The group state is restored by now, so the new page reprints only headers that were open
    // before the group.
    newPage();
    // In front of rows still waiting from an earlier replay, which come later in the report.
    replay.insert(replay.begin(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    cursors[0].row = std::move(replay.front());
    replay.pop_front();
    // Lets the next step lay the group out without taking a mark for it again.
    keepRetried = true;
}

QString ReportGenerator::Impl::outlineText(const Prepared *header, const QString &key)
{
    if (header) {
        std::vector<const Placed *> texts;
        for (const Placed &pl : header->placed)
            if (pl.shown && !pl.text.isEmpty())
                texts.push_back(&pl);
        std::stable_sort(texts.begin(), texts.end(), [](const Placed *a, const Placed *b) {
            return a->top + 0.5 < b->top || (qAbs(a->top - b->top) <= 0.5 && a->left < b->left);
        });
        // The group's own line: a header that also carries the column captions
        // under it ("Qtde Caixas", "Quilos") is named by its first line only.
        QStringList parts;
        for (const Placed *pl : texts)
            if (pl->top <= texts.front()->top + 1.5)
                parts << pl->text.simplified();
        const QString text = parts.join(QLatin1Char(' ')).simplified();
        if (!text.isEmpty())
            return text;
    }
    // Without header text the key names the entry, except a key that begins with character 1,
    // which gives no name.
    return key.startsWith(QChar(1)) ? QString() : key;
}

void ReportGenerator::Impl::groupPageBreaks(size_t level)
{
    const size_t count = report.groups.size();
    {
        for (size_t l = level; l < count; ++l) {
            const Group &g = *report.groups[l];
            // Once an outer group has turned the page it is empty, so an inner group that also
            // wants a new page does not turn another.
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

// Prints one row with the headers before it and the footers after it, and reads one row ahead to
// know which groups end. It either finishes the row or, when a kept group moves, returns with the
// state set back to that group's first row.
void ReportGenerator::Impl::step()
{
    Cursor &main = cursors[0];
    const size_t count = report.groups.size();
    keys.resize(count);
    for (size_t i = 0; i < count; ++i)
        keys[i] = groupKey(i);
    const bool first = prevKeys.empty();
    size_t level = 0;
    // The first changed key restarts its group and all inner ones: from (A, 1, x) to (A, 2, x)
    // level is 1, so the third group begins anew although its key is the same.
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
        // The first row needs no break, since begin has just opened a page.
        if (!first)
            groupPageBreaks(level);
        for (size_t l = level; l < count; ++l) {
            // The state is reset before the header is laid out, and accumulate runs only after all
            // headers, just before the detail.
            resetGroupState(*report.groups[l]);
            printable[l - level] = prepare(report.groups[l]->header.get(), 0, headers[l - level]);
        }
    }
    accumulate(0);
    Prepared detail;
    const bool hasDetail = prepare(report.detail.get(), 0, detail);
    if (level < count) {
        // Headers of 8 and 6 with a first line of 5 ask for 19 at once, so no header is left alone
        // at the foot of a page.
        double need = hasDetail ? firstLineHeight(detail) : 0;
        for (size_t i = 0; i < headers.size(); ++i)
            if (printable[i])
                need += headers[i].height;
        ensureSpace(need);
        for (size_t l = level; l < count; ++l) {
            Prepared *h = printable[l - level] ? &headers[l - level] : nullptr;
            // Takes effect when the headers together are taller than the room on a page; then each
            // finds its own place.
            if (h)
                ensureSpace(h->height);
            pg->addOutline({int(l), pg->pageIndex(), outlineText(h, keys[l]), false});
            activeGroups = int(l) + 1;
            if (h) {
                // A page that begins with these headers belongs to the innermost of them.
                putFrame(h->placed, report.page.marginLeft, pg->y, true);
                pg->y += h->height;
                pg->flow += h->height;
            }
            // Raised only after the header is placed, so that a page turned for it does not
            // reprint it as well.
            openHeaders = int(l) + 1;
        }
        notePageStart();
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
    // Inner footers print first, while main.row is still the last row of the ending groups.
    // Without a next row breakLevel is 0 and all groups close. openHeaders drops after the footer,
    // so a page the footer turns still reprints its group's header.
    for (size_t l = count; l-- > breakLevel;) {
        printBand(report.groups[l]->footer.get(), 0, report.page.marginLeft);
        activeGroups = int(l);
        openHeaders = int(l);
        if (keep && keep->level == int(l)) {
            const bool spans = pg->pagesSoFar() > keep->mark.pages;
            const bool startedMidPage = keep->mark.y > keep->mark.contentTop + kEps;
            const double groupHeight = pg->flow - keep->mark.flow;
            // The group moves only if it crossed a page, began below other bands and fits a whole
            // body. With a body of 235, one of 120 moves and one of 300 stays split; one that
            // began at the top would gain nothing.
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

// Sets all layout state back, so a generator can run again. The first row is read before startPage
// because the page header is laid out with the main cursor. Without rows, more is false and the
// first proceed goes straight to end.
void ReportGenerator::Impl::begin()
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
    pageUnnamed = false;
    activeGroups = 0;
    openHeaders = 0;
    replay.clear();
    recorded.clear();
    recording = false;
    rowsRead = 0;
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

void ReportGenerator::Impl::end()
{
    printBand(report.summary.get(), 0, report.page.marginLeft);
    endPage();
    pg->finish();
    model->finish();
    done = true;
}

void ReportGenerator::Impl::proceed()
{
    try {
        if (more)
            step();
        else
            end();
    } catch (...) {
        // An error may leave a step half done, so the run counts as finished and advance will not
        // go on from there.
        done = true;
        throw;
    }
}

Element *PrintContext::element(const QString &name) const
{
    // The handler's own band is searched first, so its element wins over one of the same name
    // elsewhere in the report.
    if (Element *e = m_band.find(name))
        return e;
    return m_report.element(name);
}

// An unknown field is an error, but a known one gives a null value when there is no current row or
// the row is too short.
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
    // The paginator refers to the model, so it goes before the model is handed over.
    d->pg.reset();
    d->model = nullptr;
    return std::move(d->owned);
}

// The model is returned while still being filled, and the generator keeps only plain references to
// it. The caller must hold the pointer for as long as it calls advance.
std::shared_ptr<PageModel> ReportGenerator::start()
{
    d->begin();
    return std::shared_ptr<PageModel>(std::move(d->owned));
}

// Does at least one step, even with a budget of 0, and checks the clock only between steps, so a
// long step can overrun. A stop requested before the call is forgotten; one made during a step
// takes effect after it. True while there is more to do.
bool ReportGenerator::advance(int budgetMs)
{
    if (!d->started || d->done)
        return false;
    QElapsedTimer clock;
    clock.start();
    d->stopRequested = false;
    do
        d->proceed();
    while (!d->done && !d->stopRequested && clock.elapsed() < budgetMs);
    return !d->done;
}

void ReportGenerator::requestStop() { d->stopRequested = true; }

bool ReportGenerator::finished() const { return d->done; }

// -1 when the row count is unknown or zero. With 51 of 200 rows read, 50 are laid out and the
// result is 0.25; the clamp covers the time before any row is read.
double ReportGenerator::progress() const
{
    if (d->done)
        return 1.0;
    const DataPipeline *main = d->started && !d->cursors.empty() ? d->cursors[0].pipe : nullptr;
    const qint64 total = main ? main->rowCount() : -1;
    if (total <= 0)
        return -1;
    // The row read ahead is not laid out yet.
    return std::clamp(double(d->rowsRead - 1) / double(total), 0.0, 1.0);
}

QString ReportGenerator::displayText(const Element &e, const QVariant &value) const
{
    return d->lay.display(e, value);
}
}
