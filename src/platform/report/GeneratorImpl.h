#pragma once

// The generator's working state, shared by the files that implement it
// (planning, the main walk and its pages, child reports). Not for callers.

#include "platform/report/BandLayout.h"
#include "platform/report/Paginator.h"
#include "platform/report/ReportGenerator.h"
#include "platform/report/TextMetrics.h"

#include <QHash>
#include <deque>
#include <optional>
#include <tuple>
#include <unordered_map>

namespace report
{
// A band laid out and not yet put on a page.
struct Prepared
{
    BandPlan *bp = nullptr;
    std::vector<Placed> placed;
    double height = 0;
    bool hasChild = false;
};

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
    bool pageUnnamed = false;   // the page being filled has no outline entry yet

    // The main walk, one row a step, with one row of look-ahead.
    std::deque<QVariantList> replay;        // rows to read again after a group moved
    std::vector<QVariantList> recorded;     // rows read since a group to keep together started
    bool recording = false;
    std::vector<QString> prevKeys, keys, nextKeys;
    QVariantList next;
    qint64 rowsRead = 0;   // from the main pipeline (rows read again not counted)
    bool started = false, more = false, done = false;
    bool stopRequested = false;

    // A group kept together: where it started, to move it whole to a new page.
    struct Keep
    {
        int level = -1;
        Paginator::Mark mark;
        std::vector<QString> prevKeys;
        std::vector<std::tuple<double, qint64, QString, bool>> plans;
        int activeGroups = 0, openHeaders = 0;
        bool pageUnnamed = false;
    };
    std::optional<Keep> keep;
    bool keepRetried = false;

    Impl(ReportGenerator &g, Report &r) : q(g), report(r) {}

    // The column-header row of a child report on the current page: laid out
    // once where the row starts; each column's copy prints when the column
    // gets its first line, so a short list has no captions over empty columns.
    struct ColumnHeaderRow
    {
        std::vector<Placed> placed;
        double top = 0;
        int printed = 0;
    };

    int addCursor(const QString &pipelineName, const QString &owner);
    void planBand(Band *b, int cursor, double maxRight);
    int resolve(int cursor, const Element &e) const;
    // Reads the field list of a pipeline again (a child's query was reopened).
    void refreshFields(int cursor);
    void plan();
    void accumulate(int cursor);
    void resetGroupState(const Group &g);
    QString groupKey(size_t level);
    BandPlan &planOf(Band *b);
    bool runHandler(Band *b, int cursor);
    // Puts a band of the page's body: the first one names the page in the outline.
    void putAll(std::vector<Placed> &placed, double x0, double y0, bool deferredToo = false);
    // Puts what frames a body (page header and footer, group headers), which
    // does not decide where the page goes in the outline.
    void putFrame(std::vector<Placed> &placed, double x0, double y0, bool deferredToo = false);
    // Adds the page being filled to the outline under the innermost open group, once.
    void notePageStart();
    // Runs the band's handler and lays it out; false when it does not print.
    bool prepare(Band *b, int cursor, Prepared &out);
    // What must fit under a group header so that it does not end a page:
    // the band's own line, up to where its first child report starts.
    static double firstLineHeight(const Prepared &p);
    void place(Prepared &p, double x0);
    // Prints a band of the main report (or of a child at x0) in the flow.
    void printBand(Band *b, int cursor, double x0);
    void startPage();
    // The headers of the groups that go on over this page, where they ask for it.
    void reprintHeaders();
    void endPage();
    void newPage();
    void ensureSpace(double h);
    // A band holding child reports: its own elements first, then each child
    // report in top order, each moving down as the one above it grows.
    void printWithChildren(BandPlan &bp, std::vector<Placed> &placed, double x0);
    void reserveColumnHeaders(ChildReport &c, int cursor, ColumnHeaderRow &row);
    void printColumnHeader(ChildReport &c, double x, int col, ColumnHeaderRow &row);
    void printChild(const Element &ce, double x0);
    bool fetch(QVariantList &row);
    // Remembers where the groups of this row start, for the one at level to
    // move whole to a new page; the outer headers that start with it move too.
    void takeKeep(int level);
    void dropKeep();
    // Goes back to where the kept group started and sets its rows to be read again.
    void moveKeptGroup();
    // The outline names a group as its header prints it.
    static QString outlineText(const Prepared *header, const QString &key);
    // The page breaks that groups starting from level ask for.
    void groupPageBreaks(size_t level);
    void step();
    void begin();
    void end();
    // One more row, or the end of the report.
    void proceed();
};
}
