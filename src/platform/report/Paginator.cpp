/*
 * Keeps the pages that may still change in m_pending and hands the others to the page model,
 * oldest first. mark notes the sizes and positions of the layout and holds back its page and later
 * ones; rollback cuts everything to that state, and release lifts the hold. Page indexes add
 * m_committed to the pending pages, so they stay right when commit moves a page across.
 */
#include "platform/report/Paginator.h"

namespace report
{
void Paginator::openPage(bool restart)
{
    if (restart) {
        m_pageNo = 0;
        ++m_numberingSet;
    }
    m_pending.emplace_back();
    Page &p = m_pending.back();
    p.pageNo = ++m_pageNo;
    p.numberingSet = m_numberingSet;
    m_open = true;
}

void Paginator::restartNumberingHere()
{
    ++m_numberingSet;
    m_pageNo = 1;
    page().pageNo = 1;
    page().numberingSet = m_numberingSet;
}

void Paginator::closePage()
{
    m_open = false;
    commit();
}

bool Paginator::pageHasBody() const { return y > contentTop + 1e-6; }

Paginator::Mark Paginator::mark()
{
    // A second mark keeps the earlier hold, so both can be rolled back to.
    if (m_holdFrom < 0)
        m_holdFrom = pageIndex();
    Mark m;
    m.pages = pagesSoFar();
    const Page &p = page();
    m.boxes = p.boxes.size();
    m.images = p.images.size();
    m.lines = p.lines.size();
    m.checks = p.checks.size();
    m.texts = p.texts.size();
    m.y = y;
    m.contentTop = contentTop;
    m.bodyBottom = bodyBottom;
    m.flow = flow;
    m.pageNo = m_pageNo;
    m.numberingSet = m_numberingSet;
    m.outline = m_outlineCommitted + m_outline.size();
    return m;
}

void Paginator::rollback(const Mark &m)
{
    // The mark's page has been held back since the mark was taken.
    m_pending.resize(size_t(m.pages - m_committed));
    Page &p = m_pending.back();
    p.boxes.resize(m.boxes);
    p.images.resize(m.images);
    p.lines.resize(m.lines);
    p.checks.resize(m.checks);
    p.texts.resize(m.texts);
    m_open = true;
    y = m.y;
    contentTop = m.contentTop;
    bodyBottom = m.bodyBottom;
    flow = m.flow;
    m_pageNo = m.pageNo;
    m_numberingSet = m.numberingSet;
    m_outline.resize(m.outline - m_outlineCommitted);
}

void Paginator::release()
{
    m_holdFrom = -1;
    commit();
}

void Paginator::commit()
{
    const int limit = m_holdFrom >= 0 ? m_holdFrom : pagesSoFar();
    // The page still being filled is never sent, even with no hold.
    while (!m_pending.empty() && m_committed < limit && !(m_open && m_pending.size() == 1)) {
        m_model.appendPage(m_pending.front());
        m_pending.pop_front();
        ++m_committed;
    }
    size_t n = 0;
    // Entries are in print order, so the first one on an unsent page ends the search.
    while (n < m_outline.size() && m_outline[n].page < m_committed)
        ++n;
    if (n == 0)
        return;
    std::vector<OutlineEntry> done(std::make_move_iterator(m_outline.begin()), std::make_move_iterator(m_outline.begin() + qsizetype(n)));
    m_outline.erase(m_outline.begin(), m_outline.begin() + qsizetype(n));
    m_outlineCommitted += n;
    m_model.appendOutline(std::move(done));
}

void Paginator::finish()
{
    m_open = false;
    m_holdFrom = -1;
    commit();
    // Entries of pages never laid out (none in a finished report) are dropped.
    m_outline.clear();
}
}
