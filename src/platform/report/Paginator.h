#pragma once

#include "platform/report/PageModel.h"

#include <deque>
#include <vector>

namespace report
{
// The pages of a report while it is laid out: the page being filled, where
// the next band goes on it, the page numbering, and the finished pages that
// may still be taken back (a group kept together moves to a new page). Pages
// that can no longer change go to the page model as soon as possible, so that
// they can be shown at once and take no memory here.
class Paginator
{
public:
    explicit Paginator(PageModel &model) : m_model(model) {}

    // Where the next band goes, in millimetres from the paper's top.
    double y = 0;
    // Top of the page's body (under the page header and any reprinted group
    // headers): a page whose y is still here holds no band yet.
    double contentTop = 0;
    double bodyBottom = 0;
    // Height placed in page bodies so far (reprinted headers excepted).
    double flow = 0;

    // Starts a page; with restart it is page 1 of a new numbering sequence.
    void openPage(bool restart);
    // Makes the page being filled, still empty, page 1 of a new sequence.
    void restartNumberingHere();
    // The page being filled is finished (it goes to the model when it may).
    void closePage();
    Page &page() { return m_pending.back(); }
    bool hasOpenPage() const { return m_open; }
    int pageIndex() const { return m_committed + int(m_pending.size()) - 1; }
    int pagesSoFar() const { return m_committed + int(m_pending.size()); }
    int pageNo() const { return m_pageNo; }
    bool pageHasBody() const;

    void addOutline(OutlineEntry entry) { m_outline.push_back(std::move(entry)); }

    // A point in the layout to come back to. Pages from the mark's page on
    // stay here until release().
    struct Mark
    {
        int pages = 0;   // pages so far, the one being filled included
        size_t boxes = 0, images = 0, lines = 0, checks = 0, texts = 0;
        double y = 0, contentTop = 0, bodyBottom = 0, flow = 0;
        int pageNo = 0, numberingSet = 0;
        size_t outline = 0;
    };
    Mark mark();
    void rollback(const Mark &m);
    void release();
    bool holding() const { return m_holdFrom >= 0; }

    // Sends to the model the finished pages that can no longer change.
    void commit();
    // Closes the page being filled and sends every page to the model.
    void finish();

private:
    PageModel &m_model;
    std::deque<Page> m_pending;       // finished pages not yet sent, then the page being filled
    std::vector<OutlineEntry> m_outline;   // entries not yet sent, in print order
    int m_committed = 0;              // pages already in the model
    size_t m_outlineCommitted = 0;
    int m_holdFrom = -1;              // first page kept back, or -1
    int m_pageNo = 0;
    int m_numberingSet = 0;
    bool m_open = false;
};
}
