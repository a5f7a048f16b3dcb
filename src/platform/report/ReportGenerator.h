#pragma once

#include "platform/report/PageModel.h"
#include "platform/report/ReportModel.h"

#include <QDateTime>
#include <QLocale>
#include <functional>
#include <memory>
#include <stdexcept>

namespace report
{
class ReportGenerator;

// A report that cannot be generated: a pipeline or field the template names is missing.
class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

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

// Walks the main pipeline once and lays the report out into a page model.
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

    // Formats a value the way a data element prints it (used by handlers and tests).
    QString displayText(const Element &e, const QVariant &value) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    friend class PrintContext;
};
}
