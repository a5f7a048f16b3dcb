#pragma once

#include "platform/report/PageModel.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportModel.h"

#include <QDateTime>
#include <QLocale>
#include <functional>
#include <memory>

namespace report
{
class ReportGenerator;

// What a before-print handler sees: the band being printed, its elements by
// name, and the current row of the band's pipeline.
class PrintContext
{
public:
    PrintContext(ReportGenerator &g, Report &r, Band &b, int cursor) : m_gen(g), m_report(r), m_band(b), m_cursor(cursor) {}
    Report &report() const { return m_report; }
    Band &band() const { return m_band; }
    Element *element(const QString &name) const;
    template<class T = Element> T *find(const QString &name) const { return dynamic_cast<T *>(element(name)); }
    // A field of the band's current row; throws ReportError for an unknown field.
    QVariant value(const QString &field) const;
    // Page number as printed (restarts where a group asks for it) and zero-based page index.
    int pageNumber() const;
    int pageIndex() const;

private:
    ReportGenerator &m_gen;
    Report &m_report;
    Band &m_band;
    int m_cursor;
};

// Walks the main pipeline once and lays the report out into a page model,
// all at once (generate) or a little at a time (start, then advance), so that
// a viewer can show the first pages while the rest is laid out.
class ReportGenerator
{
public:
    explicit ReportGenerator(Report &report);
    ~ReportGenerator();

    void setLocale(const QLocale &locale);
    // The moment printed by date-time system variables (default: now).
    void setNow(const QDateTime &now);
    // Called after each finished page with the number of pages so far.
    void setProgress(std::function<void(int)> progress);

    // Throws ReportError (and lets a handler's exception through).
    std::unique_ptr<PageModel> generate();

    // The model that advance() fills; its pages can be read as they come.
    std::shared_ptr<PageModel> start();
    // Lays out more rows, for about budgetMs (at least one row); false once
    // the report is whole. Throws as generate() does, after which it is over.
    bool advance(int budgetMs = 40);
    // Makes the advance() under way return once its row is laid out (a
    // handler's event loop took a request to stop).
    void requestStop();
    bool finished() const;
    // Share of the main pipeline's rows laid out, 0 to 1; -1 when its size is not known.
    double progress() const;

    // Formats a value the way a data element prints it (used by handlers and tests).
    QString displayText(const Element &e, const QVariant &value) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    friend class PrintContext;
};
}
