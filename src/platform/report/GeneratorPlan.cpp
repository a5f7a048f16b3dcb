// Planning a report before it is laid out: the pipelines it reads, what each
// element prints from them, what each group breaks on; running totals.

#include "platform/report/GeneratorImpl.h"

#include "platform/report/DataPipeline.h"

#include <algorithm>

namespace report
{
// Returns the new cursor's position in cursors. Callers keep that number and no pointer, because
// cursors still grows while nested child reports are planned. The owner text is used only in the
// error for an unknown pipeline.
int ReportGenerator::Impl::addCursor(const QString &pipelineName, const QString &owner)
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

// Works depth first: an element with a child report gets a cursor of its own for that child, and
// the child's bands are planned before this band enters plans. A null band is skipped, so callers
// pass optional bands unchecked.
void ReportGenerator::Impl::planBand(Band *b, int cursor, double maxRight)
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
        // A calc element without a field is let through, as it has no position to look up;
        // accumulate counts rows for it.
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
            // With several columns whose first two lefts are 0 and 95, each band gets 95. With one
            // column, an element at 20 on a printable width of 190 leaves 170.
            planBand(c->title.get(), cc, column);
            planBand(c->columnHeader.get(), cc, column);
            planBand(c->detail.get(), cc, column);
            planBand(c->columnFooter.get(), cc, column);
        }
    }
    plans.emplace(b, std::move(bp));
}

// Throws instead of handing back a negative position, because accumulate reads a negative field as
// "count the rows" and would no longer sum.
int ReportGenerator::Impl::resolve(int cursor, const Element &e) const
{
    const int f = cursors[size_t(cursor)].field(e.field);
    if (f < 0)
        throw ReportError(QStringLiteral("Report '%1': element '%2' names field '%3', which pipeline '%4' does not have")
                              .arg(report.name, e.name, e.field, cursors[size_t(cursor)].name));
    return f;
}

void ReportGenerator::Impl::refreshFields(int cursor)
{
    Cursor &c = cursors[size_t(cursor)];
    const QStringList names = c.pipe->fieldNames();
    // Same names in the same order mean that the stored positions still hold, so the plans can
    // stay as they are.
    if (names == c.names)
        return;
    c.names = names;
    c.index.clear();
    for (int i = 0; i < names.size(); ++i)
        c.index.insert(names[i].toLower(), i);
    // Plans hold positions, so a mere reordering makes them stale: when "a, b" becomes "b, a", an
    // element on b has to go from 1 to 0. A field that has disappeared makes resolve throw.
    for (auto &[band, bp] : plans)
        if (bp.cursor == cursor)
            for (ElemPlan &ep : bp.elems)
                if (!ep.e->field.isEmpty() && ep.e->kind != ElementKind::Label)
                    ep.field = resolve(cursor, *ep.e);
}

// The steps depend on each other: planning the bands adds cursors and element plans, the lists
// built next point into those plans, and the group keys come last. The pointers hold only while
// the element vectors in plans are not changed.
void ReportGenerator::Impl::plan()
{
    cursors.clear();
    plans.clear();
    childCursor.clear();
    if (report.pipeline.isEmpty())
        throw ReportError(QStringLiteral("Report '%1' names no main pipeline").arg(report.name));
    // Has to be the first cursor added: the report's own bands, the group keys and groupKey() all
    // take the main pipeline to be cursor 0.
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

    // Sized only now, since planning the bands may have added a cursor for each child report.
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
            // An element can be listed under one group for its total and under another for its
            // repeat suppression, so resetGroupState tests both reasons again.
            if (ep.e->suppressRepeated && !ep.e->suppressResetGroup.isEmpty())
                resetByGroup[ep.e->suppressResetGroup.toLower()].push_back(&ep);
        }

    groupKeys.clear();
    for (const auto &g : report.groups) {
        GroupKey k;
        if (!g->breakElement.isEmpty()) {
            // Only elements on the main pipeline qualify; one of the same name inside a child
            // report cannot drive a group.
            for (auto &[band, bp] : plans)
                for (ElemPlan &ep : bp.elems)
                    if (bp.cursor == 0 && ep.e->name.compare(g->breakElement, Qt::CaseInsensitive) == 0)
                        k.element = &ep;
            // A matching element without a resolved field, such as a label, is refused like a
            // missing one, because groupKey reads its value by position.
            if (!k.element || k.element->field < 0)
                throw ReportError(QStringLiteral("Report '%1': group '%2' breaks on element '%3', which is not a data element of the report")
                                      .arg(report.name, g->name, g->breakElement));
        } else {
            k.field = cursors[0].field(g->field);
            if (k.field < 0)
                throw ReportError(QStringLiteral("Report '%1': group '%2' breaks on field '%3', which pipeline '%4' does not have")
                                      .arg(report.name, g->name, g->field, cursors[0].name));
        }
        // One key per group in the order of report.groups, so a group's level is also its index
        // here.
        groupKeys.push_back(k);
    }
}

// Adds the cursor's current row to its totals. Nulls count neither in sum nor in count: 10, null,
// 20 gives sum 30 and count 2, while a calc without a field counts 3.
void ReportGenerator::Impl::accumulate(int cursor)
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

void ReportGenerator::Impl::resetGroupState(const Group &g)
{
    const auto it = resetByGroup.constFind(g.name.toLower());
    if (it == resetByGroup.constEnd())
        return;
    for (ElemPlan *ep : *it) {
        // Being in the list does not say why: without this test, a total kept for an outer group
        // would be cleared when an inner group resets only its repeat suppression.
        if (ep->e->kind == ElementKind::Calc && ep->e->resetGroup.compare(g.name, Qt::CaseInsensitive) == 0) {
            ep->sum = 0;
            ep->count = 0;
        }
        if (ep->e->suppressRepeated && ep->e->suppressResetGroup.compare(g.name, Qt::CaseInsensitive) == 0)
            ep->hasLast = false;
    }
}

QString ReportGenerator::Impl::groupKey(size_t level)
{
    const GroupKey &k = groupKeys[level];
    if (k.element)
        return lay.display(*k.element->e, cursors[0].value(k.element->field));
    const QVariant &v = cursors[0].value(k.field);
    // A null gets a marker of its own, so that rows with null and rows with an empty string do not
    // fall into one group.
    if (!v.isValid() || v.isNull())
        return QStringLiteral("\x01");
    return v.toString();
}
}
