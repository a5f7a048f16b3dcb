#pragma once

#include <QString>
#include <stdexcept>

namespace report
{
// A report that cannot be generated: a pipeline or field the template names
// is missing, or the finished pages cannot be kept.
class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};
}
