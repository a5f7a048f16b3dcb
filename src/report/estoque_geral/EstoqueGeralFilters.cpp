/*
 * Converts typed filter text to numbers or codes and date edits to query values; unreadable or
 * empty text throws ConversionError, while an invalid date gives a null QVariant.
 */
#include "report/estoque_geral/EstoqueGeralFilters.h"

#include "platform/ui/DateEdit.h"

#include <QDateTime>
#include <QLocale>

namespace estoque_geral
{
double toNumber(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    // The user's locale goes first: under a Brazilian one "1234,56" reads at once, and "1234.56"
    // is rejected there and retried in the C form.
    double v = QLocale().toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return v;
}

qint64 toCode(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return v;
}

QVariant dateValue(const DateEdit *e)
{
    const QDate d = e->date();
    return d.isValid() ? QVariant(d) : QVariant();
}

QVariant dateTimeValue(const DateEdit *e)
{
    const QDate d = e->date();
    return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant();
}
}
