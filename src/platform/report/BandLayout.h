#pragma once

#include "platform/report/PageModel.h"
#include "platform/report/ReportModel.h"
#include "platform/report/TextMetrics.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <vector>

namespace report
{
class DataPipeline;

// The generator's view of one pipeline: its field names and current row.
struct Cursor
{
    DataPipeline *pipe = nullptr;
    QString name;
    QStringList names;
    QHash<QString, int> index;   // lower-case field name -> column
    QVariantList row;
    bool valid = false;

    int field(const QString &f) const { return index.value(f.toLower(), -1); }
    const QVariant &value(int field) const;
};

// Print-time state of one element: its resolved field, the last text it
// printed (repeated values) and its running total.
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
    double maxRight = 0;   // where the band's room ends (printable width, or a child report's column)
    std::vector<ElemPlan> elems;
};

// One element laid out in its band, relative to the band's top.
struct Placed
{
    ElemPlan *p = nullptr;
    double top = 0, height = 0, left = 0, width = 0;
    QString text;
    QStringList lines;
    bool shown = false;
    bool deferred = false;   // placed after a child report it follows
};

// Lays bands out (values formatted, texts fitted to their frames, memos
// wrapped, elements moved below what grew) and puts laid-out elements on a page.
class BandLayout
{
public:
    BandLayout(const Report &report, TextMetrics &metrics) : m_report(report), m_metrics(metrics) {}

    QLocale locale;
    QDateTime now = QDateTime::currentDateTime();

    // A value as a data element prints it.
    QString display(const Element &e, const QVariant &v) const;
    // Lays out the elements of a band (child reports only reserved) into out;
    // returns the band's height.
    double layout(BandPlan &bp, const Cursor &cursor, std::vector<Placed> &out);
    // The design gap under a band's lowest element, kept only while that element shows.
    static double trailingGap(const Band &b, const std::vector<Placed> &placed);
    void put(const Placed &pl, double x0, double y0, Page &page, PageModel &model);

private:
    bool blankWhenZero(const Element &e) const;
    double frameHeight(const Placed &pl);
    void fitText(std::vector<Placed> &out, size_t i, double maxRight, const std::vector<QRectF> &frames);

    const Report &m_report;
    TextMetrics &m_metrics;
    std::vector<QRectF> m_frames;
};
}
