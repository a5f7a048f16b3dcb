#pragma once

#include "platform/report/ReportModel.h"

#include <memory>
#include <stdexcept>

namespace report
{
// A template that cannot be read: names the file, the line and the element.
class TemplateError : public std::runtime_error
{
public:
    TemplateError(const QString &file, int line, const QString &element, const QString &message);
    QString file() const { return m_file; }
    int line() const { return m_line; }
    QString element() const { return m_element; }
    QString message() const { return m_message; }
    // "file:line: element 'name': message"
    QString text() const;

private:
    QString m_file;
    int m_line;
    QString m_element;
    QString m_message;
};

// Reads the declarative report templates (format in docs/report-templates.md).
namespace TemplateLoader
{
// From a file or a Qt resource (":/templates/x.rpt").
std::unique_ptr<Report> load(const QString &path);
std::unique_ptr<Report> parse(const QString &text, const QString &fileName);
}
}
