#include "platform/report/ReportGenerator.h"

#include "platform/report/DataPipeline.h"
#include "platform/report/Format.h"
#include "platform/report/TextMetrics.h"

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

bool isNumericType(int t)
{
    switch (t) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

QRgb rgba(const QColor &c) { return c.isValid() ? c.rgba() : 0; }
}

struct Cursor
{
    DataPipeline *pipe = nullptr;
    QString name;
    QStringList names;
    QHash<QString, int> index;   // lower-case field name -> column
    QVariantList row;
    bool valid = false;

    int field(const QString &f) const { return index.value(f.toLower(), -1); }
};

struct ElemPlan
{
    Element *e = nullptr;
    int field = -1;
    QString lastText;
    bool hasLast = false;
    double sum = 0;
    qint64 count = 0;
};

struct BandPlan
{
    Band *band = nullptr;
    int cursor = 0;
    std::vector<ElemPlan> elems;
};

struct Placed
{
    ElemPlan *p = nullptr;
    double top = 0, height = 0, left = 0, width = 0;
    QString text;
    QStringList lines;
    bool shown = false;
    bool deferred = false;   // placed after a child report it follows
};

struct OutlineEntry
{
    int depth;
    int page;
    QString text;
    bool isPage;
};

struct Snapshot
{
    int level = -1;
    size_t pages = 0;
    size_t boxes = 0, images = 0, lines = 0, checks = 0, texts = 0;
    double y = 0;
    double bodyTop = 0;
    double flow = 0;
    int pageNo = 0;
    int numberingSet = 0;
    size_t outline = 0;
    std::vector<std::tuple<double, qint64, QString, bool>> plans;
    std::vector<QString> prevKeys;
    std::vector<std::vector<int>> pageSetSizes;
};

struct ReportGenerator::Impl
{
    ReportGenerator &q;
    Report &report;
    QLocale locale;
    QDateTime now;
    std::function<void(int)> progress;
    TextMetrics metrics;

    std::unique_ptr<PageModel> model;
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

    // Page state
    Page *page = nullptr;
    double y = 0;
    double bodyTop = 0;
    double bodyBottom = 0;
    double flow = 0;        // height placed in page bodies so far, for keep-together
    int pageNo = 0;
    int numberingSet = 0;
    bool restartNumbering = false;
    std::vector<OutlineEntry> outline;
    int activeGroups = 0;   // groups currently open, for outline depth

    // Main row reading, forwards, with replay for keep-together
    std::deque<QVariantList> replay;
    std::vector<QVariantList> recorded;
    bool recording = false;

    std::vector<Placed> scratch;

    Impl(ReportGenerator &g, Report &r) : q(g), report(r), now(QDateTime::currentDateTime()) {}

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

    void planBand(Band *b, int cursor)
    {
        if (!b)
            return;
        BandPlan bp;
        bp.band = b;
        bp.cursor = cursor;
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
                planBand(c->title.get(), cc);
                planBand(c->columnHeader.get(), cc);
                planBand(c->detail.get(), cc);
                planBand(c->columnFooter.get(), cc);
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
        planBand(report.pageHeader.get(), 0);
        for (const auto &g : report.groups) {
            planBand(g->header.get(), 0);
            planBand(g->footer.get(), 0);
        }
        planBand(report.detail.get(), 0);
        planBand(report.summary.get(), 0);
        planBand(report.pageFooter.get(), 0);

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

    bool blankWhenZero(const Element &e) const
    {
        return e.blankWhenZero < 0 ? report.blankWhenZero : e.blankWhenZero > 0;
    }

    QString display(const Element &e, const QVariant &v) const
    {
        if (!v.isValid() || v.isNull())
            return QString();
        const int t = v.typeId();
        const bool isDate = e.dataType == DataType::Date || e.dataType == DataType::DateTime || t == QMetaType::QDate
            || t == QMetaType::QDateTime || (e.dataType == DataType::Auto && !e.format.isEmpty() && format::isDateMask(e.format));
        if (isDate) {
            QDateTime dt;
            if (t == QMetaType::QDate)
                dt = QDateTime(v.toDate(), QTime(0, 0));
            else if (t == QMetaType::QDateTime)
                dt = v.toDateTime();
            else if (isNumericType(t)) {
                const double days = v.toDouble();
                if (days == 0 && blankWhenZero(e))
                    return QString();
                dt = format::fromDayCount(days);
            } else
                return v.toString();
            if (!dt.isValid())
                return QString();
            QString mask = e.format;
            if (mask.isEmpty() && e.dataType == DataType::Date)
                mask = QStringLiteral("dd/mm/yyyy");
            return format::dateTime(dt, mask);
        }
        if (isNumericType(t) || (e.dataType == DataType::Number && t != QMetaType::QString)) {
            const double x = v.toDouble();
            if (x == 0 && blankWhenZero(e))
                return QString();
            return format::number(x, e.format, locale);
        }
        if (t == QMetaType::Bool)
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        return v.toString();
    }

    const QVariant &rowValue(int cursor, int field) const
    {
        static const QVariant null;
        const Cursor &c = cursors[size_t(cursor)];
        if (!c.valid || field < 0 || field >= c.row.size())
            return null;
        return c.row[field];
    }

    void accumulate(int cursor)
    {
        for (ElemPlan *ep : calcsByCursor[size_t(cursor)]) {
            if (ep->field < 0) {
                ++ep->count;
                continue;
            }
            const QVariant &v = rowValue(cursor, ep->field);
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

    QString groupKey(size_t level, int cursor)
    {
        const GroupKey &k = groupKeys[level];
        if (k.element)
            return display(*k.element->e, rowValue(cursor, k.element->field));
        const QVariant &v = rowValue(cursor, k.field);
        if (!v.isValid() || v.isNull())
            return QStringLiteral("\x01");
        return v.toString();
    }

    // ---- Band layout ---------------------------------------------------

    // Lays out the elements of a band (child reports excluded) into scratch,
    // relative to the band's top; returns the band's height.
    double layout(BandPlan &bp, std::vector<Placed> &out)
    {
        Band &b = *bp.band;
        out.resize(bp.elems.size());
        double designBottom = 0;
        for (size_t i = 0; i < bp.elems.size(); ++i) {
            ElemPlan &ep = bp.elems[i];
            Element &e = *ep.e;
            Placed &pl = out[i];
            pl.p = &ep;
            pl.top = e.top;
            pl.height = e.height;
            pl.left = e.left;
            pl.width = e.width;
            pl.text.clear();
            pl.lines.clear();
            pl.deferred = false;
            pl.shown = e.visible;
            if (!e.anchorBottom)
                designBottom = std::max(designBottom, e.top + e.height);
            if (!pl.shown)
                continue;
            switch (e.kind) {
            case ElementKind::Label:
                pl.text = e.caption;
                break;
            case ElementKind::DataText: {
                pl.text = display(e, rowValue(bp.cursor, ep.field));
                if (e.suppressRepeated) {
                    if (ep.hasLast && ep.lastText == pl.text) {
                        pl.text.clear();
                    } else {
                        ep.lastText = pl.text;
                        ep.hasLast = true;
                    }
                }
                break;
            }
            case ElementKind::Memo:
            case ElementKind::DataMemo: {
                const QString text = e.kind == ElementKind::Memo ? e.caption : display(e, rowValue(bp.cursor, ep.field));
                pl.lines = metrics.wrap(e.font, text, e.width, e.wrap);
                const double need = pl.lines.size() * metrics.lineHeight(e.font);
                if (e.stretch)
                    pl.height = std::max(e.height, need);
                break;
            }
            case ElementKind::SystemVariable:
                switch (e.systemVariable) {
                case SystemVariableKind::DateTime:
                    pl.text = format::dateTime(now, e.format.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn:ss") : e.format);
                    break;
                case SystemVariableKind::Date:
                    pl.text = format::dateTime(now, e.format.isEmpty() ? QStringLiteral("dd/mm/yyyy") : e.format);
                    break;
                case SystemVariableKind::Time:
                    pl.text = format::dateTime(now, e.format.isEmpty() ? QStringLiteral("hh:nn:ss") : e.format);
                    break;
                default:
                    break;   // filled by the second pass
                }
                break;
            case ElementKind::Calc:
                pl.text = display(e, e.calc == CalcKind::Count ? QVariant(double(ep.count)) : QVariant(ep.sum));
                break;
            case ElementKind::ChildReport:
                pl.deferred = true;
                break;
            default:
                break;
            }
            if (e.autoSize && !pl.text.isEmpty()) {
                const double w = metrics.width(e.font, pl.text);
                if (e.align == Align::Right)
                    pl.left = e.left + e.width - w;
                else if (e.align == Align::Center)
                    pl.left = e.left + (e.width - w) / 2;
                pl.width = w;
            }
        }

        // Elements below a stretching or moving element keep their design gap to it.
        for (size_t i = 0; i < out.size(); ++i) {
            Placed &pl = out[i];
            const Element &e = *pl.p->e;
            if (!pl.shown || e.shiftRelativeTo.isEmpty())
                continue;
            double top = e.top;
            for (const QString &ref : e.shiftRelativeTo) {
                for (size_t j = 0; j < out.size(); ++j) {
                    const Element &r = *out[j].p->e;
                    if (j == i || r.name.compare(ref, Qt::CaseInsensitive) != 0)
                        continue;
                    if (out[j].deferred || r.kind == ElementKind::ChildReport) {
                        pl.deferred = true;   // placed after the child report prints
                        continue;
                    }
                    const double refBottom = out[j].shown ? out[j].top + out[j].height : out[j].top;
                    top = std::max(top, refBottom + (e.top - (r.top + r.height)));
                }
            }
            pl.top = top;
        }

        double height = b.height;
        if (b.dynamicHeight) {
            const double gap = std::max(0.0, b.height - designBottom);
            double bottom = 0;
            for (const Placed &pl : out)
                if (pl.shown && !pl.deferred && !pl.p->e->anchorBottom)
                    bottom = std::max(bottom, pl.top + pl.height);
            height = bottom + gap;
        }
        for (Placed &pl : out)
            if (pl.shown && pl.p->e->anchorBottom)
                pl.top = height - (b.height - pl.p->e->top);
        return height;
    }

    // ---- Emission ------------------------------------------------------

    void put(const Placed &pl, double x0, double y0)
    {
        const Element &e = *pl.p->e;
        const double x = x0 + pl.left;
        const double top = y0 + pl.top;
        const QRectF rect(x, top, pl.width, pl.height);
        const auto textItem = [&](const QString &text, double t, LateValue late) {
            TextItem ti;
            ti.rect = QRectF(x, t, pl.width, pl.height);
            ti.text = text;
            ti.font = model->fontIndex(e.font);
            ti.align = e.align;
            ti.late = late;
            page->texts.push_back(std::move(ti));
        };
        if (e.background.isValid() && e.kind != ElementKind::Box && e.background.alpha() > 0)
            page->boxes.push_back(BoxItem{rect, rgba(e.background), false, 0, 0});
        switch (e.kind) {
        case ElementKind::Label:
        case ElementKind::DataText:
        case ElementKind::Calc:
            if (!pl.text.isEmpty())
                textItem(pl.text, top, LateValue::None);
            break;
        case ElementKind::SystemVariable: {
            LateValue late = LateValue::None;
            switch (e.systemVariable) {
            case SystemVariableKind::PageNumber: late = LateValue::PageNumber; break;
            case SystemVariableKind::PageCount: late = LateValue::PageCount; break;
            case SystemVariableKind::PageNofM: late = LateValue::PageNofM; break;
            case SystemVariableKind::PageDesc: late = LateValue::PageDesc; break;
            default: break;
            }
            textItem(pl.text, top, late);
            break;
        }
        case ElementKind::Memo:
        case ElementKind::DataMemo: {
            const double lh = metrics.lineHeight(e.font);
            double t = top;
            for (const QString &line : pl.lines) {
                if (t + lh > top + pl.height + 0.01 && t > top)
                    break;   // a memo that does not stretch is cut at its frame
                if (!line.isEmpty())
                    textItem(line, t, LateValue::None);
                t += lh;
            }
            break;
        }
        case ElementKind::Line: {
            LineItem li;
            li.width = float(e.penWidth);
            li.color = rgba(e.penColor);
            switch (e.linePosition) {
            case LinePosition::Top: li.p1 = {x, top}; li.p2 = {x + pl.width, top}; break;
            case LinePosition::Bottom: li.p1 = {x, top + pl.height}; li.p2 = {x + pl.width, top + pl.height}; break;
            case LinePosition::Left: li.p1 = {x, top}; li.p2 = {x, top + pl.height}; break;
            case LinePosition::Right: li.p1 = {x + pl.width, top}; li.p2 = {x + pl.width, top + pl.height}; break;
            }
            page->lines.push_back(li);
            break;
        }
        case ElementKind::Box:
            page->boxes.push_back(BoxItem{rect, rgba(e.background), e.border, float(e.penWidth), rgba(e.penColor)});
            break;
        case ElementKind::Image:
            if (!e.picture.isNull())
                page->images.push_back(ImageItem{rect, e.picture, e.keepAspect});
            break;
        case ElementKind::CheckBox:
            page->checks.push_back(CheckItem{rect, e.checked, rgba(e.font.color)});
            break;
        case ElementKind::ChildReport:
            break;
        }
    }

    void putAll(std::vector<Placed> &placed, double x0, double y0, bool deferredToo = false)
    {
        for (const Placed &pl : placed)
            if (pl.shown && (!pl.deferred || deferredToo) && pl.p->e->kind != ElementKind::ChildReport)
                put(pl, x0, y0);
    }

    // ---- Pages ---------------------------------------------------------

    BandPlan &planOf(Band *b) { return plans.at(b); }

    bool runHandler(Band *b, int cursor)
    {
        if (b->beforePrint) {
            PrintContext ctx(q, report, *b, cursor);
            b->beforePrint(ctx);
        }
        return b->visible;
    }

    void startPage()
    {
        model->pages.emplace_back();
        page = &model->pages.back();
        if (restartNumbering) {
            pageNo = 0;
            ++numberingSet;
            restartNumbering = false;
        }
        page->pageNo = ++pageNo;
        page->numberingSet = numberingSet;
        y = report.page.marginTop;
        const int index = int(model->pages.size()) - 1;
        outline.push_back({activeGroups, index, QString(), true});
        // A new page shows repeated values again.
        for (ElemPlan *ep : allPlans)
            ep->hasLast = false;
        if (Band *h = report.pageHeader.get()) {
            if (runHandler(h, 0)) {
                std::vector<Placed> placed;
                const double height = layout(planOf(h), placed);
                putAll(placed, report.page.marginLeft, y, true);
                y += height;
            }
        }
        bodyTop = y;
        bodyBottom = report.page.paperHeight - report.page.marginBottom;
        if (Band *f = report.pageFooter.get())
            if (f->visible)
                bodyBottom -= f->height;
    }

    void endPage()
    {
        if (Band *f = report.pageFooter.get()) {
            if (runHandler(f, 0)) {
                std::vector<Placed> placed;
                layout(planOf(f), placed);
                putAll(placed, report.page.marginLeft, report.page.paperHeight - report.page.marginBottom - f->height, true);
            }
        }
        if (progress)
            progress(int(model->pages.size()));
    }

    void newPage()
    {
        endPage();
        startPage();
    }

    bool pageHasBody() const { return y > bodyTop + kEps; }

    void ensureSpace(double h)
    {
        if (y + h > bodyBottom + kEps && pageHasBody())
            newPage();
    }

    // Prints a band of the main report (or of a child at x0) in the flow.
    void printBand(Band *b, int cursor, double x0)
    {
        if (!b || !runHandler(b, cursor))
            return;
        BandPlan &bp = planOf(b);
        std::vector<Placed> placed;
        const double height = layout(bp, placed);
        bool hasChild = false;
        for (const Placed &pl : placed)
            if (pl.shown && pl.p->e->kind == ElementKind::ChildReport)
                hasChild = true;
        if (!hasChild) {
            ensureSpace(height);
            putAll(placed, x0, y, true);
            y += height;
            flow += height;
            return;
        }
        printWithChildren(bp, placed, x0);
    }

    // A band holding child reports: its own elements first, then each child
    // report in top order, each moving down as the one above it grows.
    void printWithChildren(BandPlan &bp, std::vector<Placed> &placed, double x0)
    {
        double staticBottom = 0, designBottom = 0;
        for (const Placed &pl : placed) {
            designBottom = std::max(designBottom, pl.p->e->top + pl.p->e->height);
            if (pl.shown && !pl.deferred)
                staticBottom = std::max(staticBottom, pl.top + pl.height);
        }
        std::vector<Placed *> children;
        for (Placed &pl : placed)
            if (pl.shown && pl.p->e->kind == ElementKind::ChildReport)
                children.push_back(&pl);
        std::stable_sort(children.begin(), children.end(), [](Placed *a, Placed *b) { return a->top < b->top; });

        const double firstChildTop = children.front()->top;
        ensureSpace(std::max(staticBottom, firstChildTop));
        const double y0 = y;
        const double flowBefore = flow;
        const size_t startPage = model->pages.size();
        putAll(placed, x0, y0, false);

        double end = y0 + staticBottom;
        const Element *prev = nullptr;
        for (Placed *cp : children) {
            const Element &ce = *cp->p->e;
            double start = y0 + ce.top;
            if (prev) {
                const double gap = std::max(0.0, ce.top - (prev->top + prev->height));
                if (model->pages.size() != startPage)
                    start = y + gap;
                else
                    start = std::max(start, y + gap);
            }
            y = start;
            printChild(ce, x0);
            // Elements placed after this child report.
            for (Placed &pl : placed) {
                if (!pl.shown || !pl.deferred || pl.p->e->kind == ElementKind::ChildReport)
                    continue;
                if (!pl.p->e->shiftRelativeTo.contains(ce.name, Qt::CaseInsensitive))
                    continue;
                const double gap = std::max(0.0, pl.p->e->top - (ce.top + ce.height));
                ensureSpace(gap + pl.height);
                put(pl, x0, y + gap - pl.top);
                y += gap + pl.height;
            }
            prev = &ce;
            end = y;
        }
        const double trailing = std::max(0.0, bp.band->height - designBottom);
        if (model->pages.size() == startPage)
            end = std::max(end, y0 + staticBottom);
        y = end + (bp.band->dynamicHeight ? trailing : 0.0);
        if (!bp.band->dynamicHeight && model->pages.size() == startPage)
            y = std::max(y, y0 + bp.band->height);
        flow = model->pages.size() == startPage ? flowBefore + (y - y0) : flow + staticBottom;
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
        row.top = y;
        row.printed = 0;
        Band *h = c.columnHeader.get();
        if (!h || !h->visible || !runHandler(h, cursor))
            return;
        const double height = layout(planOf(h), row.placed);
        y += height;
        flow += height;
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
        double rowTop = y;
        while (cur.valid) {
            accumulate(cc);
            if (d && runHandler(d, cc)) {
                std::vector<Placed> placed;
                const double h = layout(planOf(d), placed);
                if (col == 0 && rowTop + h > bodyBottom + kEps && rowTop > bodyTop + kEps) {
                    newPage();
                    reserveColumnHeaders(c, cc, headers);
                    rowTop = y;
                }
                printColumnHeader(c, x, col, headers);
                putAll(placed, x + c.columnLeft(col), rowTop, true);
                rowHeight = std::max(rowHeight, h);
                if (++col == columns) {
                    col = 0;
                    rowTop += rowHeight;
                    flow += rowHeight;
                    rowHeight = 0;
                }
            }
            cur.valid = cur.pipe->next(cur.row);
        }
        if (col > 0) {
            rowTop += rowHeight;
            flow += rowHeight;
        }
        y = rowTop;
        if (Band *f = c.columnFooter.get()) {
            if (f->visible && f->height > 0) {
                ensureSpace(f->height);
                double maxH = 0;
                for (int i = 0; i < columns; ++i) {
                    if (!runHandler(f, cc))
                        continue;
                    std::vector<Placed> placed;
                    const double h = layout(planOf(f), placed);
                    putAll(placed, x + c.columnLeft(i), y, true);
                    maxH = std::max(maxH, h);
                }
                y += maxH;
                flow += maxH;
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

    Snapshot snapshot(int level, const std::vector<QString> &prevKeys)
    {
        Snapshot s;
        s.level = level;
        s.pages = model->pages.size();
        s.boxes = page->boxes.size();
        s.images = page->images.size();
        s.lines = page->lines.size();
        s.checks = page->checks.size();
        s.texts = page->texts.size();
        s.y = y;
        s.bodyTop = bodyTop;
        s.flow = flow;
        s.pageNo = pageNo;
        s.numberingSet = numberingSet;
        s.outline = outline.size();
        s.prevKeys = prevKeys;
        for (ElemPlan *ep : allPlans)
            s.plans.emplace_back(ep->sum, ep->count, ep->lastText, ep->hasLast);
        return s;
    }

    void restore(const Snapshot &s)
    {
        model->pages.resize(s.pages);
        page = &model->pages.back();
        page->boxes.resize(s.boxes);
        page->images.resize(s.images);
        page->lines.resize(s.lines);
        page->checks.resize(s.checks);
        page->texts.resize(s.texts);
        y = s.y;
        flow = s.flow;
        pageNo = s.pageNo;
        numberingSet = s.numberingSet;
        outline.resize(s.outline);
        bodyTop = s.bodyTop;
        for (size_t i = 0; i < allPlans.size(); ++i)
            std::tie(allPlans[i]->sum, allPlans[i]->count, allPlans[i]->lastText, allPlans[i]->hasLast) = s.plans[i];
    }

    void startGroup(size_t level, const QString &key, bool first)
    {
        Group &g = *report.groups[level];
        if ((g.newPage || g.resetPageNumber) && !first && pageHasBody()) {
            restartNumbering = g.resetPageNumber;
            newPage();
        } else if (g.resetPageNumber && !first) {
            // The page is still empty: it becomes the first of the new numbering.
            ++numberingSet;
            pageNo = 1;
            page->pageNo = 1;
            page->numberingSet = numberingSet;
        }
        resetGroupState(g);
        activeGroups = int(level) + 1;
        const int index = int(model->pages.size()) - 1;
        outline.push_back({int(level), index, key.startsWith(QChar(1)) ? QString() : key, false});
        outline.push_back({int(level) + 1, index, QString(), true});
        printBand(g.header.get(), 0, report.page.marginLeft);
    }

    void run()
    {
        plan();
        model = std::make_unique<PageModel>();
        model->paperWidth = report.page.paperWidth;
        model->paperHeight = report.page.paperHeight;
        model->landscape = report.page.landscape;
        model->documentName = report.documentName;
        model->pageNofMText = report.pageNofMText;
        model->pageDescText = report.pageDescText;
        for (ElemPlan *ep : allPlans) {
            ep->sum = 0;
            ep->count = 0;
            ep->hasLast = false;
        }
        pageNo = 0;
        numberingSet = 0;
        restartNumbering = false;
        flow = 0;
        outline.clear();
        activeGroups = 0;
        replay.clear();
        recorded.clear();
        recording = false;

        Cursor &main = cursors[0];
        main.pipe->rewind();
        main.valid = fetch(main.row);
        bool more = main.valid;
        startPage();

        const size_t groupCount = report.groups.size();
        std::vector<QString> prevKeys, keys, nextKeys;
        std::optional<Snapshot> keep;
        bool keepRetried = false;
        QVariantList next;
        while (more) {
            keys.resize(groupCount);
            for (size_t i = 0; i < groupCount; ++i)
                keys[i] = groupKey(i, 0);
            size_t level = 0;
            const bool first = prevKeys.empty();
            if (!first)
                while (level < groupCount && keys[level] == prevKeys[level])
                    ++level;
            for (size_t l = level; l < groupCount; ++l) {
                if (report.groups[l]->keepTogether && !keep && !keepRetried) {
                    keep = snapshot(int(l), prevKeys);
                    recording = true;
                    recorded.clear();
                    recorded.push_back(main.row);
                }
                startGroup(l, keys[l], first);
            }
            keepRetried = false;
            accumulate(0);
            printBand(report.detail.get(), 0, report.page.marginLeft);

            const bool haveNext = fetch(next);
            size_t breakLevel = 0;
            if (haveNext) {
                std::swap(main.row, next);   // evaluate the look-ahead row's keys
                nextKeys.resize(groupCount);
                for (size_t i = 0; i < groupCount; ++i)
                    nextKeys[i] = groupKey(i, 0);
                std::swap(main.row, next);
                while (breakLevel < groupCount && nextKeys[breakLevel] == keys[breakLevel])
                    ++breakLevel;
            }
            bool rolledBack = false;
            for (size_t l = groupCount; l-- > breakLevel;) {
                printBand(report.groups[l]->footer.get(), 0, report.page.marginLeft);
                activeGroups = int(l);
                if (keep && keep->level == int(l)) {
                    const bool spans = model->pages.size() > keep->pages;
                    const bool startedMidPage = keep->y > keep->bodyTop + kEps;
                    const double groupHeight = flow - keep->flow;
                    if (spans && startedMidPage && groupHeight <= bodyBottom - bodyTop + kEps) {
                        // Move the whole group to a new page and print it again.
                        std::vector<QVariantList> rows = std::move(recorded);
                        restore(*keep);
                        prevKeys = keep->prevKeys;
                        keep.reset();
                        recording = false;
                        recorded.clear();
                        newPage();
                        replay.insert(replay.begin(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
                        main.row = std::move(replay.front());
                        replay.pop_front();
                        keepRetried = true;
                        activeGroups = int(l);
                        rolledBack = true;
                        break;
                    }
                    keep.reset();
                    recording = false;
                    recorded.clear();
                }
            }
            if (rolledBack)
                continue;
            prevKeys = keys;
            if (haveNext)
                std::swap(main.row, next);   // otherwise the summary and last footer read the last row
            more = haveNext;
        }

        printBand(report.summary.get(), 0, report.page.marginLeft);
        endPage();
        fillLateValues();
        buildOutline();
    }

    void fillLateValues()
    {
        std::vector<int> setSizes(size_t(numberingSet) + 1, 0);
        for (const Page &p : model->pages)
            setSizes[size_t(p.numberingSet)] = std::max(setSizes[size_t(p.numberingSet)], p.pageNo);
        for (Page &p : model->pages) {
            const int count = setSizes[size_t(p.numberingSet)];
            for (TextItem &t : p.texts) {
                switch (t.late) {
                case LateValue::None: break;
                case LateValue::PageNumber: t.text = QString::number(p.pageNo); break;
                case LateValue::PageCount: t.text = QString::number(count); break;
                case LateValue::PageNofM: t.text = model->pageNofMText.arg(p.pageNo).arg(count); break;
                case LateValue::PageDesc: t.text = model->pageDescText.arg(p.pageNo); break;
                }
            }
        }
    }

    void buildOutline()
    {
        model->outline = OutlineNode();
        std::vector<OutlineNode *> stack{&model->outline};
        for (const OutlineEntry &e : outline) {
            const size_t depth = size_t(std::max(0, e.depth));
            if (depth + 1 > stack.size())
                continue;   // a page of a group level that is not open
            stack.resize(depth + 1);
            OutlineNode *parent = stack[depth];
            if (e.isPage) {
                bool already = false;
                for (auto it = parent->children.rbegin(); it != parent->children.rend() && !already; ++it)
                    already = it->isPage && it->page == e.page;
                if (!already)
                    parent->children.push_back({QString(), e.page, true, {}});
                continue;
            }
            parent->children.push_back({e.text, e.page, false, {}});
            stack.push_back(&parent->children.back());
        }
        // Page nodes are named after the page they open.
        std::function<void(OutlineNode &)> name = [&](OutlineNode &n) {
            for (OutlineNode &c : n.children) {
                if (c.isPage)
                    c.text = model->pageDescText.arg(model->pages[size_t(c.page)].pageNo);
                name(c);
            }
        };
        name(model->outline);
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

int PrintContext::pageNumber() const { return m_gen.d->page ? m_gen.d->page->pageNo : 0; }
int PrintContext::pageIndex() const { return m_gen.d->model ? int(m_gen.d->model->pages.size()) - 1 : -1; }

ReportGenerator::ReportGenerator(Report &report) : d(std::make_unique<Impl>(*this, report)) {}
ReportGenerator::~ReportGenerator() = default;

void ReportGenerator::setLocale(const QLocale &locale) { d->locale = locale; }
void ReportGenerator::setNow(const QDateTime &now) { d->now = now; }
void ReportGenerator::setProgress(std::function<void(int)> progress) { d->progress = std::move(progress); }

std::unique_ptr<PageModel> ReportGenerator::generate()
{
    d->run();
    d->page = nullptr;
    return std::move(d->model);
}

QString ReportGenerator::displayText(const Element &e, const QVariant &value) const
{
    return d->display(e, value);
}
}
