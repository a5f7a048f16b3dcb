/*
 * Looks up the parts of a banded report by name, walks its bands, sets paper sizes and hands out
 * in-memory rows. Names compare without regard to case and the first match wins, so the order of a
 * walk decides between duplicates. Report::element and Report::band both rest on forEachBand,
 * which also goes down into child reports; Band::find does its own descent from a single band.
 * Lookups return pointers that the model still owns, or null.
 */
#include "platform/report/ReportModel.h"
#include "platform/report/DataPipeline.h"

namespace report
{
Element::~Element() = default;

ChildReport *Element::child() const
{
    // The kind tag decides the cast, so an element tagged ChildReport must really be a
    // ChildReportElement.
    if (kind != ElementKind::ChildReport)
        return nullptr;
    return &static_cast<ChildReportElement *>(const_cast<Element *>(this))->report;
}

Element *Band::add(std::unique_ptr<Element> e)
{
    // The band takes ownership; the returned pointer stays good when the vector grows, since the
    // element itself does not move.
    elements.push_back(std::move(e));
    return elements.back().get();
}

Element *Band::find(const QString &n) const
{
    for (const auto &e : elements) {
        if (e->name.compare(n, Qt::CaseInsensitive) == 0)
            return e.get();
        // A child report's bands are searched before the next sibling, so a nested match can win
        // over a later element of this band.
        if (ChildReport *c = e->child()) {
            for (Band *b : {c->title.get(), c->columnHeader.get(), c->detail.get(), c->columnFooter.get()})
                if (b)
                    if (Element *found = b->find(n))
                        return found;
        }
    }
    return nullptr;
}

bool PageSetup::setPaper(const QString &n, bool land)
{
    double w = 0, h = 0;
    const QString key = n.trimmed().toLower();
    if (key == QLatin1String("a4")) {
        w = 210.0;
        h = 297.0;
    } else if (key == QLatin1String("carta") || key == QLatin1String("letter")) {
        w = 215.9;
        h = 279.4;
    } else if (key == QLatin1String("a3")) {
        w = 297.0;
        h = 420.0;
    } else if (key == QLatin1String("oficio") || key == QLatin1String("legal")) {
        w = 215.9;
        h = 355.6;
    } else {
        // An unknown name leaves the setup untouched.
        return false;
    }
    paperName = n;
    landscape = land;
    // Sizes above are upright; landscape swaps them, so A4 becomes 297 wide and 210 high.
    paperWidth = land ? h : w;
    paperHeight = land ? w : h;
    return true;
}

DataPipeline *Report::pipelineByName(const QString &n) const
{
    for (const auto &[k, v] : m_pipelines)
        if (k.compare(n, Qt::CaseInsensitive) == 0)
            return v;
    return nullptr;
}

void Report::forEachBand(const std::function<void(Band &)> &f) const
{
    // Recursive, so child reports inside child reports are reached too; absent bands are skipped.
    std::function<void(Band *)> visit = [&](Band *b) {
        if (!b)
            return;
        f(*b);
        for (const auto &e : b->elements)
            if (ChildReport *c = e->child()) {
                visit(c->title.get());
                visit(c->columnHeader.get());
                visit(c->detail.get());
                visit(c->columnFooter.get());
            }
    };
    visit(pageHeader.get());
    for (const auto &g : groups)
        visit(g->header.get());
    visit(detail.get());
    // Footers run innermost group first, the reverse of the headers, as nested groups close.
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        visit((*it)->footer.get());
    visit(summary.get());
    visit(pageFooter.get());
}

Element *Report::element(const QString &n) const
{
    Element *found = nullptr;
    forEachBand([&](Band &b) {
        // The walk cannot be cut short, so later bands are passed over once a match exists.
        if (found)
            return;
        for (const auto &e : b.elements)
            if (e->name.compare(n, Qt::CaseInsensitive) == 0) {
                found = e.get();
                return;
            }
    });
    return found;
}

Band *Report::band(const QString &n) const
{
    Band *found = nullptr;
    forEachBand([&](Band &b) {
        if (!found && b.name.compare(n, Qt::CaseInsensitive) == 0)
            found = &b;
    });
    return found;
}

Group *Report::group(const QString &n) const
{
    for (const auto &g : groups)
        if (g->name.compare(n, Qt::CaseInsensitive) == 0)
            return g.get();
    return nullptr;
}

DataPipeline::~DataPipeline() = default;

int DataPipeline::fieldIndex(const QString &n) const
{
    const QStringList f = fieldNames();
    for (int i = 0; i < f.size(); ++i)
        if (f[i].compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool MemoryPipeline::next(QVariantList &row)
{
    if (m_pos >= m_rows.size())
        return false;
    // At the end of the rows the caller's row is left as it was.
    row = m_rows[m_pos++];
    return true;
}
}
